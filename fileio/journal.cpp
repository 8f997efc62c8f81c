// The journal of writes in place, the same on every system: the proof that an entry may be
// applied to a file, finishing, setting aside and the calls of `peltwright-skin journal`,
// over the entry's format (journalentry.cpp). Only the primitives of fileio_os.h touch the
// system.
#include "fileio.h"
#include "fileio_os.h"
#include "fileio_p.h"
#include "journalentry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

using namespace twjournal;

namespace {

// What a file holds, against an entry: all its old bytes, all its new bytes, what a run of
// its write cut short leaves (some pieces old, some new, zeros past the old end, at one of
// the lengths the write passes through), or something else. `newBytes` null: only Old or
// Other can be told.
enum class twFileHolds { Old, New, CutShort, Other };

bool AllZero(const char* data, std::uint64_t size)
{
    for (std::uint64_t i = 0; i < size; ++i)
        if (data[i] != 0)
            return false;
    return true;
}

twFileHolds twWhatTheFileHolds(const twEntryHeader& header, const char* newBytes, const std::string& file)
{
    const std::uint64_t size = file.size();
    const std::vector<twEntryPiece> pieces = twEntryPieces(header.oldSize, header.newSize, header.block);
    const auto oldPiece = [&](std::size_t i) {
        const twEntryPiece& piece = pieces[i];
        return piece.end <= header.oldSize && piece.end <= size && i < header.oldSums.size() &&
               Checksum(file.data() + piece.begin, piece.end - piece.begin) == header.oldSums[i];
    };
    bool allOld = size == header.oldSize;
    for (std::size_t i = 0; allOld && i < pieces.size() && pieces[i].end <= size; ++i)
        allOld = oldPiece(i);
    if (allOld)
        return twFileHolds::Old;
    if (!newBytes)
        return twFileHolds::Other;
    if (size == header.newSize && std::memcmp(file.data(), newBytes, static_cast<std::size_t>(size)) == 0)
        return twFileHolds::New;
    // The lengths a write in place passes through: the old one; while it writes past the
    // old end, any up to the new one (a kill ends it after a whole page, a power cut keeps
    // what the file system had noted); the new one once it is cut short.
    const bool longer = header.newSize > header.oldSize && size >= header.oldSize && size <= header.newSize;
    if (size != header.oldSize && size != header.newSize && !longer)
        return twFileHolds::Other;
    for (std::size_t i = 0; i < pieces.size() && pieces[i].begin < size; ++i) {
        const twEntryPiece& piece = pieces[i];
        const char* here = file.data() + piece.begin;
        // The last piece may be there in part, past the old end only.
        const std::uint64_t length = std::min<std::uint64_t>(piece.end, size) - piece.begin;
        const bool isNew = piece.end <= header.newSize && std::memcmp(here, newBytes + piece.begin, length) == 0;
        // A block past the old end that the file was extended over before it was written.
        const bool isHole = piece.begin >= header.oldSize && AllZero(here, length);
        if (!isNew && !isHole && !oldPiece(i))
            return twFileHolds::Other;
    }
    return twFileHolds::CutShort;
}

struct PendingEntry
{
    std::string name;
    twos::Handle handle = twNoFileHandle;
    twEntryState state = twEntryState::Damaged;
    twEntryHeader header;
    std::string bytes;
    std::int64_t writtenNs = 0;  // when the entry was last written to
    bool ours = false;  // locked by this start
};

class Finisher
{
public:
    // `through`: the name of the one file whose entries are finished, which may be another
    // name of the file than the entries give.
    Finisher(std::string folder, std::string through = std::string())
        : folder_(std::move(folder)), through_(std::move(through))
    {
    }
    ~Finisher()
    {
        for (PendingEntry& entry : entries_)
            if (entry.handle != twNoFileHandle)
                twos::Close(entry.handle);
    }
    Finisher(const Finisher&) = delete;
    Finisher& operator=(const Finisher&) = delete;

