// What the gallery knows of one skin file, and the small cache of it that spares a warm
// folder every full read: the reader's verdict and the texts, keyed by the file's identity,
// so that a file that changed in any way is read again.
#pragma once

#include "fileio.h"
#include "skinreport.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <cstdint>
#include <optional>

struct TGalleryFacts {
    // What peltwright-skin verify says of the file, put in words when it is shown.
    TSkinVerdict Verdict;
    QString Name;
    QString Author;
    QString Version;
    QString Comments;
    std::int32_t ProgramId = 0;

    bool Valid() const { return Verdict.ok(); }
};

class TGalleryFactsCache
{
public:
    // Kept in `file`; empty keeps nothing on disk.
    explicit TGalleryFactsCache(QString file);
    // $XDG_CACHE_HOME/peltwright/gallery-facts (or ~/.cache/...); empty when neither gives
    // an absolute folder.
    static QString DefaultFile();

    // What was known of the file at `path` when it had `identity`.
    std::optional<TGalleryFacts> Find(const QString& path, const twFileIdentity& identity) const;
    void Put(const QString& path, const twFileIdentity& identity, const TGalleryFacts& facts);

    // Reads the file once, on any thread (one that comes meanwhile waits for it); a missing,
    // foreign or damaged file is an empty cache.
    void Load();
    // Writes what changed since Load, keeping at most MaxEntries (those used last); a
    // failure only costs the next start its full reads. A save that fails is said on
    // standard error, once until one goes through again.
    void Save();

    static constexpr int MaxEntries = 20000;

private:
    struct TEntry {
        twFileIdentity Identity;
        TGalleryFacts Facts;
        std::uint64_t Used = 0;
    };
    QString file_;
    mutable QMutex mutex_;
    QHash<QString, TEntry> entries_;
    mutable std::uint64_t clock_ = 0;
    bool changed_ = false;
    bool loaded_ = false;
    bool saidFailure_ = false;

    void Failed(const twFileError& error);
};
