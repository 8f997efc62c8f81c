#include "document/skinundo.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QUndoStack>
#include <memory>
#include <tuple>

TSkinUndo::TSkinUndo(TSkinDocument* document, PictureLimits limits, QObject* parent)
    : QObject(parent), document_(document), stack_(document->History()), limits_(limits)
{
    connect(document, &TSkinDocument::PictureStepAdded, this, &TSkinUndo::KeepPicturesWithinLimits);
    // A fresh history has every step in reach.
    connect(document, &TSkinDocument::Loaded, this, [this] { floor_ = 0; });
}

bool TSkinUndo::CanUndo() const
{
    return stack_->canUndo() && stack_->index() > floor_;
}

void TSkinUndo::Undo()
{
    document_->EndMerging();
    if (CanUndo())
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
    if (document_->Dragging() || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    BeginDrag();
    heldDrag_ = true;
    qApp->installEventFilter(this);
}

namespace {

// What the picture steps from `first` on cost: how many there are, and their pictures'
// bytes, each picture counted once (a step's "before" is the one before's "after").
std::pair<int, std::int64_t> PictureCost(const QUndoStack& stack, int first)
{
    int count = 0;
    std::int64_t bytes = 0;
    QSet<qint64> counted;
    for (int i = first; i < stack.count(); ++i) {
        const auto [before, after] = static_cast<const TSkinEdit*>(stack.command(i))->Pictures();
        if (!before)
            continue;
        ++count;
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
    return PictureCost(*stack_, floor_);
}

std::int64_t TSkinUndo::PictureBytes() const
{
    return HistoryPictureCost().second;
}

int TSkinUndo::PictureSteps() const
{
    return HistoryPictureCost().first;
}

// Past either limit, the oldest steps in reach, up to and including the oldest picture step,
// go out of reach and let go of their pictures, until the history is within the limits. The
// newest picture step always stays, whatever it costs. A clean point out of reach is lost:
// no state the user can reach is the saved one then.
void TSkinUndo::KeepPicturesWithinLimits()
{
    const int before = floor_;
    for (auto [steps, bytes] = HistoryPictureCost(); steps > 1 && (steps > limits_.Steps || bytes > limits_.Bytes);
         std::tie(steps, bytes) = HistoryPictureCost()) {
        bool pictureGone = false;
        while (!pictureGone && floor_ < stack_->index()) {
            auto* step = static_cast<TSkinEdit*>(const_cast<QUndoCommand*>(stack_->command(floor_++)));
            pictureGone = step->Pictures().first != nullptr;
            step->LetGo();
        }
        if (!pictureGone)
            break;
    }
    if (floor_ == before)
        return;
    if (stack_->cleanIndex() >= 0 && stack_->cleanIndex() < floor_)
        stack_->resetClean();
    emit ReachChanged();
}

void TSkinUndo::TakeOverUndoOf(QWidget* field)
{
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
        if (heldDrag_ && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            heldDrag_ = false;
            qApp->removeEventFilter(this);
            EndDrag();
        }
        break;
    case QEvent::ShortcutOverride:
        // Left to the window's Undo and Redo, which act on this history.
        if (KeyOf(static_cast<QKeyEvent*>(event)) != HistoryKey::None) {
            event->ignore();
            return true;
        }
        break;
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
        std::unique_ptr<QMenu> menu;
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            menu.reset(edit->createStandardContextMenu());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
            menu.reset(memo->createStandardContextMenu(static_cast<QContextMenuEvent*>(event)->pos()));
        if (!menu)
            break;
        // The field's own Undo and Redo, found by name or, where Qt names them not, by their
        // text; a field that keeps no history of its own (the comments) lists neither, and
        // gets them first in its menu.
        const QString undoText = QCoreApplication::translate("QLineEdit", "&Undo");
        const QString redoText = QCoreApplication::translate("QLineEdit", "&Redo");
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        for (QAction* action : menu->actions()) {
            const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
            if (action->objectName() == QLatin1String("edit-undo") || text == undoText)
                undo = action;
            else if (action->objectName() == QLatin1String("edit-redo") || text == redoText)
                redo = action;
        }
        if (!undo || !redo) {
            delete undo;
            delete redo;
            QAction* const first = menu->actions().value(0);
            const auto withKey = [](const QString& text, QKeySequence::StandardKey key) {
                return text + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
            };
            undo = new QAction(withKey(undoText, QKeySequence::Undo), menu.get());
            redo = new QAction(withKey(redoText, QKeySequence::Redo), menu.get());
            menu->insertActions(first, {undo, redo});
            menu->insertSeparator(first);
        }
        for (QAction* action : {undo, redo}) {
            action->disconnect();
            action->setEnabled(action == undo ? CanUndo() : stack_->canRedo());
            connect(action, &QAction::triggered, this, action == undo ? &TSkinUndo::Undo : &TSkinUndo::Redo);
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
