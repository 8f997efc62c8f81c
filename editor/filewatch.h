// Watches the current skin file for changes by other programs. What the file was is noted
// when it is opened and after each save (device, inode, size, modification time, and a
// checksum of its bytes); the file and its folder are watched (no polling), and the watch
// on the file is armed again when another program replaces it by a rename, as most save.
// A change of the time alone, with the same bytes, is no change.
#pragma once

#include "fileio.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

class TSkinFileWatch : public QObject
{
    Q_OBJECT

public:
    explicit TSkinFileWatch(QObject* parent = nullptr);

    // Notes `path` as it is now and watches it; an empty path watches nothing.
    void Note(const QString& path);
    QString Path() const { return path_; }
    // The file holds other bytes than were noted (a file that is gone holds none).
    bool ChangedSinceNoted();

signals:
    // Another program wrote other bytes into the file, or put another file in its place.
    void ChangedOnDisk();
    // The file was deleted or moved away.
    void RemovedFromDisk();

private:
    void Check();
    void Arm();
    bool SameBytesAsNoted(const twFileIdentity& now);

    QFileSystemWatcher watcher_;
    QString path_;
    bool exists_ = false;
    twFileIdentity identity_;
    QByteArray checksum_;
    enum class State { AsNoted, Changed, Removed };
    State reported_ = State::AsNoted;  // what was signalled last
};
