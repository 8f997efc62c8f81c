#include "watch/filewatch.h"

#include "layername.h"
#include "skinfile.h"

#include <QFileInfo>

namespace {

TAddWatchesHook& AddWatchesHook()
{
    static TAddWatchesHook hook;
    return hook;
}

}  // namespace

void SetAddWatchesHook(TAddWatchesHook hook)
{
    AddWatchesHook() = std::move(hook);
}

QStringList AddWatches(QFileSystemWatcher& watcher, const QStringList& paths)
{
    if (paths.isEmpty())
        return {};
    const QStringList refused = AddWatchesHook() ? AddWatchesHook()(watcher, paths) : watcher.addPaths(paths);
    QStringList unwatched;
    for (const QString& path : refused) {
        twFileIdentity there;
        if (!twIdentityOfPath(LayerFileName(path), there).Failed() && QFileInfo(path).isReadable())
            unwatched << path;
    }
    return unwatched;
}

TSkinFileWatch::TSkinFileWatch(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TSkinFileWatch::Check);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TSkinFileWatch::Check);
    retry_.setInterval(RetryMilliseconds);
    // Once every watch is set, the file is looked at: a change made meanwhile was told by
    // none.
    connect(&retry_, &QTimer::timeout, this, [this] {
        Arm();
        if (following_)
            Check();
    });
}

void TSkinFileWatch::Watch(const QString& path)
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    path_ = path;
    reported_ = State::AsNoted;
    exists_ = false;
    identity_ = twFileIdentity();
    checksum_.clear();
    // Another file: what was said of the last one's watches is over.
    following_ = true;
    retry_.stop();
    if (path_.isEmpty())
        return;
    Arm();
}

void TSkinFileWatch::Note(const QString& path)
{
    Watch(path);
    if (path_.isEmpty())
        return;
    exists_ = !twIdentityOfPath(LayerFileName(path_), identity_).Failed();
    if (!exists_)
        return;
    // The identity of the file the bytes were read from, when they could be read.
    const TFileFacts read = ReadFileFacts(path_);
    if (read.Known()) {
        identity_ = read.Identity;
        checksum_ = read.Checksum;
    }
}

void TSkinFileWatch::Note(const QString& path, const TFileFacts& facts)
{
    if (!facts.Known()) {
        Note(path);
        return;
    }
    Watch(path);
    if (path_.isEmpty())
        return;
    exists_ = true;
    identity_ = facts.Identity;
    checksum_ = facts.Checksum;
    Check();
}

TFileFacts TSkinFileWatch::Noted() const
{
    TFileFacts facts;
    if (exists_ && !checksum_.isEmpty()) {
        facts.Identity = identity_;
        facts.Checksum = checksum_;
    }
    return facts;
}

void TSkinFileWatch::Arm()
{
    bool unwatched = false;
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_.directories().contains(folder))
        unwatched = !AddWatches(watcher_, {folder}).isEmpty();
    // A file replaced by a rename is a new file: the watch on the old one ended with it. A
    // file this user may not read cannot be watched itself; its folder still is.
    const QFileInfo file(path_);
    if (file.exists() && file.isReadable() && !watcher_.files().contains(path_))
        unwatched = !AddWatches(watcher_, {path_}).isEmpty() || unwatched;
    Follow(!unwatched);
}

void TSkinFileWatch::Follow(bool following)
{
    if (following)
        retry_.stop();
    else if (!retry_.isActive())
        retry_.start();
    if (following == following_)
        return;
    following_ = following;
    if (following)
        emit FollowingAgain();
    else
        emit CannotFollow();
}

TSkinFileWatch::State TSkinFileWatch::Look()
{
    twFileIdentity now;
    if (twIdentityOfPath(LayerFileName(path_), now).Failed())
        return exists_ ? State::Removed : State::AsNoted;
    if (!exists_)
        return State::Changed;
    if (now == identity_)
        return State::AsNoted;
    if (checksum_.isEmpty() || now.Size != identity_.Size)
        return State::Changed;
    const TFileFacts read = ReadFileFacts(path_);
    if (!read.Known() || read.Checksum != checksum_)
        return State::Changed;
    // Touched, or written with the same bytes: what the file is now is what was noted.
    identity_ = read.Identity;
    return State::AsNoted;
}

bool TSkinFileWatch::ChangedSinceNoted()
{
    // A file that is gone is written anew: nothing of another program's is lost.
    return !path_.isEmpty() && Look() == State::Changed;
}

void TSkinFileWatch::Check()
{
    if (path_.isEmpty())
        return;
    Arm();
    const State state = Look();
    if (state == reported_)
        return;
    reported_ = state;
    switch (state) {
    case State::AsNoted:
        emit BackAsNoted();
        break;
    case State::Changed:
        emit ChangedOnDisk();
        break;
    case State::Removed:
        emit RemovedFromDisk();
        break;
    }
}
