// Keeps the gallery in step with its folder: files added, removed and renamed show in the
// folder's own changes; a file rewritten in place changes nothing in its folder, so every
// file listed is watched too. The system tells of changes: nothing is polled, and an idle
// gallery never wakes, unless a watch could not be set: those are tried again now and
// then, and once one is set, what it would have told is looked at.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class TGalleryWatch : public QObject
{
    Q_OBJECT

public:
    explicit TGalleryWatch(QObject* parent = nullptr);

    // Files watched at most: each takes one of the user's inotify watches, which every
    // program of the user shares (8,192 on some systems). In a larger folder a file beyond
    // them rewritten in place shows once the folder itself changes.
    static constexpr int MaxFileWatches = 2000;
    // How often the watches that could not be set are tried again.
    static constexpr int RetryMilliseconds = 30000;

    // Watches exactly these folders and files from now on.
    void Watch(const QStringList& folders, const QStringList& files);
    void Stop();

    // Of the folders and files it should watch, those it could not: the system had no
    // watches left (see AddWatches in filewatch.h).
    int UnwatchedFolders() const;
    int UnwatchedFiles() const;
    void RetryEvery(int milliseconds) { retry_.setInterval(milliseconds); }

signals:
    // A watched folder changed: list it again.
    void FoldersChanged();
    // Files that changed or went; a burst of writes comes as one call.
    void FilesChanged(const QStringList& paths);
    // UnwatchedFolders or UnwatchedFiles changed.
    void FollowingChanged();

private:
    void Report();
    // Sets the watches of these paths; those that could not be set join unwatched_.
    void Add(const QStringList& paths);
    void Retry();

    QFileSystemWatcher* watcher_;
    QTimer settle_;
    bool foldersChanged_ = false;
    QSet<QString> changedFiles_;
    QSet<QString> folders_;    // the folders to watch
    QSet<QString> unwatched_;  // the folders and files that could not be watched
    QTimer retry_;
};