    // Takes every entry that no live writer holds; with `only`, those of that file alone,
    // and empty ones of any file. Nothing in a folder that is not this user's alone.
    void Take(const twFileIdentity* only)
    {
        std::string untrusted;
        if (const twFileError own = twCheckJournal(untrusted, folder_); own.Failed()) {
            ReportUntrusted(untrusted, own);
            return;
        }
        std::vector<std::string> names;
        if (!twos::FilesIn(folder_, EntrySuffix, names)) {
            twInterruptedWrite outcome;
            outcome.What = twInterruptedWrite::Outcome::NotFinished;
            outcome.Entry = twos::ReportedName(folder_);
            outcome.Error = twErrorFromSystem(twos::LastError());
            Report(outcome);
            return;
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            PendingEntry entry;
            entry.name = name;
            entry.handle = twos::OpenToWrite(Path(name), true);
            if (entry.handle == twNoFileHandle) {
                if (!twos::Missing(twos::LastError()))
                    Report(NotFinished(entry, twErrorFromSystem(twos::LastError())));
                continue;
            }
            if (const twFileError own = twCheckOwnFile(entry.handle); own.Failed()) {
                ReportUntrusted(Path(name), own);
                twos::Close(entry.handle);
                continue;
            }
            // A live writer holds its entry (and its file); one another start took is gone,
            // or was moved aside by it.
            entry.ours = twos::TryLock(entry.handle) && StillHere(entry);
            twFileIdentity identity;
            bool regular = false;
            const bool known = twos::Identity(entry.handle, identity, regular);
            entry.writtenNs = identity.ModifiedNs;
            // Its writer was ended before it wrote a byte of it: whoever comes next removes it.
            if (known && identity.Size == 0) {
                if (entry.ours)
                    Drop(entry);
                else
                    twos::Close(entry.handle);
                continue;
            }
            // For one file, only its entries are read whole.
            twEntryHeader header;
            if (only && (!ReadHeader(entry.handle, header) || header.device != only->Device ||
                         header.inode != only->Inode)) {
                twos::Close(entry.handle);
                continue;
            }
            const bool tooLarge = known && identity.Size > LargestEntry;
            if (!twReadWhole(entry.handle, LargestEntry, entry.bytes)) {
                // Larger than any writer makes: not an entry of this program's. Any other
                // failure may pass: the entry stays for a later start.
                if (entry.ours && tooLarge)
                    SetAside(entry, twSetAsideReason::Damaged);
                else if (entry.ours)
                    Report(NotFinished(entry, twErrorFromSystem(twos::LastError())));
                twos::Close(entry.handle);
                continue;
            }
            entry.state = twDecodeEntry(entry.bytes, entry.header);
            entries_.push_back(std::move(entry));
        }
    }

    void FinishAll()
    {
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<PendingEntry*>> files;
        for (PendingEntry& entry : entries_) {
            if (entry.state == twEntryState::Empty) {
                if (entry.ours)
                    Drop(entry);
            } else if (entry.header.headerSize == 0) {
                if (entry.ours)
                    SetAside(entry, twSetAsideReason::Damaged);
            } else {
                files[{entry.header.device, entry.header.inode}].push_back(&entry);
            }
        }
        for (auto& [file, entries] : files) {
            // Newest first: only the newest write that began can be proven.
            std::sort(entries.begin(), entries.end(), [](const PendingEntry* a, const PendingEntry* b) {
                return a->header.sequence != b->header.sequence ? a->header.sequence > b->header.sequence
                                                                : a->name > b->name;
            });
            // A writer of this file is alive: all of them later.
            if (std::all_of(entries.begin(), entries.end(), [](const PendingEntry* e) { return e->ours; }))
                FinishFile(entries);
        }
    }

    std::vector<twInterruptedWrite> Outcomes() { return std::move(outcomes_); }

private:
    std::string Path(const std::string& name) const { return twos::Join(folder_, name); }

