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

// A step holds the value before and after a change. Pushing it records a change the
// document already made, so its first redo does nothing.
class TSkinUndo::Step : public QUndoCommand
{
public:
    Step(TSkinUndo* history, const QString& text) : QUndoCommand(text), history_(history) {}

    void undo() override { Write(true); }
    void redo() override
    {
        if (!done_) {
            done_ = true;
            return;
        }
        Write(false);
    }
    // The same step, not yet pushed, for a history laid down again.
    virtual Step* Clone() const = 0;

protected:
    virtual void Apply(TSkinDocument& document, bool before) const = 0;
    TSkinUndo* history_;

private:
    void Write(bool before)
    {
        // A history laid down again only moves its position.
        if (history_->rebuilding_)
            return;
        const QScopedValueRollback<bool> applying(history_->applying_, true);
        Apply(*history_->document_, before);
    }
    bool done_ = false;
};

class TSkinUndo::ProgramStep : public Step
{
public:
    ProgramStep(TSkinUndo* history, std::int32_t before, std::int32_t after)
        : Step(history, QCoreApplication::translate("TSkinUndo", "Program")), before_(before), after_(after)
    {
    }
    Step* Clone() const override { return new ProgramStep(history_, before_, after_); }

protected:
    void Apply(TSkinDocument& document, bool before) const override
    {
        document.SetProgramId(before ? before_ : after_);
    }

private:
    std::int32_t before_, after_;
};

class TSkinUndo::TextStep : public Step
{
public:
    TextStep(TSkinUndo* history, TSkinDocument::TextField field, const QString& before, const QString& after,
             int session)
        : Step(history, QCoreApplication::translate("TSkinUndo", "Typing")), field_(field), before_(before),
          after_(after), session_(session)
    {
    }
    Step* Clone() const override { return new TextStep(history_, field_, before_, after_, -1); }
    int id() const override { return 1 + field_; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* typed = static_cast<const TextStep*>(other);
        if (session_ < 0 || typed->session_ != session_)
            return false;
        after_ = typed->after_;
        // Typed and taken back again: nothing is left to undo.
        setObsolete(after_ == before_);
        return true;
    }

protected:
    void Apply(TSkinDocument& document, bool before) const override
    {
        document.SetText(field_, before ? before_ : after_);
    }

private:
    TSkinDocument::TextField field_;
    QString before_, after_;
    int session_;
};

class TSkinUndo::PictureStep : public Step
{
public:
    PictureStep(TSkinUndo* history, const QImage& before, const QImage& after)
        : Step(history, QCoreApplication::translate("TSkinUndo", "Picture")), before_(before), after_(after)
    {
    }
    Step* Clone() const override { return new PictureStep(history_, before_, after_); }
    const QImage& Before() const { return before_; }
    const QImage& After() const { return after_; }

protected:
    void Apply(TSkinDocument& document, bool before) const override
    {
        document.SetPicture(before ? before_ : after_);
    }

private:
    QImage before_, after_;
};

class TSkinUndo::ColorStep : public Step
{
public:
    ColorStep(TSkinUndo* history, COLORREF before, COLORREF after, int dragSession)
        : Step(history, QCoreApplication::translate("TSkinUndo", "Transparent Colour")), before_(before),
          after_(after), dragSession_(dragSession)
    {
    }
    Step* Clone() const override { return new ColorStep(history_, before_, after_, -1); }
    int id() const override { return 100; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* picked = static_cast<const ColorStep*>(other);
        if (dragSession_ < 0 || picked->dragSession_ != dragSession_)
            return false;
        after_ = picked->after_;
        setObsolete(after_ == before_);
        return true;
    }

protected:
    void Apply(TSkinDocument& document, bool before) const override
    {
        document.SetTransparentColor(before ? before_ : after_);
    }

private:
    COLORREF before_, after_;
    int dragSession_;  // -1: a step of its own
};

