// Work that the sight of a window need not wait for: it runs once the window has been
// painted and shown on the screen, so that the user sees the window first.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QWidget;

class TAfterPaint : public QObject
{
public:
    // The watch of `window`'s first paint, made at the first call (before the window
    // shows, so that no paint goes by unseen).
    static TAfterPaint* Of(QWidget* window);

    // Runs `work` once the window's first paint is done; at once when it has been painted
    // already, or when it is not on the screen (a hidden window paints nothing).
    void Then(std::function<void()> work);
    bool Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TAfterPaint(QWidget* window);
    void RunWaiting();

    QWidget* window_;
    bool painted_ = false;
    std::vector<std::function<void()>> waiting_;
};