    // The open entry is still the file its name gives.
    bool StillHere(const PendingEntry& entry) const
    {
        twFileIdentity open, named;
        bool regular = false;
        return twos::StillNamed(entry.handle) && twos::Identity(entry.handle, open, regular) &&
               twos::LookAt(Path(entry.name), named, regular) && open.Device == named.Device &&
               open.Inode == named.Inode;
    }

    void Report(twInterruptedWrite outcome) { outcomes_.push_back(std::move(outcome)); }

    void ReportUntrusted(const std::string& what, const twFileError& error)
    {
        twInterruptedWrite outcome;
        outcome.What = twInterruptedWrite::Outcome::Untrusted;
        outcome.Entry = twos::ReportedName(what);
        outcome.Error = error;
        Report(outcome);
    }

    twInterruptedWrite NotFinished(const PendingEntry& entry, const twFileError& error) const
    {
        twInterruptedWrite outcome;
        outcome.What = twInterruptedWrite::Outcome::NotFinished;
        outcome.Path = entry.header.path;
        outcome.Entry = twos::ReportedName(Path(entry.name));
        outcome.Error = error;
        return outcome;
    }

    // An entry that cannot be removed is met again by the next start, which finds its file
    // as this one left it and drops it again.
    void Drop(PendingEntry& entry)
    {
        twos::Remove(Path(entry.name));
        twos::Close(entry.handle);
        entry.handle = twNoFileHandle;
    }

    // Moved, not removed: its new bytes stay where the user can take them. `error`: what
    // went wrong besides, as when another program wrote the file while it was finished.
    void SetAside(PendingEntry& entry, twSetAsideReason reason, const twFileError& error = {})
    {
        std::string to;
        twFileError failure;
        if (!MoveAside(folder_, entry.name, reason, to, failure)) {
            Report(NotFinished(entry, failure));
            return;
        }
        twInterruptedWrite outcome = NotFinished(entry, error);
        outcome.What = twInterruptedWrite::Outcome::SetAside;
        outcome.Entry = twos::ReportedName(to);
        outcome.SetAsideAs = twos::ReportedName(to);
        outcome.Reason = reason;
        Report(outcome);
    }

    void SetAsideAll(const std::vector<PendingEntry*>& entries, twSetAsideReason reason)
    {
        for (PendingEntry* entry : entries)
            SetAside(*entry, reason);
    }

    void NotFinishedAll(const std::vector<PendingEntry*>& entries, int error)
    {
        for (PendingEntry* entry : entries)
            Report(NotFinished(*entry, twErrorFromSystem(error)));
    }

    // A regular file with the number the entry was written for.
    static bool IsTheFile(const twFileIdentity& identity, bool regular, const twEntryHeader& header)
    {
        return regular && identity.Device == header.device && identity.Inode == header.inode;
    }

    void FinishFile(const std::vector<PendingEntry*>& entries)
    {
        const twEntryHeader& newest = entries.front()->header;
        // The file by the name its entry gives, or, where that name is gone or another
        // file's, by the name it is written through now.
        twFileIdentity identity;
        bool regular = false;
        std::string path = newest.path;
        if (!through_.empty() && (!twos::LookAt(path, identity, regular) || !IsTheFile(identity, regular, newest)))
            path = through_;
        if (!twos::LookAt(path, identity, regular)) {
            const int error = twos::LastError();
            if (twos::Missing(error))
                SetAsideAll(entries, twSetAsideReason::FileGone);
            else
                NotFinishedAll(entries, error);
            return;
        }
        if (!IsTheFile(identity, regular, newest)) {
            SetAsideAll(entries, twSetAsideReason::FileReplaced);
            return;
        }
        const twos::Handle file = twos::OpenToWrite(path, false);
        if (file == twNoFileHandle) {
            // Open in another program that shares no writing (Windows): later, as for a lock.
            const int error = twos::LastError();
            if (!twos::Locked(error))
                NotFinishedAll(entries, error);
            return;
        }
        // From before the file is read to after it is written: what other programs do to it.
        const twos::Handle watch = twos::Watch(path);
        FinishOpenFile(file, watch, path, entries);
        twos::Unwatch(watch);
        twos::Close(file);
    }

