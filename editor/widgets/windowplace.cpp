/*
 * Keeps windows whole on a screen and cascades the main windows of editors that run at once.
 * KeepOnScreen() hangs a keeper on a window, which polls the frame after a show and corrects it
 * through FittedFrame() until the frame has margins or time runs out. TRunningEditorPlaces shares
 * notes between processes through a folder: an editor holds a numbered lock file and writes its
 * position beside it, and StepAside() reads the notes of the slots that others hold.
 */
#include "widgets/windowplace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

qint64 Area(const QRect& rect)
{
    // Widened before multiplying, since the product of two ints can overflow. FittedFrame() relies
    // on 0 for an empty intersection.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

qint64 DistanceSquared(QPoint a, QPoint b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The distance from `point` to the nearest point of `rect`, squared.
qint64 DistanceSquared(QPoint point, const QRect& rect)
{
    return DistanceSquared(point, QPoint(std::clamp(point.x(), rect.left(), rect.right()),
                                         std::clamp(point.y(), rect.top(), rect.bottom())));
}

// Watches a window from its show until it is framed, and fits it on a screen each time
// its frame may have changed.
class TOnScreenKeeper : public QObject
{
public:
    explicit TOnScreenKeeper(QWidget& window) : QObject(&window), window_(window)
    {
        setObjectName(QStringLiteral("OnScreenKeeper"));
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, &TOnScreenKeeper::Check);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            Start();
        } else if (watched == &window_ && event->type() == QEvent::Hide) {
            timer_.stop();
        }
        return false;
    }

    // Once the window shows: what it asked for is in its geometry by then.
    void Start()
    {
        // Runs from the event loop, so the first check waits for the show event to be handled but
        // not for the timer's 50 ms.
        QTimer::singleShot(0, this, &TOnScreenKeeper::Check);
        since_.start();
        timer_.start();
    }

private:
    void Check()
    {
        if (!window_.isVisible()) {
            timer_.stop();
            return;
        }
        // The whole frame is fitted, but setGeometry() takes the inner geometry, so the margins
        // come off again. While they are still zero the two are the same, and a later tick
        // corrects the place.
        const QMargins margins = FrameMargins(window_);
        const QRect frame = window_.frameGeometry();
        const QRect fitted = FittedFrame(frame, AvailableScreens());
        if (fitted != frame)
            window_.setGeometry(fitted.marginsRemoved(margins));
        // Framed, or no frame will come: the window manager places it no more.
        if (!margins.isNull() || since_.elapsed() > 3000)
            timer_.stop();
    }

    QWidget& window_;
    QTimer timer_;
    QElapsedTimer since_;
};

}  // namespace

QRect FittedFrame(const QRect& frame, const QList<QRect>& screens)
{
    const QRect* best = nullptr;
    for (const QRect& screen : screens) {
        if (screen.contains(frame))
            return frame;
        // More overlap wins; distance counts only while neither screen holds any of the frame. On
        // a tie the earlier screen stays.
        if (!best || Area(screen & frame) > Area(*best & frame) ||
            (Area(*best & frame) == 0 && Area(screen & frame) == 0 &&
             DistanceSquared(frame.center(), screen) < DistanceSquared(frame.center(), *best)))
            best = &screen;
    }
    if (!best || best->isEmpty())
        return frame;
    const QRect& available = *best;
    const QSize size = frame.size().boundedTo(available.size());
    // The size is bounded first, so the upper limit cannot fall below the lower one, as std::clamp
    // needs. A frame 400 wide at x 1800, on a screen 1920 wide that starts at 0, gets the limit 0
    // + 1920 - 400 = 1520 and moves there.
    const int x = std::clamp(frame.x(), available.left(), available.left() + available.width() - size.width());
    const int y = std::clamp(frame.y(), available.top(), available.top() + available.height() - size.height());
    return QRect(QPoint(x, y), size);
}

QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return screens;
}

QMargins FrameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

void KeepOnScreen(QWidget& window)
{
    if (window.findChild<QObject*>(QStringLiteral("OnScreenKeeper"), Qt::FindDirectChildrenOnly))
        return;
    auto* keeper = new TOnScreenKeeper(window);
    // Asked as it shows (from its showEvent): this showing counts too.
    if (window.isVisible())
        keeper->Start();
}

