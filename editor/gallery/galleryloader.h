// The gallery's work off the GUI thread: listing a folder, and reading each skin file for
// its verdict, texts and thumbnail. Workers, one fewer than the cores and at low priority,
// take the thumbnails the view shows first, then the other files in order. Starting anew
// (another folder) drops the work not begun and every result of the work before.
#pragma once

#include "fileio.h"
#include "gallery/galleryfacts.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVector>
#include <atomic>
#include <deque>
#include <mutex>

struct TGalleryResult {
    QString Path;
    twFileIdentity Identity;  // Size -1: the file could not be looked at
    TGalleryFacts Facts;
    // For the files asked for with a thumbnail, when they have one.
    QImage Thumbnail;
    bool WithThumbnail = false;  // asked for with its thumbnail
};

class TGalleryLoader : public QObject
{
    Q_OBJECT

public:
    explicit TGalleryLoader(TGalleryFactsCache* facts, QObject* parent = nullptr);

    // Reads of a file that changes while it is read: the last one is shown, and nothing of
    // it goes into the caches.
    static constexpr int ReadTries = 3;
    ~TGalleryLoader() override;

    // Drops all work and every result still to come; the next listing and reads are new.
    void Restart();
    // Lists the folder's skin files and examines each of them (as Examine); Listed follows.
    void List(const QString& folder, bool recursive);
    // Reads the files for their verdicts and texts (a cached verdict of a file as it is
    // spares the read), in order after the work already asked for.
    void Examine(const QStringList& paths);
    // The same for a file the view shows, ahead of everything else, with its thumbnail.
    void WantThumbnail(const QString& path);
    // Whether anything is queued or running.
    bool Busy() const;
    // Full reads made since the loader was made (the cache spares the rest).
    int FullReads() const { return fullReads_.load(); }
    // Waits for the work of this start to end (tests; the destructor).
    void WaitForDone();

signals:
    // `folders`: every folder read, to be watched.
    void Listed(const QString& folder, const QStringList& files, const QStringList& unreadable,
                const QStringList& folders, const QString& error);
    // Results come in batches, a few times a second while work goes on.
    void Examined(const QVector<TGalleryResult>& results);
    void Idle();

private:
    struct TJob {
        QString Path;
        bool Thumbnail = false;
    };
    // Puts the file at the end of the work, once; the caller holds mutex_.
    void Queue(const QString& path, bool thumbnail);
    void StartWorkers();
    void Work();
    bool Take(TJob& job, quint64& generation);
    TGalleryResult Run(const TJob& job);
    void Deliver(quint64 generation, const TGalleryResult& result);
    void Flush();

    TGalleryFactsCache* facts_;
    QThreadPool pool_;
    mutable std::mutex mutex_;
    std::deque<TJob> urgent_;
    std::deque<TJob> queued_;
    QSet<QString> queuedPaths_;   // in queued_
    QSet<QString> urgentPaths_;   // in urgent_
    int listing_ = 0;             // listings not delivered yet
    int running_ = 0;             // workers at work
    int active_ = 0;              // jobs taken and not delivered yet
    std::atomic<quint64> generation_{1};
    std::atomic<int> fullReads_{0};
    QVector<TGalleryResult> batch_;
    bool flushPlanned_ = false;
    QElapsedTimer sinceFlush_;  // since the last batch went
};

Q_DECLARE_METATYPE(TGalleryResult)
