/*
 * Holds a skin's values and takes edits to them through an undo stack. A setter normally pushes a
 * step with the old and the new value; the push runs redo, which comes back through TSkinEdit into
 * the document's private Put functions, and these store the value and emit the signals. Undo takes
 * the same path with the old value. Loading bypasses the steps: it writes the fields directly,
 * starts the history over and emits Loaded. A session number decides which neighbouring steps may
 * merge into one.
 */
#include "document/skindocument.h"

#include "skinimage.h"
#include "targetprograms.h"
#include "twskin.h"

#include <QCoreApplication>
#include <QPainter>
#include <QUndoStack>
#include <type_traits>

// Friendship with the document is not inherited, so derived steps reach its private functions only
// through these forwarders.
void TSkinEdit::PutProgramId(std::int32_t programId) const
{
    document_->PutProgramId(programId);
}

void TSkinEdit::PutText(int field, const QString& text) const
{
    document_->PutText(TSkinDocument::TextField(field), text);
}

void TSkinEdit::PutPicture(const QImage& picture) const
{
    document_->PutPicture(picture);
}

void TSkinEdit::PutTransparentColor(COLORREF color) const
{
    document_->PutTransparentColor(color);
}

namespace {

// The value of one field before and after an edit. Typing in one field, and the colour
// picks of one drag, merge into one step while their session lasts (-1: never).
template <class Value>
class TFieldEdit : public TSkinEdit
{
public:
    TFieldEdit(TSkinDocument* document, const char* text, int field, Value before, Value after, int session)
        : TSkinEdit(document, QCoreApplication::translate("TSkinUndo", text)), field_(field),
          before_(std::move(before)), after_(std::move(after)), session_(session)
    {
    }
    // QUndoStack tries to merge two steps only when their ids are equal and not -1. AuthorName
    // (field 2) in a live session gives 3.
    int id() const override { return session_ < 0 ? -1 : 1 + field_; }
    bool mergeWith(const QUndoCommand* other) override
    {
        // Equal ids mean the same field and so the same Value, which the cast relies on.
        const auto* next = static_cast<const TFieldEdit*>(other);
        if (next->session_ != session_)
            return false;
        // Typed and taken back again is still a change, as the field's change events say.
        after_ = next->after_;
        // before_ stays that of the first step: typing a, b, c into an empty field leaves one step
        // from the empty text to abc.
        return true;
    }
    void undo() override { Put(before_); }
    void redo() override { Put(after_); }
    std::pair<const QImage*, const QImage*> Pictures() const override
    {
        if constexpr (std::is_same_v<Value, QImage>)
            if (!before_.isNull())
                return {&before_, &after_};
        return {nullptr, nullptr};
    }
    // Both pictures become null, which makes Pictures() report none. An undo of this step would
    // then put a null picture, so only a step out of reach may be let go.
    void LetGo() override
    {
        if constexpr (std::is_same_v<Value, QImage>) {
            before_ = QImage();
            after_ = QImage();
        }
    }

private:
    void Put(const std::int32_t& value) const { PutProgramId(value); }
    void Put(const QString& value) const { PutText(field_, value); }
    void Put(const QImage& value) const { PutPicture(value); }
    void Put(const COLORREF& value) const { PutTransparentColor(value); }

    int field_;
    Value before_, after_;
    int session_;
};

// The ids of merging steps: a text field's, and the colour's.
constexpr int ProgramField = 50;
// Program and picture steps are built with session -1, so id() gives -1 and each stays an undo
// step of its own.
constexpr int PictureField = 60;
constexpr int ColorField = 99;

}  // namespace

TSkinDocument::TSkinDocument(QObject* parent) : QObject(parent), history_(new QUndoStack(this))
{
    content_.Picture = BlankPicture();
    connect(history_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit SkinChangedChanged(!clean); });
}

bool TSkinDocument::SkinChanged() const
{
    return !history_->isClean();
}

std::unique_ptr<twJDSkin> TSkinDocument::BlankSkin()
{
    auto skin = std::make_unique<twJDSkin>();
    skin->ProgramId = NewSkinProgramId;
    skin->Width = SavedPictureWidth;
    skin->Height = SavedPictureHeight;
    return skin;
}