    void FinishOpenFile(twos::Handle file, twos::Handle watch, const std::string& path,
                        const std::vector<PendingEntry*>& entries)
    {
        const twEntryHeader& newest = entries.front()->header;
        // Another program may be writing it: later.
        if (!twos::TryLock(file) && twos::Locked(twos::LastError()))
            return;
        twFileIdentity identity;
        bool regular = false;
        if (!twos::Identity(file, identity, regular)) {
            NotFinishedAll(entries, twos::LastError());
            return;
        }
        if (!IsTheFile(identity, regular, newest)) {
            SetAsideAll(entries, twSetAsideReason::FileReplaced);
            return;
        }
        std::string bytes;
        const std::uint64_t limit = std::max(newest.oldSize, newest.newSize);
        const bool longer = identity.Size > static_cast<std::int64_t>(limit);
        if (!longer && !twReadWhole(file, static_cast<std::int64_t>(limit), bytes)) {
            NotFinishedAll(entries, twos::LastError() ? twos::LastError() : twos::ErrorInputOutput);
            return;
        }
        // Changed since the entry was written (on Windows, which tells no change time, written).
        const std::int64_t changedNs = std::max(identity.ChangedNs, identity.ModifiedNs);
        bool decided = false;
        for (PendingEntry* entry : entries) {
            if (decided) {
                SetAside(*entry, twSetAsideReason::Superseded);
                continue;
            }
            const bool whole = entry->state == twEntryState::Whole;
            const twFileHolds holds =
                longer ? twFileHolds::Other
                       : twWhatTheFileHolds(entry->header, whole ? entry->bytes.data() + entry->header.headerSize : nullptr,
                                            bytes);
            if (holds == twFileHolds::Old) {
                // A write that never touched the file. Cut short before its entry was whole,
                // it never began: an older one may still be proven. A whole entry was a
                // save under way from this file as it is: nothing older may be applied, and
                // its new bytes, which nothing else holds, are kept.
                if (entry->state == twEntryState::CutShort) {
                    Drop(*entry);
                    continue;
                }
                decided = true;
                if (entry->state == twEntryState::Damaged)
                    SetAside(*entry, twSetAsideReason::Damaged);
                else
                    SetAside(*entry, changedNs > entry->writtenNs ? twSetAsideReason::OldBytesAgain
                                                                  : twSetAsideReason::NeverTouched);
                continue;
            }
            decided = true;
            // Without all its new bytes intact, an entry proves nothing and finishes nothing.
            if (entry->state != twEntryState::Whole) {
                SetAside(*entry, twSetAsideReason::Damaged);
            } else if (holds == twFileHolds::New) {
                Drop(*entry);
            } else if (holds == twFileHolds::CutShort) {
                Apply(file, watch, path, identity, *entry);
            } else {
                SetAside(*entry, twSetAsideReason::FileChanged);
            }
        }
    }

