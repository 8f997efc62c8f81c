/*
 * Holds the skin being edited as one TSkinContent and reports what happens to it by signals. Load
 * replaces the whole content, while each setter stores one value, marks the skin changed, emits
 * that value's own signal and ends with Edited. On the way out, SnapshotContent copies the content
 * and adjusts the program for saving, and Snapshot turns that copy into a skin record.
 */
#include "skindocument.h"

#include "skinimage.h"
#include "twskin.h"

#include <QPainter>

TSkinDocument::TSkinDocument(QObject* parent) : QObject(parent)
{
    content_.Picture = BlankPicture();
}

std::unique_ptr<twJDSkin> TSkinDocument::BlankSkin()
{
    auto skin = std::make_unique<twJDSkin>();
    skin->ProgramId = 1;
    skin->Width = SavedPictureWidth;
    skin->Height = SavedPictureHeight;
    return skin;
}

QImage TSkinDocument::BlankPicture()
{
    QImage picture(SavedPictureWidth, SavedPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The inset of one pixel on each side leaves the border black: of 308 × 90 pixels, 306 × 88
    // turn white.
    QPainter(&picture).fillRect(picture.rect().adjusted(1, 1, -1, -1), Qt::white);
    return picture;
}

void TSkinDocument::Load(twJDSkin& skin, const QString& fileName)
{
    // This changes the caller's skin, not a copy: its picture takes the declared width and height
    // before any of it is converted.
    skin.Picture->SetWidth(skin.Width);
    skin.Picture->SetHeight(skin.Height);
    QImage picture = BlankPicture();
    {
        // The inner block ends the painter before the finished picture is shared with content_.
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Only the part the window shows is converted: a skin's picture can be 16 MiB.
        painter.drawImage(0, 0, SkinPictureToImage(*skin.Picture, picture.width(), picture.height()));
    }
    content_.ProgramId = skin.ProgramId;
    content_.SkinName = QStringFromSkinText(skin.SkinName);
    content_.SkinVersion = QStringFromSkinText(skin.SkinVersion);
    content_.AuthorName = QStringFromSkinText(skin.AuthorName);
    content_.AuthorEmail = QStringFromSkinText(skin.AuthorEmail);
    content_.ICQNumber = QStringFromSkinText(skin.ICQNumber);
    content_.Comments = QStringFromSkinText(skin.Comments);
    content_.TransparentColor = skin.TransparentColor;
    content_.Picture = picture;
    content_.Param3 = skin.Param3;
    content_.Param4 = skin.Param4;
    // The name is set before Loaded, so a listener to Loaded already sees the new file. The flag
    // is cleared after it, so a setter called by such a listener does not leave the fresh skin
    // marked as changed.
    SetSkinFileName(fileName);
    emit Loaded();
    SetSkinChanged(false);
}

QString& TSkinDocument::TextRef(TextField field)
{
    switch (field) {
    case SkinName:
        return content_.SkinName;
    case SkinVersion:
        return content_.SkinVersion;
    case AuthorName:
        return content_.AuthorName;
    case AuthorEmail:
        return content_.AuthorEmail;
    case ICQNumber:
        return content_.ICQNumber;
    // Comments leaves the switch for the return below, which gives every path a reference to
    // return.
    case Comments:
        break;
    }
    return content_.Comments;
}

const QString& TSkinDocument::Text(TextField field) const
{
    // The cast lets reading and writing share one switch; TextRef itself modifies nothing.
    return const_cast<TSkinDocument*>(this)->TextRef(field);
}

void TSkinDocument::SetProgramId(std::int32_t programId)
{
    const bool differs = content_.ProgramId != programId;
    content_.ProgramId = programId;
    SetSkinChanged(true);
    if (differs)
        emit ProgramIdChanged();
    emit Edited();
}

void TSkinDocument::SetText(TextField field, const QString& text)
{
    QString& held = TextRef(field);
    // `held` refers into content_, so the comparison has to come before the assignment.
    const bool differs = held != text;
    held = text;
    SetSkinChanged(true);
    if (differs)
        emit TextChanged(field);
    emit Edited();
}

void TSkinDocument::SetPicture(const QImage& picture)
{
    content_.Picture = picture;
    SetSkinChanged(true);
    // Pictures are not compared: this signal goes out even when the new picture equals the old
    // one.
    emit PictureChanged();
    emit Edited();
}

void TSkinDocument::SetTransparentColor(COLORREF color, bool change)
{
    const bool differs = content_.TransparentColor != color;
    content_.TransparentColor = color;
    // With `change` false the colour is still stored and both signals still apply; only the change
    // flag is left as it was.
    if (change)
        SetSkinChanged(true);
    if (differs)
        emit TransparentColorChanged();
    emit Edited();
}

void TSkinDocument::SetSkinFileName(const QString& fileName)
{
    if (fileName_ == fileName)
        return;
    fileName_ = fileName;
    emit SkinFileNameChanged();
}

void TSkinDocument::SetSkinChanged(bool changed)
{
    if (changed_ == changed)
        return;
    changed_ = changed;
    emit SkinChangedChanged(changed);
}

std::unique_ptr<twJDSkin> TSkinDocument::Snapshot() const
{
    return MakeSavedSkin(SnapshotContent());
}

TSkinContent TSkinDocument::SnapshotContent() const
{
    TSkinContent saved = content_;
    // Only the copy is altered: program 2 stays 2, program 3 is saved as 0, and content_ keeps the
    // 3.
    if (saved.ProgramId < 1 || saved.ProgramId > OfferedPrograms)
        saved.ProgramId = 0;
    return saved;
}
