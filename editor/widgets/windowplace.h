// Where the editor's windows go: whole on a screen, the window manager's frame included, and
// a new editor's main window beside, not on top of, one already running.
#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <memory>

class QLockFile;
class QWidget;

// `frame` moved, and shrunk where it is larger, so that it lies wholly on the free area of
// one of `screens`: the one that holds the most of it, or, when none holds any of it, the
// one nearest to its centre. `frame` itself when it lies wholly on one already, or when
// there is no screen.
QRect FittedFrame(const QRect& frame, const QList<QRect>& screens);

// The free areas of the screens there are now.
QList<QRect> AvailableScreens();

// The window manager's frame around a top-level window: none until it has framed it.
QMargins FrameMargins(const QWidget& window);

// From each time `window` (a top-level window) shows until its window manager has framed it
// (a few seconds at most), its frame is kept whole on a screen: the window is moved, and
// shrunk where it must be, by its inner geometry, which every window manager takes as it is
// asked. A window that is on a screen already is left where it is; one larger than the
// screen that cannot shrink starts at its left and top edge. Once for a window; asking
// again changes nothing. Asked while the window shows (from its showEvent), that showing
// counts.
void KeepOnScreen(QWidget& window);

// The places of the main windows of the editors running for this user, each noted in a
// file of its own in the user's runtime folder while its editor runs (a lock file beside it
// tells whether it still does). A new editor whose window would cover a running one's
// exactly steps aside by a cascade step. Parented to the main window, which it serves for
// as long as it lives.
class TRunningEditorPlaces : public QObject
{
public:
    // The folder under the runtime folder; empty where the system has none.
    explicit TRunningEditorPlaces(QWidget& window, const QString& folder = DefaultFolder());
    ~TRunningEditorPlaces() override;

    // Moves the window (placed but not framed yet) a cascade step down and right as often
    // as its place is one that a running editor noted, then notes its own place.
    void StepAside();

    static QString DefaultFolder();
    // How far a window steps aside, in the window's own pixels.
    static constexpr int Step = 32;

private:
    QList<QPoint> OthersPlaces() const;

    QWidget& window_;
    QString folder_;
    std::unique_ptr<QLockFile> own_;
    int slot_ = -1;
};

// The place a window at `place` takes beside the windows at `taken`: a cascade step down
// and right as often as it is one of them, back to the corner of `available` where a step
// would take `size` off it.
QPoint SteppedAside(QPoint place, QSize size, const QList<QPoint>& taken, const QRect& available, int step);
