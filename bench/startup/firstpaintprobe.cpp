// Linked into a program beside its own main(): when the first paint of a top-level window
// has been delivered and flushed, writes the CLOCK_MONOTONIC time as "seconds nanoseconds"
// to the file descriptor named by PELTWRIGHT_STARTUP_PROBE_FD and ends the process at once.
// Without that variable the program runs as usual.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int reportFd = -1;

[[noreturn]] void ReportAndExit()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%lld %ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    const bool written = length > 0 && write(reportFd, text, static_cast<std::size_t>(length)) == length;
    _exit(written ? 0 : 3);
}

class FirstPaintFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->isVisible()) {
            seen_ = true;
            // Queued, so that it runs once this paint and the flush of the window are done.
            QMetaObject::invokeMethod(
                this, [] { ReportAndExit(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool seen_ = false;
};

void InstallFirstPaintProbe()
{
    const char* fd = std::getenv("PELTWRIGHT_STARTUP_PROBE_FD");
    if (!fd)
        return;
    reportFd = std::atoi(fd);
    QCoreApplication::instance()->installEventFilter(new FirstPaintFilter(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintProbe)
