// The editor's hands on the document's history (TSkinDocument::History): Undo and Redo from
// the menu, every field's keys and context menu; where typing in a field and a drag over
// the picture end (so that each is one step); and the memory the history's pictures may
// take.
#pragma once

#include "colorref.h"
#include "document/skindocument.h"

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
    // Undo reaches no step that the picture cap has put out of reach.
    bool CanUndo() const;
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

    // The memory the history's pictures take, each picture counted once (steps out of reach
    // hold none).
    std::int64_t PictureBytes() const;
    int PictureSteps() const;

signals:
    // What Undo reaches changed without a step (the picture cap).
    void ReachChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepPicturesWithinLimits();
    std::pair<int, std::int64_t> HistoryPictureCost() const;

    TSkinDocument* document_;
    QUndoStack* stack_;
    PictureLimits limits_;
    // The steps below this index are out of reach: undo stops at it.
    int floor_ = 0;
    bool heldDrag_ = false;  // the drag ends when the left button is let go anywhere
};
