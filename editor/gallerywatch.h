// Keeps the gallery in step with its folder: files added, removed and renamed show in the
// folder's own changes; a file rewritten in place changes nothing in its folder, so every
// file listed is watched too. The system tells of changes: nothing is polled, and an idle
// gallery never wakes.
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

    // Watches exactly these folders and files from now on.
    void Watch(const QStringList& folders, const QStringList& files);
    void Stop();

signals:
    // A watched folder changed: list it again.
    void FoldersChanged();
    // Files that changed or went; a burst of writes comes as one call.
    void FilesChanged(const QStringList& paths);

private:
    void Report();

    QFileSystemWatcher* watcher_;
    QTimer settle_;
    bool foldersChanged_ = false;
    QSet<QString> changedFiles_;
};
