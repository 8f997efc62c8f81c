/*
 * Puts the document's single undo stack behind the undo commands, the text fields' keys and
 * context menus, and mouse drags. Undo and Redo close the step being merged before they move
 * through the stack. Drags raise and lower the document's dragging flag, either by the caller's
 * BeginDrag and EndDrag or by watching for the button's release. Each added picture step triggers
 * a check of the history's picture memory, which may rebuild the stack. One event filter serves
 * both the fields taken over and the watch for the release.
 */
#include "skinundo.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSet>
#include <QUndoStack>
#include <memory>
#include <vector>

TSkinUndo::TSkinUndo(TSkinDocument* document, PictureLimits limits, QObject* parent)
    : QObject(parent), document_(document), stack_(document->History()), limits_(limits)
{
    connect(document, &TSkinDocument::PictureStepAdded, this, &TSkinUndo::KeepPicturesWithinLimits);
}

void TSkinUndo::Undo()
{
    // Merging ends first, so that an edit made after the undo starts a step of its own.
    document_->EndMerging();
    stack_->undo();
}

void TSkinUndo::Redo()
{
    document_->EndMerging();
    stack_->redo();
}

void TSkinUndo::EndTyping()
{
    document_->EndMerging();
}

void TSkinUndo::BeginDrag()
{
    document_->SetDragging(true);
}

void TSkinUndo::EndDrag()
{
    document_->SetDragging(false);
}

