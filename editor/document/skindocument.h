// The skin being edited, apart from the window that shows it: the target program, the six
// texts, the picture, the transparent colour, the file it belongs to, and its history of
// edits. The window is its view: its controls write through the setters here and show what
// the signals say changed.
//
// Every edit is a step on the history that performs it: redo applies it, undo reverts it.
// Whether the skin holds changes that no save has written is the history's state alone:
// it does exactly when the history is not at its clean point. Load, Save (MarkSaved) and
// a recovered skin (LoadUnsaved) set that point; nothing else does.
#pragma once

#include "colorref.h"
#include "fileresult.h"
#include "savedskin.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUndoCommand>
#include <cstdint>
#include <memory>
#include <utility>

class QUndoStack;
class twJDSkin;
class TSkinDocument;

// One edit on the document's history. Its pictures are what the history's memory cap
// counts; a step the cap has put out of reach lets go of them.
class TSkinEdit : public QUndoCommand
{
public:
    TSkinEdit(TSkinDocument* document, const QString& text) : QUndoCommand(text), document_(document) {}
    // The pictures it holds (before, after); none for edits of other fields and once let go
    // of.
    virtual std::pair<const QImage*, const QImage*> Pictures() const { return {nullptr, nullptr}; }
    // No undo reaches this step any more.
    virtual void LetGo() {}

protected:
    // What a step writes into the document.
    void PutProgramId(std::int32_t programId) const;
    void PutText(int field, const QString& text) const;
    void PutPicture(const QImage& picture) const;
    void PutTransparentColor(COLORREF color) const;

    TSkinDocument* document_;
};

class TSkinDocument : public QObject
{
    Q_OBJECT

public:
    enum TextField { SkinName, SkinVersion, AuthorName, AuthorEmail, ICQNumber, Comments };
    static constexpr int TextFieldCount = 6;

    explicit TSkinDocument(QObject* parent = nullptr);

    // A new skin as start-up makes it before it reads a skin: NewSkinProgramId, no texts,
    // colour 000000, a 308 × 90 picture.
    static std::unique_ptr<twJDSkin> BlankSkin();
    // A white 308 × 90 picture with a black border, on which a skin's picture is shown.
    static QImage BlankPicture();
    // The picture the window shows of `skin` (its width and height set on its picture).
    static QImage ShownPicture(twJDSkin& skin);
    // The picture is the one a blank new skin shows.
    bool HoldsBlankPicture() const;

    // Takes over the skin read from `fileName` (empty: none), with no unsaved changes and a
    // fresh history. The skin's picture is made its width × height first and shown from
    // the top-left of a blank picture, as far as 308 × 90 reach. `facts`: what the file
    // was as it was read, kept as the document's FileFacts(). Loaded is emitted once the
    // history is fresh too.
    void Load(twJDSkin& skin, const QString& fileName, const TFileFacts& facts = {});
    // The same for a skin that no file holds as it is (a recovered copy of unsaved edits):
    // it is unsaved, and no undo makes it saved, until it is saved. `facts`: what its file
    // was when the edits were made.
    void LoadUnsaved(twJDSkin& skin, const QString& fileName, const TFileFacts& facts = {});

    std::int32_t ProgramId() const { return content_.ProgramId; }
    const QString& Text(TextField field) const;
    const QImage& Picture() const { return content_.Picture; }
    COLORREF TransparentColor() const { return content_.TransparentColor; }
    const QString& SkinFileName() const { return fileName_; }
    // What the document's file was when it was last read or written whole, as Load,
    // LoadUnsaved or MarkSaved were told; not known (!Known()) when they were told nothing,
    // and once the file name changes otherwise.
    const TFileFacts& FileFacts() const { return facts_; }
    // Unsaved: the history is not at its clean point.
    bool SkinChanged() const;
    QUndoStack* History() const { return history_; }

    // Each setter is a change by the user, a step on the history, also when it keeps the
    // value the skin held; the signals say when a value differs. Typing in one field is one
    // step until EndMerging(); so are the colour picks of one drag (SetDragging).
    void SetProgramId(std::int32_t programId);
    void SetText(TextField field, const QString& text);
    void SetPicture(const QImage& picture);
    // A colour picked from the picture that the window already shows is kept, as picked,
    // with no change: `change` false.
    void SetTransparentColor(COLORREF color, bool change = true);
    void EndMerging();
    void SetDragging(bool dragging);
    bool Dragging() const { return dragging_; }

    // The user dropped the unsaved changes as the window closes: nothing is unsaved any more.
    void DropChanges();
    // The skin as it is now was saved to `fileName`, which is now what `facts` say.
    void MarkSaved(const QString& fileName, const TFileFacts& facts = {});
    // Another name forgets the facts of the file before.
    void SetSkinFileName(const QString& fileName);

    // The complete skin exactly as Save would write it now, as a record of its own; neither
    // the document nor its change flag is touched.
    std::unique_ptr<twJDSkin> Snapshot() const;
    // What Snapshot() makes its record from: cheap to copy (texts and picture are shared)
    // and safe to hand to another thread, which can then make the record there.
    TSkinContent SnapshotContent() const;

signals:
    void ProgramIdChanged();
    void TextChanged(TSkinDocument::TextField field);
    void PictureChanged();
    void TransparentColorChanged();
    void SkinFileNameChanged();
    void SkinChangedChanged(bool changed);
    // Load replaced every field at once.
    void Loaded();
    // A setter ran: the user changed something, perhaps to the value it had.
    void Edited();
    // SetPicture put a step on the history.
    void PictureStepAdded();

private:
    friend class TSkinEdit;
    // What the history's steps write: the value, its signal when it differs, and Edited.
    void PutProgramId(std::int32_t programId);
    void PutText(TextField field, const QString& text);
    void PutPicture(const QImage& picture);
    void PutTransparentColor(COLORREF color);

    QString& TextRef(TextField field);
    void LoadContent(twJDSkin& skin, const QString& fileName, const TFileFacts& facts);

    TSkinContent content_;
    QString fileName_;
    TFileFacts facts_;
    QUndoStack* history_;
    int session_ = 0;
    bool dragging_ = false;
};
