// Linked into the editor beside its own main(): with PELTWRIGHT_GALLERY_PROBE_FD set, watches
// the skin gallery the program opens and writes what it saw to that file descriptor, one
// line each, then ends the process at once. Times are CLOCK_MONOTONIC nanoseconds.
//   PELTWRIGHT_GALLERY_PROBE=load   "firstscreen T": the end of the first paint of the list
//                                   in which every item in sight has its thumbnail (or is
//                                   known to be broken); "allknown T": the gallery's AllKnown;
//                                   "loaded T": the first time Loaded() was seen true; and on
//                                   the way, "firstpaint T" (the first window painted),
//                                   "gallery T" (the gallery shown) and "listpaint T" (the
//                                   first paint of the list with skins in it).
//   PELTWRIGHT_GALLERY_PROBE=keys   "press loading NS" / "press idle NS": one key typed into
//                                   the search field until the list has repainted, while the
//                                   folder is being read and once it is all known.
//   PELTWRIGHT_GALLERY_PROBE=settle "firstpaint T", and "settled T" half a second after it
//                                   (the editor without a gallery, for its memory).
// The last line is "done". Without the variables the program runs as usual.
#include "gallery/gallerymodel.h"
#include "gallery/skingallery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int reportFd = -1;

long long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void Report(const std::string& line)
{
    const std::string text = line + "\n";
    if (write(reportFd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        _exit(3);
}

[[noreturn]] void Finish(int code = 0)
{
    Report("done");
    _exit(code);
}

enum class Mode { Load, Keys, Settle };

// Presses per phase of the keys mode, and the pause between two presses, in which the
// window goes on with its own work.
constexpr int IdlePressesAtLeast = 24;
constexpr int IdlePressesAtMost = 200;
constexpr int PauseMilliseconds = 25;
// A search typed and taken back: a narrower list, then the whole folder again.
const int KeyCycle[] = {Qt::Key_M, Qt::Key_A, Qt::Key_Backspace, Qt::Key_Backspace};

class GalleryProbe : public QObject
{
public:
    explicit GalleryProbe(Mode mode, QObject* parent) : QObject(parent), mode_(mode) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (!gallery_ && mode_ != Mode::Settle)
                FindGallery();
            break;
        case QEvent::Paint:
            if (mode_ == Mode::Settle && !settling_ && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window()->isVisible()) {
                settling_ = true;
                QTimer::singleShot(500, this, [] {
                    Report("settled " + std::to_string(Now()));
                    Finish();
                });
            }
            if (mode_ != Mode::Keys && !firstPaint_ && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window()->isVisible()) {
                firstPaint_ = true;
                ReportAfterPaint("firstpaint");
            }
            if (list_ && watched == list_->viewport()) {
                painted_ = true;
                if (mode_ == Mode::Load && !listPaint_ && list_->model()->rowCount() > 0) {
                    listPaint_ = true;
                    ReportAfterPaint("listpaint");
                }
                if (mode_ == Mode::Load && !screenSeen_ && !checkingScreen_ && ScreenComplete()) {
                    screenSeen_ = true;
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            firstScreen_ = Now();
                            Report("firstscreen " + std::to_string(firstScreen_));
                            FinishLoadWhenDone();
                        },
                        Qt::QueuedConnection);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Queued, so that it runs once this paint and the flush of the window are done.
    void ReportAfterPaint(const char* name)
    {
        QMetaObject::invokeMethod(
            this, [name] { Report(std::string(name) + " " + std::to_string(Now())); }, Qt::QueuedConnection);
    }

    void FindGallery()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* gallery = qobject_cast<TSkinGallery*>(window)) {
                gallery_ = gallery;
                break;
            }
            if (auto* gallery = window->findChild<TSkinGallery*>()) {
                gallery_ = gallery;
                break;
            }
        }
        if (!gallery_)
            return;
        if (mode_ == Mode::Load)
            Report("gallery " + std::to_string(Now()));
        list_ = gallery_->findChild<QListView*>(QStringLiteral("SkinList"));
        search_ = gallery_->findChild<QLineEdit*>(QStringLiteral("SearchField"));
        if (!list_ || !search_) {
            std::fprintf(stderr, "galleryprobe: the gallery has no SkinList or SearchField\n");
            Finish(4);
        }
        connect(gallery_, &TSkinGallery::AllKnown, this, [this] {
            if (allKnown_ == 0) {
                allKnown_ = Now();
                Report("allknown " + std::to_string(allKnown_));
            }
            if (mode_ == Mode::Load)
                FinishLoadWhenDone();
        });
        // Loaded() looked at on its own: a gallery that has everything yet never says so
        // is a fault to report, not a run to wait for until the deadline.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this] {
            if (!gallery_ || !gallery_->Loaded())
                return;
            if (loaded_ == 0) {
                loaded_ = Now();
                Report("loaded " + std::to_string(loaded_));
            }
            if (allKnown_ == 0 && Now() - loaded_ > 3000000000LL) {
                std::fprintf(stderr, "galleryprobe: Loaded() true for 3 s without AllKnown\n");
                Report("noallknown");
                Finish(5);
            }
        });
        poll->start(5);
        if (mode_ == Mode::Keys)
            QTimer::singleShot(0, this, [this] { NextPress(); });
    }

    // Whether every item the list shows has been drawn with its thumbnail; a broken file
    // has none to wait for. A list with nothing in sight is not a screenful.
    bool ScreenComplete()
    {
        checkingScreen_ = true;
        const QRect shown = list_->viewport()->rect();
        QAbstractItemModel* model = list_->model();
        int inSight = 0;
        bool complete = true;
        for (int row = 0, rows = model->rowCount(); row < rows && complete; ++row) {
            const QModelIndex index = model->index(row, 0);
            if (!list_->visualRect(index).intersects(shown))
                continue;
            ++inSight;
            const bool broken = index.data(TGalleryModel::ExaminedRole).toBool() &&
                                !index.data(TGalleryModel::ValidRole).toBool();
            complete = broken || !index.data(TGalleryModel::ThumbnailRole).value<QImage>().isNull();
        }
        checkingScreen_ = false;
        return complete && inSight > 0;
    }

    void FinishLoadWhenDone()
    {
        if (firstScreen_ != 0 && allKnown_ != 0)
            Finish();
    }

    // One key into the search field, sent as the keyboard would, and the time until the
    // list's next paint has been done: the filter, the view's layout and its paint.
    long long Press(int key)
    {
        const QString text = key == Qt::Key_Backspace ? QString() : QString(QChar(key).toLower());
        painted_ = false;
        const long long start = Now();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(search_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(search_, &release);
        while (!painted_ && Now() - start < 10000000000LL)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const long long took = Now() - start;
        if (!painted_) {
            std::fprintf(stderr, "galleryprobe: the list did not repaint within 10 s of a key\n");
            Finish(6);
        }
        // A key the field did not take would time nothing but a repaint.
        typed_ = key == Qt::Key_Backspace ? typed_.left(typed_.size() - 1) : typed_ + text;
        if (search_->text() != typed_) {
            std::fprintf(stderr, "galleryprobe: the search field holds \"%s\", not \"%s\"\n",
                         qPrintable(search_->text()), qPrintable(typed_));
            Finish(7);
        }
        return took;
    }

    void NextPress()
    {
        if (!gallery_->isVisible() || list_->model()->rowCount() == 0) {
            QTimer::singleShot(1, this, [this] { NextPress(); });  // not listed yet
            return;
        }
        if (!idlePhase_ && allKnown_ != 0) {
            // The folder is all known: the same presses again, from an empty field.
            idlePhase_ = true;
            presses_ = 0;
            search_->clear();
            typed_.clear();
            QCoreApplication::processEvents();
            idleWanted_ = std::clamp(loadingPresses_, IdlePressesAtLeast, IdlePressesAtMost);
        }
        const bool loadingBefore = !gallery_->Loaded() && allKnown_ == 0;
        const long long took = Press(KeyCycle[presses_++ % std::size(KeyCycle)]);
        const bool loadingAfter = !gallery_->Loaded() && allKnown_ == 0;
        if (idlePhase_) {
            Report("press idle " + std::to_string(took));
            if (presses_ >= idleWanted_)
                Finish();
        } else if (loadingBefore && loadingAfter) {
            Report("press loading " + std::to_string(took));
            ++loadingPresses_;
        }
        QTimer::singleShot(PauseMilliseconds, this, [this] { NextPress(); });
    }

    Mode mode_;
    QPointer<TSkinGallery> gallery_;
    QListView* list_ = nullptr;
    QLineEdit* search_ = nullptr;
    bool settling_ = false;
    bool firstPaint_ = false;
    bool listPaint_ = false;
    bool painted_ = false;
    bool checkingScreen_ = false;
    bool screenSeen_ = false;
    long long firstScreen_ = 0;
    long long allKnown_ = 0;
    long long loaded_ = 0;
    bool idlePhase_ = false;
    int presses_ = 0;
    int loadingPresses_ = 0;
    int idleWanted_ = 0;
    QString typed_;  // what the keys sent so far should have left in the field
};

void InstallGalleryProbe()
{
    const char* fd = std::getenv("PELTWRIGHT_GALLERY_PROBE_FD");
    const char* mode = std::getenv("PELTWRIGHT_GALLERY_PROBE");
    if (!fd || !mode)
        return;
    reportFd = std::atoi(fd);
    Mode chosen = Mode::Load;
    if (std::strcmp(mode, "keys") == 0)
        chosen = Mode::Keys;
    else if (std::strcmp(mode, "settle") == 0)
        chosen = Mode::Settle;
    else if (std::strcmp(mode, "load") != 0) {
        std::fprintf(stderr, "galleryprobe: unknown mode %s\n", mode);
        _exit(2);
    }
    QCoreApplication::instance()->installEventFilter(new GalleryProbe(chosen, QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallGalleryProbe)
