#include "filewatch.h"

#include "layername.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ChecksumOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result();
}

}  // namespace

TSkinFileWatch::TSkinFileWatch(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TSkinFileWatch::Check);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TSkinFileWatch::Check);
}

void TSkinFileWatch::Note(const QString& path)
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    path_ = path;
    reported_ = State::AsNoted;
    exists_ = false;
    checksum_.clear();
    if (path_.isEmpty())
        return;
    exists_ = !twIdentityOfPath(LayerFileName(path_), identity_).Failed();
    if (exists_)
        checksum_ = ChecksumOf(path_);
    watcher_.addPath(QFileInfo(path_).absolutePath());
    Arm();
}

void TSkinFileWatch::Arm()
{
    // A file replaced by a rename is a new file: the watch on the old one ended with it.
    if (QFileInfo::exists(path_) && !watcher_.files().contains(path_))
        watcher_.addPath(path_);
}

bool TSkinFileWatch::SameBytesAsNoted(const twFileIdentity& now)
{
    if (exists_ && now == identity_)
        return true;
    return exists_ && now.Size == identity_.Size && ChecksumOf(path_) == checksum_;
}

bool TSkinFileWatch::ChangedSinceNoted()
{
    twFileIdentity now;
    // A file that is gone is written anew: nothing of another program's is lost.
    if (path_.isEmpty() || !exists_ || twIdentityOfPath(LayerFileName(path_), now).Failed())
        return false;
    return !SameBytesAsNoted(now);
}

void TSkinFileWatch::Check()
{
    if (path_.isEmpty())
        return;
    Arm();
    twFileIdentity now;
    const bool gone = twIdentityOfPath(LayerFileName(path_), now).Failed();
    if (!gone && SameBytesAsNoted(now)) {
        // Touched, or written with the same bytes: what the file is now is what was noted.
        identity_ = now;
        reported_ = State::AsNoted;
        return;
    }
    if (!exists_ && gone)
        return;
    const State state = gone ? State::Removed : State::Changed;
    if (state == reported_)
        return;
    reported_ = state;
    if (gone)
        emit RemovedFromDisk();
    else
        emit ChangedOnDisk();
}