    void Apply(twos::Handle file, twos::Handle watch, const std::string& path, const twFileIdentity& read,
               PendingEntry& entry)
    {
        // The last look before the first byte: the file as it was read and proven, under
        // its name still. Otherwise a later start proves it anew.
        twFileIdentity now, named;
        bool regular = false;
        if (twos::ChangesSeen(watch).Any() || !twos::Identity(file, now, regular) || now != read ||
            !twos::LookAt(path, named, regular) || named.Device != now.Device || named.Inode != now.Inode) {
            Report(NotFinished(entry, {twFileProblem::ChangedSinceRead}));
            return;
        }
        const auto size = static_cast<std::int64_t>(entry.header.newSize);
        if (!twWriteAllAt(file, entry.bytes.data() + entry.header.headerSize, size, 0) ||
            !twos::Truncate(file, size) || !twos::Sync(file)) {
            Report(NotFinished(entry, twErrorFromSystem(twos::LastError())));
            return;
        }
        // Its own writes and truncation aside, a close after writing, a rename or a removal
        // was another program's (as a writer in place tells them): the file may hold a mix
        // of the two, and the entry is kept for the user.
        const twos::Changes seen = twos::ChangesSeen(watch);
        if (seen.closes || seen.moved) {
            SetAside(entry, twSetAsideReason::FileChanged, {twFileProblem::ChangedWhileWritten});
            return;
        }
        twInterruptedWrite outcome;
        outcome.What = twInterruptedWrite::Outcome::Finished;
        outcome.Path = path;
        Report(outcome);
        Drop(entry);
    }

    std::string folder_;
    std::string through_;
    std::vector<PendingEntry> entries_;
    std::vector<twInterruptedWrite> outcomes_;
};

// The file a cut-short entry was written for still holds its old bytes, as finishing
// tells it (FinishOpenFile): the entry's save never wrote to it.
bool FileHoldsItsOldBytes(const twEntryHeader& header)
{
    twFileIdentity identity;
    bool regular = false;
    if (!twos::LookAt(header.path, identity, regular) || !regular || identity.Device != header.device ||
        identity.Inode != header.inode)
        return false;
    const std::uint64_t limit = std::max(header.oldSize, header.newSize);
    if (identity.Size > static_cast<std::int64_t>(limit))
        return false;
    const twos::Handle file = twos::OpenToRead(header.path);
    if (file == twNoFileHandle)
        return false;
    std::string bytes;
    const bool read = twReadWhole(file, static_cast<std::int64_t>(limit), bytes);
    twos::Close(file);
    return read && twWhatTheFileHolds(header, nullptr, bytes) == twFileHolds::Old;
}

bool ListIn(const std::string& folder, const std::string& prefix, bool setAside, std::vector<twJournalEntry>& list)
{
    std::vector<std::string> names;
    if (!twos::FilesIn(folder, EntrySuffix, names))
        return false;
    std::vector<std::pair<std::uint64_t, twJournalEntry>> found;
    for (const std::string& name : names) {
        twJournalEntry item;
        item.Name = prefix + name;
        item.SetAside = setAside;
        const std::string path = twos::Join(folder, name);
        const twos::Handle file = twos::OpenToRead(path);
        if (file == twNoFileHandle) {
            // Gone since it was listed: not there to list.
            if (!twos::Missing(twos::LastError())) {
                item.Unreadable = twErrorFromSystem(twos::LastError());
                found.emplace_back(SequenceOfName(name), std::move(item));
            }
            continue;
        }
        twFileIdentity identity;
        bool regular = false;
        std::string bytes;
        twEntryHeader header;
        if (twos::Identity(file, identity, regular))
            item.WrittenNs = identity.ModifiedNs;
        if (!twReadWhole(file, LargestEntry, bytes)) {
            item.Unreadable = twErrorFromSystem(twos::LastError() ? twos::LastError() : twos::ErrorInputOutput);
        } else {
            const twEntryState state = twDecodeEntry(bytes, header);
            item.Whole = state == twEntryState::Whole;
            item.Path = header.path;
            item.PathChecked = !header.path.empty();
            item.Size = header.newSize;
            item.NeverBegun = !setAside && (state == twEntryState::Empty ||
                                            (state == twEntryState::CutShort && header.headerSize != 0 &&
                                             FileHoldsItsOldBytes(header)));
            if (state == twEntryState::Damaged && header.headerSize == 0) {
                const twSalvage salvage = twSalvageEntry(bytes);
                item.Path = salvage.path;
                item.NewBytesIntact = salvage.intact;
                if (salvage.begin != 0)
                    item.Size = bytes.size() - salvage.begin;
            }
        }
        twos::Close(file);
        if (setAside) {
            const twos::Handle note = twos::OpenToRead(path + ReasonSuffix);
            std::string word;
            if (note != twNoFileHandle && twReadWhole(note, 64, word))
                item.Reason = ReasonOfWord(word);
            if (note != twNoFileHandle)
                twos::Close(note);
        }
        found.emplace_back(header.sequence ? header.sequence : SequenceOfName(name), std::move(item));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& item : found)
        list.push_back(std::move(item.second));
    return true;
}

}  // namespace

