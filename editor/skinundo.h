// One undo history for the whole skin. It watches the document: every change of the
// program, a text, the picture or the transparent colour becomes a step, whichever control
// or command made it, and undoing a step writes the earlier value back through the
// document's setters. Typing in one field is one step until the user leaves the field or
// does something else; one drag over the picture is one colour step. Open and New start a
// fresh history, and the saved state is the history's clean state: undoing back to it
// clears the change flag, redoing away from it sets it.
#pragma once

#include "colorref.h"
#include "skindocument.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <utility>

class QUndoStack;
class QWidget;

class TSkinUndo : public QObject
{
    Q_OBJECT

public:
    // Pictures are the steps that cost memory: a history holds at most this many picture
    // steps and this many bytes of pictures; past either, its oldest steps go.
    struct PictureLimits
    {
        int Steps = 20;
        std::int64_t Bytes = std::int64_t(256) * 1024 * 1024;
    };

    explicit TSkinUndo(TSkinDocument* document, PictureLimits limits, QObject* parent = nullptr);
    explicit TSkinUndo(TSkinDocument* document, QObject* parent = nullptr)
        : TSkinUndo(document, PictureLimits(), parent)
    {
    }

    QUndoStack* Stack() const { return stack_; }
    void Undo();
    void Redo();
    // The skin as it is now was saved.
    void MarkSaved();
    // The typing in a field is over: the next keystroke starts a step of its own.
    void EndTyping();
    // Colour picks between these two calls are one step.
    void BeginDrag();
    void EndDrag();
    // A pick from a view that only says where: when the left button is down, the picks
    // until it is let go anywhere are one step.
    void PickWhileButtonHeld();

    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in `field`, and its context menu's Undo and Redo, act
    // on this history; the field keeps no history of its own.
    void TakeOverUndoOf(QWidget* field);

    // The memory the history's pictures take, each picture counted once.
    std::int64_t PictureBytes() const;
    int PictureSteps() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Step;
    class ProgramStep;
    class TextStep;
    class PictureStep;
    class ColorStep;

    void Record(Step* step);
    void Restart();
    void KeepPicturesWithinLimits();
    std::pair<int, std::int64_t> HistoryPictureCost() const;
    void ApplyCleanState();

    TSkinDocument* document_;
    QUndoStack* stack_;
    PictureLimits limits_;
    // The document as the history last saw it: the value a change replaced.
    TSkinContent seen_;
    bool applying_ = false;  // a step is writing into the document
    bool rebuilding_ = false;  // the history is being laid down again without its oldest steps
    int session_ = 0;  // typing and drags merge within one session
    bool dragging_ = false;
    bool heldDrag_ = false;  // the drag ends when the left button is let go anywhere
};
