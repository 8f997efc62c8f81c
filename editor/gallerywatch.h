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
