#include "gallery/galleryloader.h"

#include "layername.h"
#include "skinfolder.h"
#include "skinreport.h"
#include "skinimage.h"
#include "skinthumbnail.h"
#include "thumbnailcache.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Results wait this long to go to the window together: a folder of thousands of files then
// costs the view a few layouts a second, not one per file.
constexpr int BatchMilliseconds = 30;
constexpr int ThumbnailSide = int(TThumbnailSize::Large);
// The files listed first that come with their thumbnails: about the first screenful.
constexpr int FirstThumbnails = 24;

// The thread gives way to the rest of the system, the window's own thread included.
void LowerThisThread()
{
#ifdef Q_OS_LINUX
    thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        // Linux keeps a nice value per thread; the pool's priority alone means nothing to
        // its normal scheduler.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    }
#endif
}

TThumbnailSource SourceOf(const QString& path, const twFileIdentity& identity)
{
    TThumbnailSource source;
    source.Path = path;
    source.MTime = identity.ModifiedNs >= 0 ? identity.ModifiedNs / 1000000000
                                            : -((-identity.ModifiedNs + 999999999) / 1000000000);
    source.Size = identity.Size;
    return source;
}

TGalleryFacts FactsOf(const SkinFileReport& report)
{
    TGalleryFacts facts;
    facts.Verdict = report.Verdict();
    if (report.takenApart || report.ok()) {
        const twJDSkin& skin = *report.skin;
        facts.Name = QStringFromSkinText(skin.SkinName);
        facts.Author = QStringFromSkinText(skin.AuthorName);
        facts.Version = QStringFromSkinText(skin.SkinVersion);
        facts.Comments = QStringFromSkinText(skin.Comments);
        facts.ProgramId = skin.ProgramId;
    }
    return facts;
}

}  // namespace

TGalleryLoader::TGalleryLoader(TGalleryFactsCache* facts, QObject* parent) : QObject(parent), facts_(facts)
{
    qRegisterMetaType<TGalleryResult>();
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    pool_.setThreadPriority(QThread::LowPriority);
    pool_.setExpiryTimeout(2000);
}

TGalleryLoader::~TGalleryLoader()
{
    Restart();
    WaitForDone();
}

void TGalleryLoader::Restart()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++generation_;
    urgent_.clear();
    queued_.clear();
    urgentPaths_.clear();
    queuedPaths_.clear();
    batch_.clear();
}

void TGalleryLoader::List(const QString& folder, bool recursive)
{
    const quint64 generation = generation_.load();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++listing_;
    }
    // The verdicts kept of earlier looks are read beside the listing, off the window's
    // thread; a worker that needs them first waits for them.
    pool_.start([this] { facts_->Load(); });
    pool_.start([this, folder, recursive, generation] {
        LowerThisThread();
        // A walk through a large tree stops as soon as the gallery moves on.
        const TSkinFolderListing listing =
            ListSkinFolder(folder, recursive, [&] { return generation != generation_.load(); });
        const QString error = listing.Error.Failed() ? ReasonText(listing.Error) : QString();
        // Their reading starts here, while the window still lays out the list: in the order
        // listed, which is the order of names the view starts in, the first screenful with
        // their thumbnails. Listed is on its way before any worker can take one of them, so
        // that the window knows every file before any result of one comes.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (generation == generation_.load())
                for (const QString& path : listing.Files)
                    Queue(path, queued_.size() < std::size_t(FirstThumbnails));
            QMetaObject::invokeMethod(
                this,
                [this, generation, folder, listing, error] {
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        --listing_;
                    }
                    if (generation == generation_.load())
                        emit Listed(folder, listing.Files, listing.Unreadable, listing.Folders, error);
                    if (!Busy())
                        emit Idle();
                },
                Qt::QueuedConnection);
        }
        StartWorkers();
    });
}

void TGalleryLoader::Examine(const QStringList& paths)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const QString& path : paths)
            Queue(path, false);
    }
    StartWorkers();
}

void TGalleryLoader::Queue(const QString& path, bool thumbnail)
{
    if (queuedPaths_.contains(path))
        return;
    queuedPaths_.insert(path);
    queued_.push_back({path, thumbnail});
}

void TGalleryLoader::WantThumbnail(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (urgentPaths_.contains(path))
            return;
        urgentPaths_.insert(path);
        // Asked last, shown last: the newest request goes first.
        urgent_.push_front({path, true});
    }
    StartWorkers();
}

bool TGalleryLoader::Busy() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return listing_ > 0 || running_ > 0 || active_ > 0 || !urgent_.empty() || !queued_.empty() ||
           !batch_.isEmpty();
}

void TGalleryLoader::WaitForDone()
{
    pool_.waitForDone();
}

void TGalleryLoader::StartWorkers()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int wanted = std::min<int>(pool_.maxThreadCount(), int(urgent_.size() + queued_.size()));
    for (; running_ < wanted; ++running_)
        pool_.start([this] { Work(); });
}