void TSkinUndo::PickWhileButtonHeld()
{
    // Later picks of a drag already under way must not begin it again, and a pick without the left
    // button held stays a step by itself.
    if (document_->Dragging() || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    BeginDrag();
    heldDrag_ = true;
    // The filter sits on the application because the release may be delivered to any widget.
    // heldDrag_ tells the filter that this drag is its own to end.
    qApp->installEventFilter(this);
}

namespace {

// What the picture steps among `steps` cost: how many there are, and their pictures' bytes,
// each picture counted once (a step's "before" is the one before's "after").
template <class Steps>
std::pair<int, std::int64_t> PictureCost(const Steps& steps)
{
    int count = 0;
    std::int64_t bytes = 0;
    QSet<qint64> counted;
    for (const TSkinEdit* step : steps) {
        const auto [before, after] = step->Pictures();
        // A step that changed no picture gives null here and costs nothing.
        if (!before)
            continue;
        ++count;
        // Image copies that share their data have the same cache key. Two steps A to B and B to C
        // thus count as 2 steps but three pictures: at 308 × 90 with 4 bytes a pixel, 3 × 110,880
        // = 332,640 bytes.
        for (const QImage* image : {before, after})
            if (!counted.contains(image->cacheKey())) {
                counted.insert(image->cacheKey());
                bytes += image->sizeInBytes();
            }
    }
    return {count, bytes};
}

}  // namespace

std::pair<int, std::int64_t> TSkinUndo::HistoryPictureCost() const
{
    std::vector<const TSkinEdit*> steps;
    // The cast is unchecked, so every command pushed on this stack must be a TSkinEdit.
    for (int i = 0; i < stack_->count(); ++i)
        steps.push_back(static_cast<const TSkinEdit*>(stack_->command(i)));
    return PictureCost(steps);
}

std::int64_t TSkinUndo::PictureBytes() const
{
    return HistoryPictureCost().second;
}

int TSkinUndo::PictureSteps() const
{
    return HistoryPictureCost().first;
}

// QUndoStack cannot drop its oldest steps, so the history is laid down again without them,
// up to and including the oldest picture step, until it is within the limits. The newest
// picture step always stays, whatever it costs.
void TSkinUndo::KeepPicturesWithinLimits()
{
    if (const auto [steps, bytes] = HistoryPictureCost(); steps <= limits_.Steps && bytes <= limits_.Bytes)
        return;
    std::vector<std::unique_ptr<TSkinEdit>> kept;
    // Clones are needed because clear() below deletes the stack's own commands.
    for (int i = 0; i < stack_->count(); ++i)
        kept.emplace_back(static_cast<const TSkinEdit*>(stack_->command(i))->Clone());
    // Both positions are read now, as clear() resets them.
    const int index = stack_->index();
    const int clean = stack_->cleanIndex();
    int dropped = 0;
    const auto within = [&] {
        std::vector<const TSkinEdit*> steps;
        for (const auto& step : kept)
            steps.push_back(step.get());
        const auto [pictureSteps, bytes] = PictureCost(steps);
        // Stopping at one picture step keeps the newest. It also means the loop below runs only
        // while two or more are left, so it finds a picture step before `kept` is empty.
        return pictureSteps <= 1 || (pictureSteps <= limits_.Steps && bytes <= limits_.Bytes);
    };
    while (!within()) {
        bool pictureGone = false;
        // Text steps older than the picture step go with it. With a limit of one picture step,
        // text, picture, text, picture loses its first two, `dropped` is 2, and index 4 becomes 2.
        while (!pictureGone) {
            pictureGone = kept.front()->Pictures().first != nullptr;
            kept.erase(kept.begin());
            ++dropped;
        }
    }

    // Laid down and moved to where it stood, while the document holds still.
    const TSkinDocument::THold hold(*document_);
    stack_->clear();
    // push() runs a step's redo, and setIndex() runs undo or redo on the way, which is why the
    // hold must already be in place. The index arithmetic below counts on each push adding exactly
    // one step.
    for (auto& step : kept)
        stack_->push(step.release());
    stack_->setIndex(index - dropped);
    // setClean() marks only the current position, hence the move there and back: clean index 3
    // with 2 dropped becomes 1. If the clean index is -1 (none) or lies among the dropped steps,
    // no undo can reach the saved state. resetClean() is then needed because clear() leaves index
    // 0 marked as clean.
    if (clean >= dropped) {
        stack_->setIndex(clean - dropped);
        stack_->setClean();
        stack_->setIndex(index - dropped);
    } else {
        stack_->resetClean();
    }
}

void TSkinUndo::TakeOverUndoOf(QWidget* field)
{
    // A QPlainTextEdit can switch its own history off. For a QLineEdit the event filter alone
    // keeps the keys and the menu from the field's own undo.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field))
        memo->setUndoRedoEnabled(false);
    field->installEventFilter(this);
}

namespace {

enum class HistoryKey { None, Undo, Redo };

HistoryKey KeyOf(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo))
        return HistoryKey::Undo;
    // Ctrl+Y and Ctrl+Shift+Z both count as redo, even where the platform's standard key is only
    // one of them.
    if (event->matches(QKeySequence::Redo) ||
        event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
        event->keyCombination() == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

}  // namespace

bool TSkinUndo::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // The buttons still held are tested, not the one released, so letting go of the right
        // button during a left drag does not end it. The event then goes on to its widget as
        // usual.
        if (heldDrag_ && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            heldDrag_ = false;
            qApp->removeEventFilter(this);
            EndDrag();
        }
        break;
    case QEvent::ShortcutOverride:
        // Left to the window's Undo and Redo, which act on this history.
        if (KeyOf(static_cast<QKeyEvent*>(event)) != HistoryKey::None) {
            // A field that accepted this event would get the key as plain input instead of the
            // shortcut. Returning true keeps the field from seeing it.
            event->ignore();
            return true;
        }
        break;
    // Reached when no shortcut took the key; the field's own handling is bypassed here too.
    case QEvent::KeyPress:
        switch (KeyOf(static_cast<QKeyEvent*>(event))) {
        case HistoryKey::Undo:
            Undo();
            return true;
        case HistoryKey::Redo:
            Redo();
            return true;
        case HistoryKey::None:
            break;
        }
        break;
    case QEvent::ContextMenu: {
        // The caller owns a standard context menu, so it is deleted here once exec() returns.
        std::unique_ptr<QMenu> menu;
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            menu.reset(edit->createStandardContextMenu());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
            menu.reset(memo->createStandardContextMenu(static_cast<QContextMenuEvent*>(event)->pos()));
        if (!menu)
            break;
        for (QAction* action : menu->actions()) {
            // Qt's standard actions are recognised by object name, which does not vary with the
            // language as their texts do.
            const bool undo = action->objectName() == QLatin1String("edit-undo");
            if (!undo && action->objectName() != QLatin1String("edit-redo"))
                continue;
            // This cuts the action's link to the field's own undo before it is tied to the shared
            // history.
            action->disconnect();
            action->setEnabled(undo ? stack_->canUndo() : stack_->canRedo());
            connect(action, &QAction::triggered, this, undo ? &TSkinUndo::Undo : &TSkinUndo::Redo);
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