QImage TSkinDocument::BlankPicture()
{
    QImage picture(SavedPictureWidth, SavedPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Filling the rectangle shrunk by one pixel on each side leaves the black border: 308 × 90
    // gives 306 × 88 of white.
    QPainter(&picture).fillRect(picture.rect().adjusted(1, 1, -1, -1), Qt::white);
    return picture;
}

QImage TSkinDocument::ShownPicture(twJDSkin& skin)
{
    skin.Picture->SetWidth(skin.Width);
    skin.Picture->SetHeight(skin.Height);
    QImage picture = BlankPicture();
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Only the part the window shows is converted: a skin's picture can be 16 MiB.
    painter.drawImage(0, 0, SkinPictureToImage(*skin.Picture, picture.width(), picture.height()));
    return picture;
}

bool TSkinDocument::HoldsBlankPicture() const
{
    // Built once, by the route a loaded skin's picture takes, so the pixel comparison is like with
    // like.
    static const QImage blank = ShownPicture(*BlankSkin());
    return content_.Picture == blank;
}

void TSkinDocument::LoadContent(twJDSkin& skin, const QString& fileName, const TFileFacts& facts)
{
    QImage picture = ShownPicture(skin);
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
    ++session_;
    dragging_ = false;
    // This drops the old facts when the name differs, so the new ones are stored after it. Its
    // signal goes out with the new fields in place but the old history still there.
    SetSkinFileName(fileName);
    facts_ = facts;
}

void TSkinDocument::Load(twJDSkin& skin, const QString& fileName, const TFileFacts& facts)
{
    LoadContent(skin, fileName, facts);
    // A fresh history, clean at the skin just shown (clear() alone keeps a clean point
    // that was reset).
    history_->clear();
    history_->setClean();
    emit Loaded();
}

void TSkinDocument::LoadUnsaved(twJDSkin& skin, const QString& fileName, const TFileFacts& facts)
{
    LoadContent(skin, fileName, facts);
    history_->clear();
    // With no clean point, even undoing back to the first state counts as unsaved, until
    // setClean() runs again.
    history_->resetClean();
    emit Loaded();
}

void TSkinDocument::DropChanges()
{
    // Only the clean point moves; the edited values and their steps stay.
    history_->setClean();
}

void TSkinDocument::MarkSaved(const QString& fileName, const TFileFacts& facts)
{
    SetSkinFileName(fileName);
    facts_ = facts;
    history_->setClean();
    // Typing after a save starts a new step, so undoing it returns to the saved text.
    ++session_;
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
    case Comments:
        break;
    }
    return content_.Comments;
}

const QString& TSkinDocument::Text(TextField field) const
{
    return const_cast<TSkinDocument*>(this)->TextRef(field);
}

void TSkinDocument::SetProgramId(std::int32_t programId)
{
    history_->push(new TFieldEdit<std::int32_t>(this, QT_TRANSLATE_NOOP("TSkinUndo", "Program"), ProgramField, content_.ProgramId, programId, -1));
}

void TSkinDocument::SetText(TextField field, const QString& text)
{
    history_->push(new TFieldEdit<QString>(this, QT_TRANSLATE_NOOP("TSkinUndo", "Typing"), field, TextRef(field), text, session_));
}

void TSkinDocument::SetPicture(const QImage& picture)
{
    history_->push(new TFieldEdit<QImage>(this, QT_TRANSLATE_NOOP("TSkinUndo", "Picture"), PictureField, content_.Picture, picture, -1));
    // The push emitted PictureChanged and Edited from redo, before the step was on the stack; by
    // now the history includes it.
    emit PictureStepAdded();
}

void TSkinDocument::SetTransparentColor(COLORREF color, bool change)
{
    // Kept as picked: the window shows this colour already, and nothing changes.
    if (!change) {
        // No step is made, so this pick cannot be undone by itself; the next colour step takes it
        // as its old value.
        PutTransparentColor(color);
        return;
    }
    history_->push(new TFieldEdit<COLORREF>(this, QT_TRANSLATE_NOOP("TSkinUndo", "Transparent Color"), ColorField, content_.TransparentColor, color,
                                            dragging_ ? session_ : -1));
}

void TSkinDocument::EndMerging()
{
    ++session_;
}

void TSkinDocument::SetDragging(bool dragging)
{
    dragging_ = dragging;
    // Raised at both ends of a drag: starting from session 4, its picks carry 5 and those of the
    // next drag carry 7, so the two stay separate steps.
    ++session_;
}

void TSkinDocument::PutProgramId(std::int32_t programId)
{
    const bool differs = content_.ProgramId != programId;
    content_.ProgramId = programId;
    if (differs)
        emit ProgramIdChanged();
    emit Edited();
}

void TSkinDocument::PutText(TextField field, const QString& text)
{
    QString& held = TextRef(field);
    const bool differs = held != text;
    held = text;
    if (differs)
        emit TextChanged(field);
    emit Edited();
}

void TSkinDocument::PutPicture(const QImage& picture)
{
    content_.Picture = picture;
    // Sent without a comparison, so it goes out for an identical picture too.
    emit PictureChanged();
    emit Edited();
}

void TSkinDocument::PutTransparentColor(COLORREF color)
{
    const bool differs = content_.TransparentColor != color;
    content_.TransparentColor = color;
    if (differs)
        emit TransparentColorChanged();
    emit Edited();
}

void TSkinDocument::SetSkinFileName(const QString& fileName)
{
    // The same name keeps the facts. For another one they are cleared before the signal, so a slot
    // does not read those of the previous file.
    if (fileName_ == fileName)
        return;
    fileName_ = fileName;
    facts_ = TFileFacts();
    emit SkinFileNameChanged();
}

std::unique_ptr<twJDSkin> TSkinDocument::Snapshot() const
{
    return MakeSavedSkin(SnapshotContent());
}

TSkinContent TSkinDocument::SnapshotContent() const
{
    // The program too is saved as the file had it until the user picks another, also one the
    // window's list has no entry for.
    return content_;
}