QPoint SteppedAside(QPoint place, QSize size, const QList<QPoint>& taken, const QRect& available, int step)
{
    // As many steps as there are windows at most: each step leaves one place behind.
    for (qsizetype tries = 0; tries <= taken.size() && taken.contains(place); ++tries) {
        // With (100, 100) and (132, 132) taken and a step of 32, a window at (100, 100) ends at
        // (164, 164). The corner is checked against `taken` like any other place.
        place += QPoint(step, step);
        if (!available.isEmpty() && !available.contains(QRect(place, size)))
            place = available.topLeft();
    }
    return place;
}

namespace {

// An editor that finds all of them held still steps aside but notes no place, so later ones cannot
// avoid it.
const int Slots = 32;

QString SlotName(const QString& folder, int slot, const char* kind)
{
    return QStringLiteral("%1/editor-%2.%3").arg(folder).arg(slot).arg(QLatin1String(kind));
}

std::unique_ptr<QLockFile> SlotLock(const QString& folder, int slot)
{
    auto lock = std::make_unique<QLockFile>(SlotName(folder, slot, "lock"));
    // Held for as long as its editor runs: never stale while that editor is alive.
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

TRunningEditorPlaces::TRunningEditorPlaces(QWidget& window, const QString& folder)
    : QObject(&window), window_(window), folder_(folder)
{
}

TRunningEditorPlaces::~TRunningEditorPlaces()
{
    // Done while the lock is still held, as own_ is destroyed after this body: once the slot is
    // free, another editor may write a note under this name.
    if (own_)
        QFile::remove(SlotName(folder_, slot_, "place"));
}

QString TRunningEditorPlaces::DefaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/peltwright/places");
}

QList<QPoint> TRunningEditorPlaces::OthersPlaces() const
{
    QList<QPoint> places;
    for (int slot = 0; slot < Slots; ++slot) {
        if (slot == slot_ || !QFile::exists(SlotName(folder_, slot, "lock")))
            continue;
        // A lock won here is only a probe, let go at the end of the round. StepAside() holds the
        // common lock meanwhile, so no other editor's StepAside() takes the probe for a running
        // editor.
        const std::unique_ptr<QLockFile> lock = SlotLock(folder_, slot);
        // Free: its editor ended.
        if (lock->tryLock(0))
            continue;
        QFile file(SlotName(folder_, slot, "place"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // value() gives an empty array for a missing number, which toInt() refuses, so an empty or
        // malformed note is passed over.
        const QList<QByteArray> numbers = file.readAll().simplified().split(' ');
        bool xRead = false, yRead = false;
        const int x = numbers.value(0).toInt(&xRead);
        const int y = numbers.value(1).toInt(&yRead);
        if (numbers.size() == 2 && xRead && yRead)
            places.append(QPoint(x, y));
    }
    return places;
}

void TRunningEditorPlaces::StepAside()
{
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return;
    // One editor at a time looks and notes, so that two started together do not both take
    // the same place.
    QLockFile turn(folder_ + QStringLiteral("/places.lock"));
    turn.setStaleLockTime(5000);
    // The turn lasts until this method returns, past the writing of the note. If it cannot be had
    // within two seconds, the window stays where it is and nothing is noted.
    if (!turn.tryLock(2000))
        return;
    const QRect inner = window_.geometry();
    const QScreen* screen = window_.screen();
    const QPoint place = SteppedAside(inner.topLeft(), window_.frameGeometry().size(), OthersPlaces(),
                                      screen ? screen->availableGeometry() : QRect(), Step);
    if (place != inner.topLeft())
        window_.setGeometry(QRect(place, inner.size()));
    if (!own_) {
        for (int slot = 0; slot < Slots && !own_; ++slot) {
            std::unique_ptr<QLockFile> lock = SlotLock(folder_, slot);
            if (lock->tryLock(0)) {
                own_ = std::move(lock);
                slot_ = slot;
            }
        }
    }
    if (!own_)
        return;
    QSaveFile file(SlotName(folder_, slot_, "place"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::number(place.x()) + ' ' + QByteArray::number(place.y()) + '\n');
        file.commit();
    }
}
