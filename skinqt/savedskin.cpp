/*
 * Builds the record a save writes. MakeSavedSkin copies the fields and converts the texts, then
 * ApplySaveRules and PutSavedPicture set the fixed fields, the size and the pixels; a tool that
 * edits an existing record can call those two by themselves. TransparentPixelCount works out from
 * the source image alone how many stored pixels will match a colour, so its cropping and white
 * filling must stay in step with PutSavedPicture.
 */
#include "savedskin.h"

#include "skinimage.h"

#include <algorithm>

namespace {

// The size fields and the picture's own size change together here, so neither caller can leave
// them disagreeing.
void GiveSavedSize(twJDSkin& skin)
{
    skin.Width = SavedPictureWidth;
    skin.Height = SavedPictureHeight;
    skin.Picture->SetSize(skin.Width, skin.Height);
}

}  // namespace

std::unique_ptr<twJDSkin> MakeSavedSkin(const TSkinContent& content)
{
    auto skin = std::make_unique<twJDSkin>();
    skin->ProgramId = content.ProgramId;
    skin->Param3 = content.Param3;
    skin->Param4 = content.Param4;
    skin->TransparentColor = content.TransparentColor;
    skin->SkinName = SavedSkinName(content.SkinName);
    skin->SkinVersion = SkinTextFromQString(content.SkinVersion);
    skin->AuthorName = SkinTextFromQString(content.AuthorName);
    skin->AuthorEmail = SkinTextFromQString(content.AuthorEmail);
    skin->ICQNumber = SkinTextFromQString(content.ICQNumber);
    skin->Comments = SkinTextFromQString(content.Comments);
    ApplySaveRules(*skin);
    PutSavedPicture(*skin, content.Picture);
    return skin;
}

void ApplySaveRules(twJDSkin& skin)
{
    std::copy_n("twPK", sizeof skin.Signature, skin.Signature);
    skin.Param1 = 1;
    skin.Param2 = 1;
    GiveSavedSize(skin);
}

std::u16string SavedSkinName(const QString& name)
{
    return name.isEmpty() ? std::u16string(NoNameText) : SkinTextFromQString(name);
}

void PutSavedPicture(twJDSkin& skin, const QImage& picture)
{
    GiveSavedSize(skin);
    CopyImageToSkinPicture(picture, *skin.Picture);
}

int TransparentPixelCount(const QImage& picture, COLORREF color)
{
    const int width = std::min(picture.width(), SavedPictureWidth);
    const int height = std::min(picture.height(), SavedPictureHeight);
    // 32-bit pixels are read as they are; any other format is converted as a save
    // converts it, but only the part a save uses.
    const bool direct = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    // A null image has nothing to convert; it passes through, and the loop below does not read it.
    const QImage part = direct || width == 0 || height == 0
                            ? picture
                            : picture.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB32);
    // Alpha counts for nothing, as in a save.
    const QRgb wanted = RgbFromColorRef(color) & RGB_MASK;
    int count = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        for (int x = 0; x < width; ++x)
            count += (line[x] & RGB_MASK) == wanted;
    }
    // A 100 x 50 picture covers 5000 of the 27720 saved pixels, so white gains the other 22720.
    if ((color & WhiteColor) == WhiteColor)
        count += SavedPicturePixels - width * height;
    return count;
}

QString WithTypedLineBreaks(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Looks back in the source, not the result: two bare LFs in a row get a CR each, an LF
        // already after a CR gets none.
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            result += QLatin1Char('\r');
        result += text[i];
    }
    return result;
}
