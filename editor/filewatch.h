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
#pragma once

#include "fileio.h"
#include "fileresult.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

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

signals:
    // Another program wrote other bytes into the file, or put another file in its place,
    // or the file can no longer be read.
    void ChangedOnDisk();
    // The file was deleted or moved away.
    void RemovedFromDisk();
    // After one of the two above: the file is back with the bytes noted.
    void BackAsNoted();

private:
    enum class State { AsNoted, Changed, Removed };

    void Watch(const QString& path);
    void Check();
    void Arm();
    // What the file is now against what was noted; the same bytes under another identity
    // take that identity.
    State Look();

    QFileSystemWatcher watcher_;
    QString path_;
    bool exists_ = false;
    twFileIdentity identity_;
    QByteArray checksum_;  // empty: the bytes could not be read
    State reported_ = State::AsNoted;  // what was signalled last
};
