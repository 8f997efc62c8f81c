// Watches the current skin file for changes by other programs. What the file was is noted
// when it is opened and after each save (its identity: device, inode, size, modification
// and status change times; and a SHA-256 of its bytes); the file and its folder are
// watched (no polling), and the watch on the file is armed again when another program
// replaces it by a rename, as most save.
//
// A file whose identity is as noted is unchanged, and is not read. Any other identity has
// its bytes compared: the same bytes are no change (a touch, a change of mode, the same
// bytes written again), and the identity noted becomes the new one. A change with its
// modification time put back still moves the status change time, which no program can
// set, and is seen (not on Windows, which tells no such time). A file whose bytes cannot
// be read counts as changed: nothing says they are the same.
//
// A watch the system cannot give (it has a limit on them for each user, which every
// program of the user shares) is said, and tried again now and then; once it is set, the
// file is looked at, for what changed meanwhile.
#pragma once

#include "fileio.h"
#include "fileresult.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

// Puts paths under a watcher as QFileSystemWatcher::addPaths does, and gives those of them
// that could not be watched although they are there and may be read: the system had no
// watch left for them (a path that is gone, or that this user may not read, cannot be
// watched either, and is left out).
QStringList AddWatches(QFileSystemWatcher& watcher, const QStringList& paths);
// For tests: what AddWatches calls in place of QFileSystemWatcher::addPaths (it gives the
// paths not added); empty puts that back.
using TAddWatchesHook = std::function<QStringList(QFileSystemWatcher&, const QStringList&)>;
void SetAddWatchesHook(TAddWatchesHook hook);

class TSkinFileWatch : public QObject
{
    Q_OBJECT

public:
    explicit TSkinFileWatch(QObject* parent = nullptr);

    // Notes `path` as it is now, reading it whole, and watches it; an empty path watches
    // nothing.
    void Note(const QString& path);
    // Notes `path` as what `facts` say it was when it was read or written (without reading
    // it), watches it, and compares it with them at once: a file that differs already is
    // reported before this returns. Facts that are not Known() are read as Note(path) does.
    void Note(const QString& path, const TFileFacts& facts);
    QString Path() const { return path_; }
    // The file as the watch knows it: as noted, or as it was last found with the same
    // bytes; not known when nothing was noted, the file was not there, or it could not be
    // read.
    TFileFacts Noted() const;
    // The file holds other bytes than were noted, or bytes that cannot be read (a file
    // that is gone holds none: it is written anew).
    bool ChangedSinceNoted();
    // Whether the file and its folder are watched as they should be.
    bool Following() const { return following_; }
    // How often a watch that could not be set is tried again.
    void RetryEvery(int milliseconds) { retry_.setInterval(milliseconds); }
    static constexpr int RetryMilliseconds = 30000;

signals:
    // Another program wrote other bytes into the file, or put another file in its place,
    // or the file can no longer be read.
    void ChangedOnDisk();
    // The file was deleted or moved away.
    void RemovedFromDisk();
    // After one of the two above: the file is back with the bytes noted.
    void BackAsNoted();
    // A watch on the file or on its folder could not be set: changes by other programs go
    // unseen until FollowingAgain. Once for each such spell.
    void CannotFollow();
    // Every watch is set again; the file is looked at right after, for what changed
    // meanwhile.
    void FollowingAgain();

private:
    enum class State { AsNoted, Changed, Removed };

    void Watch(const QString& path);
    void Check();
    // Watches the folder and the file where they are not watched yet.
    void Arm();
    void Follow(bool following);
    // What the file is now against what was noted; the same bytes under another identity
    // take that identity.
    State Look();

    QFileSystemWatcher watcher_;
    QString path_;
    bool exists_ = false;
    twFileIdentity identity_;
    QByteArray checksum_;  // empty: the bytes could not be read
    State reported_ = State::AsNoted;  // what was signalled last
    bool following_ = true;
    QTimer retry_;
};
