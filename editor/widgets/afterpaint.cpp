#include "widgets/afterpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

TAfterPaint::TAfterPaint(QWidget* window) : QObject(window), window_(window)
{
    setObjectName(QStringLiteral("AfterPaint"));
    // Each widget of the window paints itself: any of them is the window's paint.
    QCoreApplication::instance()->installEventFilter(this);
}

TAfterPaint* TAfterPaint::Of(QWidget* window)
{
    if (auto* watch = window->findChild<TAfterPaint*>(QStringLiteral("AfterPaint"), Qt::FindDirectChildrenOnly))
        return watch;
    return new TAfterPaint(window);
}

void TAfterPaint::Then(std::function<void()> work)
{
    if (painted_ || !window_->isVisible()) {
        work();
        return;
    }
    waiting_.push_back(std::move(work));
}

bool TAfterPaint::eventFilter(QObject* watched, QEvent* event)
{
    // Closed before it was ever painted: what waits is done now, before the window goes.
    if (watched == window_ && event->type() == QEvent::Hide) {
        QCoreApplication::instance()->removeEventFilter(this);
        RunWaiting();
        return false;
    }
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_ && window_->isVisible()) {
        QCoreApplication::instance()->removeEventFilter(this);
        // After this paint and the rest of it, and the window's flush to the screen; and
        // after whatever was waiting by then (a key already typed goes first).
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &TAfterPaint::RunWaiting); });
    }
    return false;
}

void TAfterPaint::RunWaiting()
{
    painted_ = true;
    // Work may ask for more work.
    while (!waiting_.empty()) {
        const std::function<void()> work = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        work();
    }
}
