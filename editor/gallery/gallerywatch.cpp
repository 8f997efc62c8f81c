/*
 * Turns the watcher's raw signals into two settled reports, one for folders and one for files, and
 * keeps account of the paths the system refused to watch. Changes gather in a flag and a set until
 * a quiet interval has passed, then Report hands them on. Watch and Retry both set watches through
 * Add, which keeps the refused paths and runs the retry timer only while there are some.
 */
#include "gallery/gallerywatch.h"

#include "watch/filewatch.h"

namespace {

// A save is several writes; its file is read again once they have settled.
constexpr int SettleMilliseconds = 150;

}  // namespace

TGalleryWatch::TGalleryWatch(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this))
{
    // Each change starts this timer over, so writes at 0, 100 and 200 ms give one report at about
    // 350 ms.
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &TGalleryWatch::Report);
    retry_.setInterval(RetryMilliseconds);
    connect(&retry_, &QTimer::timeout, this, &TGalleryWatch::Retry);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        foldersChanged_ = true;
        settle_.start();
    });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        changedFiles_.insert(path);
        settle_.start();
    });
}

void TGalleryWatch::Watch(const QStringList& folders, const QStringList& files)
{
    // Counted before folders_ and unwatched_ change, since both counts are worked out from them;
    // the comparison at the end needs the old values.
    const int folders0 = UnwatchedFolders();
    const int files0 = UnwatchedFiles();
    const QStringList wanted = folders + files;
    const QSet<QString> wantedSet(wanted.cbegin(), wanted.cend());
    QStringList gone;
    for (const QStringList& watched : {watcher_->directories(), watcher_->files()})
        for (const QString& path : watched)
            if (!wantedSet.contains(path))
                gone << path;
    // Removed before the new ones are added, so that the watches given up are free for them.
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    folders_ = QSet<QString>(folders.cbegin(), folders.cend());
    // A file replaced by a rename is a new file: its old watch went with the old one.
    QStringList watchedNow = watcher_->directories() + watcher_->files();
    const QSet<QString> watchedSet(watchedNow.cbegin(), watchedNow.cend());
    QStringList added;
    for (const QString& path : wanted)
        if (!watchedSet.contains(path))
            added << path;
    // What could not be watched before is tried again with the rest.
    unwatched_.clear();
    // Called even with nothing to add: with unwatched_ now empty, this is what stops the retry
    // timer.
    Add(added);
    if (UnwatchedFolders() != folders0 || UnwatchedFiles() != files0)
        emit FollowingChanged();
}

void TGalleryWatch::Add(const QStringList& paths)
{
    const QStringList refused = AddWatches(*watcher_, paths);
    unwatched_.unite(QSet<QString>(refused.cbegin(), refused.cend()));
    if (unwatched_.isEmpty())
        retry_.stop();
    else if (!retry_.isActive())
        retry_.start();
}

void TGalleryWatch::Retry()
{
    const QStringList again(unwatched_.cbegin(), unwatched_.cend());
    const int folders0 = UnwatchedFolders();
    const int files0 = UnwatchedFiles();
    unwatched_.clear();
    Add(again);
    // What the watches now set would have told meanwhile: the folders are listed again,
    // the files read again.
    bool folderWatched = false;
    QStringList filesWatched;
    for (const QString& path : again) {
        // Refused again by Add, so there is nothing new to look at yet.
        if (unwatched_.contains(path))
            continue;
        if (folders_.contains(path))
            folderWatched = true;
        else
            filesWatched << path;
    }
    if (UnwatchedFolders() != folders0 || UnwatchedFiles() != files0)
        emit FollowingChanged();
    if (folderWatched)
        emit FoldersChanged();
    if (!filesWatched.isEmpty())
        emit FilesChanged(filesWatched);
}

int TGalleryWatch::UnwatchedFolders() const
{
    int count = 0;
    for (const QString& path : unwatched_)
        count += folders_.contains(path) ? 1 : 0;
    return count;
}

int TGalleryWatch::UnwatchedFiles() const
{
    // Whatever is not in folders_ counts as a file: 5 refused paths with 1 folder among them give
    // 4.
    return int(unwatched_.size()) - UnwatchedFolders();
}

void TGalleryWatch::Stop()
{
    settle_.stop();
    retry_.stop();
    changedFiles_.clear();
    foldersChanged_ = false;
    const QStringList watched = watcher_->directories() + watcher_->files();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    folders_.clear();
    // Noted before the clearing but told after it, so that a listener asking for the counts gets
    // zero.
    const bool told = !unwatched_.isEmpty();
    unwatched_.clear();
    if (told)
        emit FollowingChanged();
}

void TGalleryWatch::Report()
{
    if (foldersChanged_) {
        // Cleared before the signal, so that a change noted while a listener runs is kept for the
        // next report.
        foldersChanged_ = false;
        emit FoldersChanged();
    }
    if (!changedFiles_.isEmpty()) {
        const QStringList files(changedFiles_.cbegin(), changedFiles_.cend());
        changedFiles_.clear();
        emit FilesChanged(files);
    }
}
