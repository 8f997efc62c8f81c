/*
 * Gathers the watcher's notices until a single-shot timer runs out, then reports folders and files
 * in one go. Watch may be called again at any time: it changes only the difference between what is
 * watched and what is wanted.
 */
#include "gallerywatch.h"

namespace {

// A save is several writes; its file is read again once they have settled.
constexpr int SettleMilliseconds = 150;

}  // namespace

TGalleryWatch::TGalleryWatch(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this))
{
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &TGalleryWatch::Report);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        foldersChanged_ = true;
        // Starting a running timer begins its wait anew: notices at 0, 100 and 200 ms give one
        // report at about 350 ms.
        settle_.start();
    });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        changedFiles_.insert(path);
        settle_.start();
    });
}

void TGalleryWatch::Watch(const QStringList& folders, const QStringList& files)
{
    const QStringList wanted = folders + files;
    const QSet<QString> wantedSet(wanted.cbegin(), wanted.cend());
    QStringList gone;
    for (const QStringList& watched : {watcher_->directories(), watcher_->files()})
        for (const QString& path : watched)
            if (!wantedSet.contains(path))
                gone << path;
    // Paths that stay wanted are left alone, so their watches have no gap.
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    // A file replaced by a rename is a new file: its old watch went with the old one.
    QStringList watchedNow = watcher_->directories() + watcher_->files();
    const QSet<QString> watchedSet(watchedNow.cbegin(), watchedNow.cend());
    QStringList added;
    for (const QString& path : wanted)
        if (!watchedSet.contains(path))
            added << path;
    if (!added.isEmpty())
        watcher_->addPaths(added);
}

void TGalleryWatch::Stop()
{
    // Notices already gathered are dropped too, so no report follows for the folder left behind.
    settle_.stop();
    changedFiles_.clear();
    foldersChanged_ = false;
    const QStringList watched = watcher_->directories() + watcher_->files();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
}

void TGalleryWatch::Report()
{
    if (foldersChanged_) {
        foldersChanged_ = false;
        emit FoldersChanged();
    }
    if (!changedFiles_.isEmpty()) {
        const QStringList files(changedFiles_.cbegin(), changedFiles_.cend());
        // Cleared before the signal, so that notices arriving while it is handled are kept for the
        // next report.
        changedFiles_.clear();
        emit FilesChanged(files);
    }
}
