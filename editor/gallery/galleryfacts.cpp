/*
 * Keeps what was read from each skin file in a hash table by path and carries it between runs in
 * one binary file. Load puts the stored entries beneath those already in memory, Find answers only
 * when path and identity both match, and Put marks the table as changed so that Save has something
 * to write. Save replaces the file with what is in memory, so Load must come first or the stored
 * entries are lost. One mutex guards it all and stays held during disk work, so Find and Put wait
 * for a running Load or Save.
 */
#include "gallery/galleryfacts.h"

#include "fileresult.h"
#include "layername.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr quint32 Magic = 0x50574746;  // "PWGF"
// Raise this when the fields below or their order change: the stream holds no field names, so an
// old layout would be read into the wrong fields.
constexpr quint32 Format = 2;

QDataStream& operator<<(QDataStream& out, const twFileIdentity& identity)
{
    // Fixed widths keep the layout the same whatever types the struct uses; the reader below must
    // take the same five in the same order.
    return out << quint64(identity.Device) << quint64(identity.Inode) << qint64(identity.Size)
               << qint64(identity.ModifiedNs) << qint64(identity.ChangedNs);
}

QDataStream& operator>>(QDataStream& in, twFileIdentity& identity)
{
    quint64 device = 0, inode = 0;
    qint64 size = 0, modified = 0, changed = 0;
    in >> device >> inode >> size >> modified >> changed;
    identity = {device, inode, size, modified, changed};
    return in;
}

QDataStream& operator<<(QDataStream& out, const TGalleryFacts& facts)
{
    return out << facts.Verdict << facts.Name << facts.Author << facts.Version << facts.Comments
               << qint32(facts.ProgramId);
}

QDataStream& operator>>(QDataStream& in, TGalleryFacts& facts)
{
    qint32 program = 0;
    in >> facts.Verdict >> facts.Name >> facts.Author >> facts.Version >> facts.Comments >> program;
    facts.ProgramId = program;
    return in;
}

}  // namespace

TGalleryFactsCache::TGalleryFactsCache(QString file) : file_(std::move(file)) {}

QString TGalleryFactsCache::DefaultFile()
{
    // A relative or unset value is passed over: with HOME=/home/u the folder becomes
    // /home/u/.cache.
    QString folder = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(folder)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home))
            return {};
        folder = home + QStringLiteral("/.cache");
    }
    return folder + QStringLiteral("/peltwright/gallery-facts");
}

std::optional<TGalleryFacts> TGalleryFactsCache::Find(const QString& path, const twFileIdentity& identity) const
{
    QMutexLocker lock(&mutex_);
    const auto found = entries_.find(path);
    if (found == entries_.end() || found->Identity != identity || identity.Size < 0)
        return std::nullopt;
    // A hit renews the entry's rank but leaves changed_ alone, so lookups by themselves never
    // cause a write.
    const_cast<TEntry&>(*found).Used = ++clock_;
    return found->Facts;
}

void TGalleryFactsCache::Put(const QString& path, const twFileIdentity& identity, const TGalleryFacts& facts)
{
    if (identity.Size < 0)
        return;
    QMutexLocker lock(&mutex_);
    entries_.insert(path, {identity, facts, ++clock_});
    changed_ = true;
}

void TGalleryFactsCache::Load()
{
    QMutexLocker lock(&mutex_);
    if (loaded_ || file_.isEmpty())
        return;
    // Set before reading, so a file that fails to load is not tried again.
    loaded_ = true;
    // A cache of a few thousand entries is well under this; anything larger is not ours.
    std::string bytes;
    if (twReadWholeFile(LayerFileName(file_), 64 * 1024 * 1024, bytes).Failed())
        return;
    // This shares the memory of `bytes` without copying, so `bytes` must outlive the stream.
    const QByteArray held = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(held);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0, count = 0;
    QString version;
    in >> magic >> format >> version >> count;
    // Another version may judge files otherwise: its verdicts are not ours.
    if (magic != Magic || format != Format || version != QCoreApplication::applicationVersion() ||
        count > quint32(MaxEntries))
        return;
    QHash<QString, TEntry> read;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString path;
        TEntry entry;
        in >> path >> entry.Identity >> entry.Facts;
        // The order of use is not stored. The clock's first value is 1, so loaded entries rank
        // below any used in this run.
        entry.Used = 0;
        read.insert(path, entry);
    }
    // One bad entry discards the whole file and leaves entries_ as it was.
    if (in.status() != QDataStream::Ok)
        return;
    // Entries put before the file was read are newer than its own.
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        read.insert(it.key(), it.value());
    entries_ = std::move(read);
}

void TGalleryFactsCache::Save()
{
    QMutexLocker lock(&mutex_);
    if (!changed_ || file_.isEmpty())
        return;
    std::vector<std::pair<std::uint64_t, QString>> byUse;
    byUse.reserve(std::size_t(entries_.size()));
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        byUse.emplace_back(it->Used, it.key());
    if (byUse.size() > std::size_t(MaxEntries)) {
        // Moves the MaxEntries highest Used values to the front without sorting the rest: of 20003
        // entries, the three used longest ago end up behind and are removed.
        std::nth_element(byUse.begin(), byUse.begin() + MaxEntries, byUse.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto it = byUse.begin() + MaxEntries; it != byUse.end(); ++it)
            entries_.remove(it->second);
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_6_4);
        // Load checks these in this order; the count is taken after trimming, so it stays within
        // the limit Load accepts.
        out << Magic << Format << QCoreApplication::applicationVersion() << quint32(entries_.size());
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            out << it.key() << it->Identity << it->Facts;
        if (out.status() != QDataStream::Ok) {
            Failed({twFileProblem::OutOfMemory});
            return;
        }
    }
    // Written whole and renamed into place, never in place (there is no journal for it);
    // it names the user's files and holds their texts, so only the user may read it.
    const std::string path = LayerFileName(file_);
    twFileError error = twMakeFolders(LayerFileName(QFileInfo(file_).path()), 0777);
    if (!error.Failed())
        error = twWriteWholeFile(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), 0600);
    if (error.Failed()) {
        // changed_ stays set, so the next Save tries again.
        Failed(error);
        return;
    }
    changed_ = false;
    saidFailure_ = false;
}

// Called by Save with the mutex held; locking it here would deadlock.
void TGalleryFactsCache::Failed(const twFileError& error)
{
    // Once: the next saves most likely fail the same way.
    if (saidFailure_)
        return;
    saidFailure_ = true;
    qWarning().noquote() << QCoreApplication::translate("TGalleryFactsCache", "%1: cannot be written: %2")
                                .arg(ShownFileName(QDir::toNativeSeparators(file_)), ReasonText(error));
}