bool TGalleryLoader::Take(TJob& job, quint64& generation)
{
    std::lock_guard<std::mutex> lock(mutex_);
    generation = generation_.load();
    if (!urgent_.empty()) {
        job = urgent_.front();
        urgent_.pop_front();
        urgentPaths_.remove(job.Path);
        // Done with the thumbnail, the file needs no examining of its own.
        if (queuedPaths_.remove(job.Path))
            queued_.erase(std::find_if(queued_.begin(), queued_.end(),
                                       [&](const TJob& queued) { return queued.Path == job.Path; }));
    } else if (!queued_.empty()) {
        job = queued_.front();
        queued_.pop_front();
        queuedPaths_.remove(job.Path);
    } else {
        --running_;
        return false;
    }
    ++active_;
    return true;
}

void TGalleryLoader::Work()
{
    LowerThisThread();
    TJob job;
    quint64 generation = 0;
    while (Take(job, generation)) {
        TGalleryResult result;
        if (generation == generation_.load())
            result = Run(job);
        // Only a thumbnail asked for travels to the window: the others of a folder being read
        // would wait in the window's queue by the hundred, 75 KB each, to be dropped there.
        if (!job.Thumbnail)
            result.Thumbnail = QImage();
        Deliver(generation, result);
    }
    // The last worker to stop may do so after the last batch went: the loader is idle now.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A batch still to go counts as work: its flush tells.
            if (!Busy())
                emit Idle();
        },
        Qt::QueuedConnection);
}

TGalleryResult TGalleryLoader::Run(const TJob& job)
{
    TGalleryResult result;
    result.Path = job.Path;
    result.WithThumbnail = job.Thumbnail;
    const twFileError looked = twIdentityOfPath(LayerFileName(job.Path), result.Identity);
    if (looked.Failed()) {
        result.Identity = {};
        result.Facts.Verdict.File = looked;
        return result;
    }
    facts_->Load();
    if (const std::optional<TGalleryFacts> known = facts_->Find(job.Path, result.Identity)) {
        result.Facts = *known;
        if (!job.Thumbnail || !known->Valid())
            return result;
        const TThumbnailSource source = SourceOf(job.Path, result.Identity);
        result.Thumbnail = ReadCachedThumbnail(source, TThumbnailSize::Large);
        // A valid skin with nothing to draw (a picture of no pixels) is marked as such.
        if (!result.Thumbnail.isNull() || ThumbnailFailed(source))
            return result;
    }
    // Only a read the file did not change under is kept: its identity, taken as it was
    // opened, must still be the file's after the read, or the bytes read may be another
    // version's than the one that identity names, or parts of two. Such a file is read
    // again; one that keeps changing is shown as last read, and nothing of it is cached.
    SkinFileReport report;
    bool steady = false;
    for (int tries = 0; tries < ReadTries && !steady; ++tries) {
        ++fullReads_;
        report = ReadSkinFileReport(job.Path);
        twFileIdentity after;
        steady = !report.read.opened() ||
                 (!twIdentityOfPath(LayerFileName(job.Path), after).Failed() &&
                  after == report.read.Facts.Identity);
    }
    if (report.read.Facts.Identity.Size >= 0)
        result.Identity = report.read.Facts.Identity;
    result.Facts = FactsOf(report);
    // A file that could not be opened now (in use, too many files open) is tried again
    // next time; only what a read said of the file's bytes is kept.
    const bool keep = steady && report.read.opened();
    if (keep)
        facts_->Put(job.Path, result.Identity, result.Facts);
    // A cache write that fails is said on standard error by the cache, which knows the
    // entry and the reason; the thumbnail is shown all the same, and drawn again next time.
    const TThumbnailSource source = SourceOf(job.Path, result.Identity);
    const twSkinPicture& picture = *report.skin->Picture;
    if (report.ok() && picture.Width() > 0 && picture.Height() > 0) {
        result.Thumbnail = MakeThumbnail(*report.skin, ThumbnailSide);
        if (keep) {
            WriteCachedThumbnail(source, TThumbnailSize::Large, result.Thumbnail);
            // File managers ask for normal/ at their default size: drawn from the picture
            // as the thumbnailer draws it, not from the large one, so that both agree.
            WriteCachedThumbnail(source, TThumbnailSize::Normal,
                                 MakeThumbnail(*report.skin, int(TThumbnailSize::Normal)));
        }
    } else if (keep) {
        WriteFailedThumbnail(source);
    }
    return result;
}

void TGalleryLoader::Deliver(quint64 generation, const TGalleryResult& result)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, result] {
            std::unique_lock<std::mutex> lock(mutex_);
            --active_;
            if (generation != generation_.load())
                return;
            batch_.push_back(result);
            if (!flushPlanned_) {
                flushPlanned_ = true;
                lock.unlock();
                // The first result after a quiet spell goes at once: the view waits for it.
                const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : BatchMilliseconds;
                QTimer::singleShot(int(std::max<qint64>(0, BatchMilliseconds - since)), this,
                                   &TGalleryLoader::Flush);
            }
        },
        Qt::QueuedConnection);
}

void TGalleryLoader::Flush()
{
    QVector<TGalleryResult> results;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        flushPlanned_ = false;
        results.swap(batch_);
    }
    sinceFlush_.start();
    if (!results.isEmpty())
        emit Examined(results);
    if (!Busy())
        emit Idle();
}
