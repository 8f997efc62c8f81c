// Between Qt's images and texts and the skin document. Shared by the editor and the
// command-line tool so that both put a picture and texts into a skin the same way.
#pragma once

#include "colorref.h"
#include "skinpicture.h"

#include <QImage>
#include <QString>
#include <string>

inline COLORREF ColorRefFromRgb(QRgb rgb)
{
    return static_cast<COLORREF>(qRed(rgb)) | static_cast<COLORREF>(qGreen(rgb)) << 8 |
           static_cast<COLORREF>(qBlue(rgb)) << 16;
}

inline QRgb RgbFromColorRef(COLORREF color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The picture as an opaque 32-bit image of the same size.
QImage SkinPictureToImage(const twSkinPicture& picture);
// Only its top-left part, at most maxWidth × maxHeight (negative counts as 0), so that a
// window showing 308 × 90 pixels of a large picture converts no more than those.
QImage SkinPictureToImage(const twSkinPicture& picture, int maxWidth, int maxHeight);

// Fills the picture, at its current size, from the top-left of `image`; where the image
// does not reach, the picture gets white. Alpha is ignored.
void CopyImageToSkinPicture(const QImage& image, twSkinPicture& picture);

// Skin texts are UTF-16 code units kept exactly, zero units and lone surrogates included.
inline QString QStringFromSkinText(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string SkinTextFromQString(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}