TSkinUndo::TSkinUndo(TSkinDocument* document, PictureLimits limits, QObject* parent)
    : QObject(parent), document_(document), stack_(new QUndoStack(this)), limits_(limits),
      seen_(document->SnapshotContent())
{
    connect(document, &TSkinDocument::Loaded, this, &TSkinUndo::Restart);
    connect(document, &TSkinDocument::ProgramIdChanged, this, [this] {
        const std::int32_t before = std::exchange(seen_.ProgramId, document_->ProgramId());
        Record(new ProgramStep(this, before, seen_.ProgramId));
    });
    connect(document, &TSkinDocument::TextChanged, this, [this](TSkinDocument::TextField field) {
        QString* const seen[] = {&seen_.SkinName,   &seen_.SkinVersion, &seen_.AuthorName,
                                 &seen_.AuthorEmail, &seen_.ICQNumber,  &seen_.Comments};
        const QString before = std::exchange(*seen[field], document_->Text(field));
        Record(new TextStep(this, field, before, *seen[field], session_));
    });
    connect(document, &TSkinDocument::PictureChanged, this, [this] {
        const QImage before = std::exchange(seen_.Picture, document_->Picture());
        Record(new PictureStep(this, before, seen_.Picture));
    });
    connect(document, &TSkinDocument::TransparentColorChanged, this, [this] {
        const COLORREF before = std::exchange(seen_.TransparentColor, document_->TransparentColor());
        Record(new ColorStep(this, before, seen_.TransparentColor, dragging_ ? session_ : -1));
    });
}

void TSkinUndo::Record(Step* step)
{
    std::unique_ptr<Step> owned(step);
    if (applying_)
        return;
    const bool picture = dynamic_cast<PictureStep*>(step) != nullptr;
    stack_->push(owned.release());
    if (picture)
        KeepPicturesWithinLimits();
}

void TSkinUndo::Restart()
{
    stack_->clear();
    seen_ = document_->SnapshotContent();
    ++session_;
}

void TSkinUndo::Undo()
{
    ++session_;
    stack_->undo();
    ApplyCleanState();
}

void TSkinUndo::Redo()
{
    ++session_;
    stack_->redo();
    ApplyCleanState();
}

void TSkinUndo::ApplyCleanState()
{
    document_->SetSkinChanged(!stack_->isClean());
}

void TSkinUndo::MarkSaved()
{
    stack_->setClean();
    ++session_;
}

void TSkinUndo::EndTyping()
{
    ++session_;
}

void TSkinUndo::BeginDrag()
{
    ++session_;
    dragging_ = true;
}

void TSkinUndo::EndDrag()
{
    dragging_ = false;
    ++session_;
}

void TSkinUndo::PickWhileButtonHeld()
{
    if (dragging_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    BeginDrag();
    heldDrag_ = true;
    qApp->installEventFilter(this);
}

namespace {

// What the picture steps among `steps` cost: how many there are, and their pictures' bytes,
// each picture counted once (a step's "before" is the one before's "after").
template <class Steps, class StepOf>
std::pair<int, std::int64_t> PictureCost(const Steps& steps, StepOf stepOf)
{
    int count = 0;
    std::int64_t bytes = 0;
    QSet<qint64> counted;
    for (const auto& entry : steps) {
        const auto* picture = stepOf(entry);
        if (!picture)
            continue;
        ++count;
        for (const QImage* image : {&picture->Before(), &picture->After()})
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
    std::vector<const QUndoCommand*> commands;
    for (int i = 0; i < stack_->count(); ++i)
        commands.push_back(stack_->command(i));
    return PictureCost(commands, [](const QUndoCommand* command) { return dynamic_cast<const PictureStep*>(command); });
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
    std::vector<std::unique_ptr<Step>> kept;
    for (int i = 0; i < stack_->count(); ++i)
        kept.emplace_back(static_cast<const Step*>(stack_->command(i))->Clone());
    const int index = stack_->index();
    const int clean = stack_->cleanIndex();
    int dropped = 0;
    const auto within = [&] {
        const auto [steps, bytes] =
            PictureCost(kept, [](const std::unique_ptr<Step>& step) { return dynamic_cast<const PictureStep*>(step.get()); });
        return steps <= 1 || (steps <= limits_.Steps && bytes <= limits_.Bytes);
    };
    while (!within()) {
        bool pictureGone = false;
        while (!pictureGone) {
            pictureGone = dynamic_cast<const PictureStep*>(kept.front().get()) != nullptr;
            kept.erase(kept.begin());
            ++dropped;
        }
    }

    const QScopedValueRollback<bool> rebuilding(rebuilding_, true);
    const QScopedValueRollback<bool> applying(applying_, true);
    stack_->clear();
    for (auto& step : kept)
        stack_->push(step.release());
    // Pushed with every step done; the position and the clean state are then set as they
    // were, which writes nothing into the document while rebuilding_ holds.
    stack_->setIndex(index - dropped);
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
        for (QAction* action : menu->actions()) {
            const bool undo = action->objectName() == QLatin1String("edit-undo");
            if (!undo && action->objectName() != QLatin1String("edit-redo"))
                continue;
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