std::vector<twInterruptedWrite> twFinishInterruptedWrites(const std::string& journalFolder)
{
    if (journalFolder.empty())
        return {};
    Finisher finisher(journalFolder);
    finisher.Take(nullptr);
    finisher.FinishAll();
    return finisher.Outcomes();
}

std::vector<twInterruptedWrite> twFinishInterruptedWritesOf(const std::string& path, const std::string& journalFolder)
{
    twFileIdentity identity;
    bool regular = false;
    if (journalFolder.empty() || !twos::LookAt(path, identity, regular))
        return {};
    Finisher finisher(journalFolder, path);
    finisher.Take(&identity);
    finisher.FinishAll();
    return finisher.Outcomes();
}

bool twInterruptedWriteWaits(const std::string& path, const std::string& journalFolder)
{
    twFileIdentity identity;
    bool regular = false;
    std::string untrusted;
    if (journalFolder.empty() || !twos::LookAt(path, identity, regular) ||
        twCheckJournal(untrusted, journalFolder).Failed())
        return false;
    std::vector<std::string> names;
    // Only a hint for commands that only read: a journal that cannot be read waits for
    // `peltwright-skin journal`, which says why.
    twos::FilesIn(journalFolder, EntrySuffix, names);
    for (const std::string& name : names) {
        const twos::Handle file = twos::OpenToRead(twos::Join(journalFolder, name));
        if (file == twNoFileHandle)
            continue;
        twEntryHeader header;
        const bool ours = !twCheckOwnFile(file).Failed() && ReadHeader(file, header) &&
                          header.device == identity.Device && header.inode == identity.Inode;
        twos::Close(file);
        if (ours)
            return true;
    }
    return false;
}

twFileError twListJournal(std::vector<twJournalEntry>& entries, const std::string& journalFolder)
{
    entries.clear();
    std::string untrusted;
    if (journalFolder.empty())
        return {};
    if (const twFileError own = twCheckJournal(untrusted, journalFolder); own.Failed())
        return own;
    if (!ListIn(journalFolder, std::string(), false, entries) ||
        !ListIn(twos::Join(journalFolder, SetAsideFolder), std::string(SetAsideFolder) + '/', true, entries)) {
        entries.clear();
        return twErrorFromSystem(twos::LastError());
    }
    return {};
}

twFileError twDiscardJournalEntry(const std::string& name, const std::string& journalFolder)
{
    std::string entryPath;
    bool setAside = false;
    twFileError opened;
    const twos::Handle file = OpenNamedEntry(journalFolder, name, true, entryPath, setAside, opened);
    if (file == twNoFileHandle)
        return opened;
    // Never the entry of a writer that is still writing.
    if (!twos::TryLock(file)) {
        const int error = twos::LastError();
        twos::Close(file);
        twFileError inUse = twErrorFromSystem(error);
        if (twos::Locked(error))
            inUse.Problem = twFileProblem::InUse;
        return inUse;
    }
    const bool removed = twos::Remove(entryPath);
    const int error = removed ? 0 : twos::LastError();
    twos::Close(file);
    if (!removed)
        return twErrorFromSystem(error);
    // A note without its entry is listed by nothing, and the next set-aside of that name
    // writes its own.
    if (setAside)
        twos::Remove(entryPath + ReasonSuffix);
    return {};
}
