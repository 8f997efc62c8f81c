// The journal of writes in place, the same on every system: the entry format, the proof
// that an entry may be applied to a file, finishing, setting aside and the calls of
// `peltwright-skin journal`. Only the primitives of fileio_os.h touch the system.
#include "fileio.h"
#include "fileio_os.h"
#include "journal_p.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <new>

namespace {

// What an entry knows of its write, from its header.
struct twEntryHeader
{
    std::uint64_t sequence = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    std::uint64_t block = 0;
    std::string path;
    std::vector<std::uint64_t> oldSums;  // one per piece of the old bytes (twEntryPieces)
    std::uint64_t newSum = 0;
    std::size_t headerSize = 0;  // where the new bytes start
};

// The pieces a file is checked in: 4 KiB blocks, split also at the old and the new length,
// up to the larger; [begin, end) each.
struct twEntryPiece
{
    std::uint64_t begin;
    std::uint64_t end;
};

enum class twEntryState { Whole, CutShort, Damaged, Empty };

// What a file holds, against an entry: all its old bytes, all its new bytes, what a run of
// its write cut short leaves (some pieces old, some new, zeros past the old end, at one of
// the lengths the write passes through), or something else. `newBytes` null: only Old or
// Other can be told.
enum class twFileHolds { Old, New, CutShort, Other };

// One entry per write in place, named <sequence, 16 hex digits>-<random>.entry. In it:
// "PWJRNL02"; then as 64-bit little-endian numbers the size of the header, the sequence,
// the target's device and number, its old and new lengths, the block size and the length
// of its path; the path; the number of pieces of the old bytes and a checksum of each
// (twEntryPieces); the checksum of the new bytes; the checksum of all that; then the new
// bytes. The checksums of the old pieces are what proves, at the next start, that the file
// is still what its write cut short; the new bytes are what finishes it.
constexpr char EntryMagic[8] = {'P', 'W', 'J', 'R', 'N', 'L', '0', '2'};
constexpr char EntrySuffix[] = ".entry";
constexpr char ReasonSuffix[] = ".reason";
constexpr char SetAsideFolder[] = "set-aside";
constexpr std::uint64_t BlockSize = 4096;
// A damaged header gets no further than these.
constexpr std::uint64_t LargestBlock = 1 << 20;
constexpr std::uint64_t LargestPath = 1 << 16;

// FNV-1a, 64 bits.
std::uint64_t Checksum(const char* data, std::uint64_t size)
{
    std::uint64_t sum = 0xCBF29CE484222325ull;
    for (std::uint64_t i = 0; i < size; ++i) {
        sum ^= static_cast<unsigned char>(data[i]);
        sum *= 0x100000001B3ull;
    }
    return sum;
}

void PutNumber(std::string& out, std::uint64_t number)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
}

bool TakeNumber(const char*& at, const char* end, std::uint64_t& number)
{
    if (end - at < 8)
        return false;
    number = 0;
    for (int i = 0; i < 8; ++i)
        number |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    at += 8;
    return true;
}

bool AppendAll(twos::Handle file, const char* data, std::size_t size)
{
    while (size > 0) {
        std::size_t put = 0;
        if (!twos::Append(file, data, size, put))
            return false;
        data += put;
        size -= put;
    }
    return true;
}

bool EndsWith(const std::string& text, const char* end)
{
    const std::size_t size = std::strlen(end);
    return text.size() > size && text.compare(text.size() - size, size, end) == 0;
}

// The sequence a name starts with; 0 for a name that does not.
std::uint64_t SequenceOfName(const std::string& name)
{
    if (name.size() < 17 || name[16] != '-')
        return 0;
    std::uint64_t sequence = 0;
    for (int i = 0; i < 16; ++i) {
        const char c = name[static_cast<std::size_t>(i)];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return 0;
        sequence = sequence << 4 | static_cast<std::uint64_t>(digit);
    }
    return sequence;
}

std::string Hex16(std::uint64_t number)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, number >>= 4)
        text[static_cast<std::size_t>(i)] = digits[number & 15];
    return text;
}

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Later than every entry the folder holds, and than the clock: entries of one file are
// written one after the other under the file's lock, so their order is this one.
std::uint64_t NextSequence(const std::string& folder)
{
    std::uint64_t sequence = static_cast<std::uint64_t>(std::max<std::int64_t>(NowNs(), 1));
    std::vector<std::string> names;
    twos::FilesIn(folder, EntrySuffix, names);
    for (const std::string& name : names)
        sequence = std::max(sequence, SequenceOfName(name) + 1);
    return sequence;
}

bool AllZero(const char* data, std::uint64_t size)
{
    for (std::uint64_t i = 0; i < size; ++i)
        if (data[i] != 0)
            return false;
    return true;
}

const char* ReasonWord(twSetAsideReason reason)
{
    switch (reason) {
    case twSetAsideReason::FileGone:
        return "gone";
    case twSetAsideReason::FileReplaced:
        return "replaced";
    case twSetAsideReason::FileChanged:
        return "changed";
    case twSetAsideReason::Superseded:
        return "superseded";
    case twSetAsideReason::Damaged:
        return "damaged";
    case twSetAsideReason::None:
        break;
    }
    return "";
}

twSetAsideReason ReasonOfWord(const std::string& text)
{
    for (const twSetAsideReason reason :
         {twSetAsideReason::FileGone, twSetAsideReason::FileReplaced, twSetAsideReason::FileChanged,
          twSetAsideReason::Superseded, twSetAsideReason::Damaged})
        if (text == ReasonWord(reason) || text == std::string(ReasonWord(reason)) + "\n")
            return reason;
    return twSetAsideReason::None;
}

}  // namespace

// --- Whole reads and writes ----------------------------------------------------------------

bool twWriteAllAt(twos::Handle file, const char* data, std::int64_t size, std::int64_t offset)
{
    std::int64_t done = 0;
    while (done < size) {
        std::size_t put = 0;
        if (!twos::WriteAt(file, data + done, static_cast<std::size_t>(size - done), offset + done, put))
            return false;
        done += static_cast<std::int64_t>(put);
    }
    return true;
}

bool twReadWhole(twos::Handle file, std::int64_t limit, std::string& bytes)
{
    twFileIdentity identity;
    bool regular = false;
    if (!twos::Identity(file, identity, regular) || identity.Size > limit)
        return false;
    try {
        bytes.resize(static_cast<std::size_t>(identity.Size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t got = 0;
        if (!twos::ReadAt(file, &bytes[done], bytes.size() - done, static_cast<std::int64_t>(done), got) || got == 0)
            return false;
        done += got;
    }
    return true;
}

// --- The entry format ----------------------------------------------------------------------

namespace {

std::vector<twEntryPiece> twEntryPieces(std::uint64_t oldSize, std::uint64_t newSize, std::uint64_t block)
{
    const std::uint64_t end = std::max(oldSize, newSize);
    std::vector<std::uint64_t> bounds;
    for (std::uint64_t at = 0; at < end; at += block)
        bounds.push_back(at);
    bounds.push_back(oldSize);
    bounds.push_back(newSize);
    bounds.push_back(end);
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::vector<twEntryPiece> pieces;
    for (std::size_t i = 1; i < bounds.size(); ++i)
        pieces.push_back({bounds[i - 1], bounds[i]});
    return pieces;
}


std::size_t OldPieceCount(const std::vector<twEntryPiece>& pieces, std::uint64_t oldSize)
{
    return static_cast<std::size_t>(
        std::count_if(pieces.begin(), pieces.end(), [&](const twEntryPiece& piece) { return piece.end <= oldSize; }));
}

std::string EncodeHeader(twEntryHeader& header)
{
    std::string body;
    for (const std::uint64_t number : {header.sequence, header.device, header.inode, header.oldSize, header.newSize,
                                       header.block, static_cast<std::uint64_t>(header.path.size())})
        PutNumber(body, number);
    body += header.path;
    PutNumber(body, header.oldSums.size());
    for (const std::uint64_t sum : header.oldSums)
        PutNumber(body, sum);
    PutNumber(body, header.newSum);
    header.headerSize = sizeof EntryMagic + 8 + body.size() + 8;
    std::string bytes(EntryMagic, sizeof EntryMagic);
    PutNumber(bytes, header.headerSize);
    bytes += body;
    PutNumber(bytes, Checksum(bytes.data(), bytes.size()));
    return bytes;
}

// The header alone: false when it is not all there or not intact.
bool DecodeHeader(const std::string& bytes, twEntryHeader& header)
{
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (bytes.size() < sizeof EntryMagic || std::memcmp(begin, EntryMagic, sizeof EntryMagic) != 0)
        return false;
    const char* at = begin + sizeof EntryMagic;
    std::uint64_t headerSize = 0;
    if (!TakeNumber(at, end, headerSize) || headerSize > bytes.size())
        return false;
    end = begin + headerSize;
    std::uint64_t pathSize = 0;
    if (!TakeNumber(at, end, header.sequence) || !TakeNumber(at, end, header.device) ||
        !TakeNumber(at, end, header.inode) || !TakeNumber(at, end, header.oldSize) ||
        !TakeNumber(at, end, header.newSize) || !TakeNumber(at, end, header.block) || !TakeNumber(at, end, pathSize))
        return false;
    const auto largest = static_cast<std::uint64_t>(twFileWriter::MaxInPlaceSize);
    if (header.block < 512 || header.block > LargestBlock || header.oldSize > largest || header.newSize > largest ||
        pathSize == 0 || pathSize > LargestPath || pathSize > static_cast<std::uint64_t>(end - at))
        return false;
    header.path.assign(at, static_cast<std::size_t>(pathSize));
    at += pathSize;
    std::uint64_t count = 0;
    const std::size_t expected =
        OldPieceCount(twEntryPieces(header.oldSize, header.newSize, header.block), header.oldSize);
    if (!TakeNumber(at, end, count) || count != expected || count > static_cast<std::uint64_t>(end - at) / 8)
        return false;
    header.oldSums.resize(static_cast<std::size_t>(count));
    for (std::uint64_t& sum : header.oldSums)
        TakeNumber(at, end, sum);
    std::uint64_t headerSum = 0;
    if (!TakeNumber(at, end, header.newSum) || end - at != 8)
        return false;
    const std::uint64_t summed = Checksum(begin, static_cast<std::uint64_t>(at - begin));
    if (!TakeNumber(at, end, headerSum) || headerSum != summed)
        return false;
    header.headerSize = static_cast<std::size_t>(headerSize);
    return true;
}


twEntryState twDecodeEntry(const std::string& bytes, twEntryHeader& header)
{
    header = twEntryHeader();
    if (bytes.empty())
        return twEntryState::Empty;
    if (!DecodeHeader(bytes, header)) {
        header = twEntryHeader();
        return twEntryState::Damaged;
    }
    const std::uint64_t body = bytes.size() - header.headerSize;
    if (body < header.newSize)
        return twEntryState::CutShort;
    if (body > header.newSize || Checksum(bytes.data() + header.headerSize, body) != header.newSum)
        return twEntryState::Damaged;
    return twEntryState::Whole;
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

}  // namespace

// --- The writer's entry --------------------------------------------------------------------

bool twJournalEntryWriter::Write(const std::string& folder, const std::string& target,
                                 const twFileIdentity& identity, const char* oldBytes, std::int64_t oldSize,
                                 const std::string& newBytes, int& error)
{
    error = 0;
    if (folder.empty())
        return false;
    // A start could not take it back.
    if (target.empty() || target.size() > LargestPath) {
        error = twos::ErrorNameTooLong;
        return false;
    }
    if (!twos::MakeFolders(folder)) {
        error = twos::LastError();
        return false;
    }
    twEntryHeader header;
    header.sequence = NextSequence(folder);
    header.device = identity.Device;
    header.inode = identity.Inode;
    header.oldSize = static_cast<std::uint64_t>(oldSize);
    header.newSize = newBytes.size();
    header.block = BlockSize;
    header.path = target;
    for (const twEntryPiece& piece : twEntryPieces(header.oldSize, header.newSize, header.block))
        if (piece.end <= header.oldSize)
            header.oldSums.push_back(Checksum(oldBytes + piece.begin, piece.end - piece.begin));
    header.newSum = Checksum(newBytes.data(), newBytes.size());
    const std::string bytes = EncodeHeader(header);
    for (unsigned attempt = 0; handle_ == twNoFileHandle && attempt < 100; ++attempt) {
        const std::string name = twos::Join(folder, Hex16(header.sequence) + '-' + twUniqueSuffix(attempt) + EntrySuffix);
        const twos::Handle made = twos::CreateNew(name);
        if (made == twNoFileHandle && twos::Taken(twos::LastError()))
            continue;
        if (made == twNoFileHandle) {
            error = twos::LastError();
            return false;
        }
        // A start that found it empty before it was locked took it for a dead writer's. A
        // file system without locks keeps the entry unlocked, as the file written is.
        const bool locked = twos::TryLock(made);
        if ((!locked && twos::Locked(twos::LastError())) || !twos::StillNamed(made)) {
            twos::Close(made);
            continue;
        }
        handle_ = made;
        path_ = name;
    }
    if (handle_ == twNoFileHandle) {
        error = twos::ErrorBusy;
        return false;
    }
    if (AppendAll(handle_, bytes.data(), bytes.size()) && AppendAll(handle_, newBytes.data(), newBytes.size()) &&
        twos::SyncData(handle_) && twos::SyncFolder(folder))
        return true;
    error = twos::LastError();
    Drop();
    return false;
}

void twJournalEntryWriter::Drop()
{
    if (handle_ == twNoFileHandle)
        return;
    // Removed while this writer still holds it, so that no start can take it meanwhile.
    twos::Remove(path_);
    Keep();
}

void twJournalEntryWriter::Keep()
{
    if (handle_ != twNoFileHandle)
        twos::Close(handle_);
    handle_ = twNoFileHandle;
    path_.clear();
}

// --- Finishing -----------------------------------------------------------------------------

namespace {

// The largest entry: the largest new bytes with a header of the largest file.
constexpr std::int64_t LargestEntry = twFileWriter::MaxInPlaceSize + (std::int64_t(1) << 20) + (1 << 17);

// An entry's header alone: it comes first, and says how long it is.
bool ReadHeader(twos::Handle file, twEntryHeader& header)
{
    std::string bytes(4096, '\0');
    std::size_t got = 0;
    if (!twos::ReadAt(file, &bytes[0], bytes.size(), 0, got))
        return false;
    bytes.resize(got);
    const char* at = bytes.data() + sizeof EntryMagic;
    std::uint64_t headerSize = 0;
    if (bytes.size() < 16 || !TakeNumber(at, bytes.data() + bytes.size(), headerSize))
        return false;
    if (headerSize > bytes.size()) {
        if (headerSize > static_cast<std::uint64_t>(LargestEntry))
            return false;
        bytes.resize(static_cast<std::size_t>(headerSize));
        if (!twos::ReadAt(file, &bytes[0], bytes.size(), 0, got) || got != bytes.size())
            return false;
    }
    return DecodeHeader(bytes, header);
}

struct PendingEntry
{
    std::string name;
    twos::Handle handle = twNoFileHandle;
    twEntryState state = twEntryState::Damaged;
    twEntryHeader header;
    std::string bytes;
    bool ours = false;  // locked by this start
};

class Finisher
{
public:
    explicit Finisher(std::string folder) : folder_(std::move(folder)) {}
    ~Finisher()
    {
        for (PendingEntry& entry : entries_)
            if (entry.handle != twNoFileHandle)
                twos::Close(entry.handle);
    }
    Finisher(const Finisher&) = delete;
    Finisher& operator=(const Finisher&) = delete;

    // Takes every entry that no live writer holds; with `only`, those of that file alone.
    void Take(const twFileIdentity* only)
    {
        std::vector<std::string> names;
        twos::FilesIn(folder_, EntrySuffix, names);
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
            // A live writer holds its entry (and its file); one another start took is gone,
            // or was moved aside by it.
            entry.ours = twos::TryLock(entry.handle) && StillHere(entry);
            // For one file, only its entries are read whole.
            twEntryHeader header;
            if (only && (!ReadHeader(entry.handle, header) || header.device != only->Device ||
                         header.inode != only->Inode)) {
                twos::Close(entry.handle);
                continue;
            }
            twFileIdentity size;
            bool regular = false;
            const bool tooLarge = twos::Identity(entry.handle, size, regular) && size.Size > LargestEntry;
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
                // Its writer was ended before it wrote a byte of it.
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

    static twInterruptedWrite NotFinished(const PendingEntry& entry, const twFileError& error)
    {
        twInterruptedWrite outcome;
        outcome.What = twInterruptedWrite::Outcome::NotFinished;
        outcome.Path = entry.header.path;
        outcome.Error = error;
        return outcome;
    }

    void Drop(PendingEntry& entry)
    {
        twos::Remove(Path(entry.name));
        twos::Close(entry.handle);
        entry.handle = twNoFileHandle;
    }

    // Moved, not removed: its new bytes stay where the user can take them.
    void SetAside(PendingEntry& entry, twSetAsideReason reason)
    {
        const std::string aside = twos::Join(folder_, SetAsideFolder);
        const std::string to = twos::Join(aside, entry.name);
        if (!twos::MakeFolders(aside) || !twos::Move(Path(entry.name), to)) {
            Report(NotFinished(entry, twErrorFromSystem(twos::LastError())));
            return;
        }
        // The reason beside it; without it the entry is still set aside, for a reason unknown.
        twos::Remove(to + ReasonSuffix);
        const twos::Handle note = twos::CreateNew(to + ReasonSuffix);
        if (note != twNoFileHandle) {
            const std::string word = std::string(ReasonWord(reason)) + '\n';
            std::size_t put = 0;
            twos::Append(note, word.data(), word.size(), put);
            twos::Close(note);
        }
        twos::SyncFolder(aside);
        twInterruptedWrite outcome;
        outcome.What = twInterruptedWrite::Outcome::SetAside;
        outcome.Path = entry.header.path;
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
        twFileIdentity identity;
        bool regular = false;
        if (!twos::LookAt(newest.path, identity, regular)) {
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
        const twos::Handle file = twos::OpenToWrite(newest.path, false);
        if (file == twNoFileHandle) {
            // Open in another program that shares no writing (Windows): later, as for a lock.
            const int error = twos::LastError();
            if (!twos::Locked(error))
                NotFinishedAll(entries, error);
            return;
        }
        FinishOpenFile(file, entries);
        twos::Close(file);
    }

    void FinishOpenFile(twos::Handle file, const std::vector<PendingEntry*>& entries)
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
                // save under way from this file as it is: nothing older may be applied.
                if (entry->state == twEntryState::CutShort) {
                    Drop(*entry);
                    continue;
                }
                decided = true;
                if (entry->state == twEntryState::Damaged)
                    SetAside(*entry, twSetAsideReason::Damaged);
                else
                    Drop(*entry);
                continue;
            }
            decided = true;
            // Without all its new bytes intact, an entry proves nothing and finishes nothing.
            if (entry->state != twEntryState::Whole) {
                SetAside(*entry, twSetAsideReason::Damaged);
            } else if (holds == twFileHolds::New) {
                Drop(*entry);
            } else if (holds == twFileHolds::CutShort) {
                Apply(file, *entry);
            } else {
                SetAside(*entry, twSetAsideReason::FileChanged);
            }
        }
    }

    void Apply(twos::Handle file, PendingEntry& entry)
    {
        const auto size = static_cast<std::int64_t>(entry.header.newSize);
        if (!twWriteAllAt(file, entry.bytes.data() + entry.header.headerSize, size, 0) ||
            !twos::Truncate(file, size) || !twos::Sync(file)) {
            Report(NotFinished(entry, twErrorFromSystem(twos::LastError())));
            return;
        }
        twInterruptedWrite outcome;
        outcome.What = twInterruptedWrite::Outcome::Finished;
        outcome.Path = entry.header.path;
        Report(outcome);
        Drop(entry);
    }

    std::string folder_;
    std::vector<PendingEntry> entries_;
    std::vector<twInterruptedWrite> outcomes_;
};

// An entry's file by the name the journal calls give it: a name in the folder, or in its
// set-aside folder; nothing else.
bool EntryPath(const std::string& folder, const std::string& name, std::string& path, bool& setAside)
{
    const std::string prefix = std::string(SetAsideFolder) + '/';
    setAside = name.compare(0, prefix.size(), prefix) == 0;
    const std::string bare = setAside ? name.substr(prefix.size()) : name;
    if (folder.empty() || !EndsWith(bare, EntrySuffix) || bare.find_first_of("/\\:") != std::string::npos ||
        bare[0] == '.')
        return false;
    path = setAside ? twos::Join(twos::Join(folder, SetAsideFolder), bare) : twos::Join(folder, bare);
    return true;
}

void ListIn(const std::string& folder, const std::string& prefix, bool setAside, std::vector<twJournalEntry>& list)
{
    std::vector<std::string> names;
    twos::FilesIn(folder, EntrySuffix, names);
    std::vector<std::pair<std::uint64_t, twJournalEntry>> found;
    for (const std::string& name : names) {
        twJournalEntry item;
        item.Name = prefix + name;
        item.SetAside = setAside;
        const std::string path = twos::Join(folder, name);
        const twos::Handle file = twos::OpenToRead(path);
        if (file == twNoFileHandle)
            continue;
        twFileIdentity identity;
        bool regular = false;
        std::string bytes;
        twEntryHeader header;
        if (twos::Identity(file, identity, regular))
            item.WrittenNs = identity.ModifiedNs;
        if (twReadWhole(file, LargestEntry, bytes)) {
            item.Whole = twDecodeEntry(bytes, header) == twEntryState::Whole;
            item.Path = header.path;
            item.Size = header.newSize;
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
    Finisher finisher(journalFolder);
    finisher.Take(&identity);
    finisher.FinishAll();
    return finisher.Outcomes();
}

bool twInterruptedWriteWaits(const std::string& path, const std::string& journalFolder)
{
    twFileIdentity identity;
    bool regular = false;
    if (journalFolder.empty() || !twos::LookAt(path, identity, regular))
        return false;
    std::vector<std::string> names;
    twos::FilesIn(journalFolder, EntrySuffix, names);
    for (const std::string& name : names) {
        const twos::Handle file = twos::OpenToRead(twos::Join(journalFolder, name));
        if (file == twNoFileHandle)
            continue;
        twEntryHeader header;
        const bool ours = ReadHeader(file, header) && header.device == identity.Device && header.inode == identity.Inode;
        twos::Close(file);
        if (ours)
            return true;
    }
    return false;
}

std::vector<twJournalEntry> twListJournal(const std::string& journalFolder)
{
    std::vector<twJournalEntry> list;
    if (journalFolder.empty())
        return list;
    ListIn(journalFolder, std::string(), false, list);
    ListIn(twos::Join(journalFolder, SetAsideFolder), std::string(SetAsideFolder) + '/', true, list);
    return list;
}

twFileError twExportJournalEntry(const std::string& name, const std::string& path, const std::string& journalFolder)
{
    std::string entryPath;
    bool setAside = false;
    if (!EntryPath(journalFolder, name, entryPath, setAside))
        return twErrorFromSystem(twos::ErrorNoSuchFile);
    const twos::Handle file = twos::OpenToRead(entryPath);
    if (file == twNoFileHandle)
        return twErrorFromSystem(twos::LastError());
    std::string bytes;
    const bool read = twReadWhole(file, LargestEntry, bytes);
    const int readError = read ? 0 : twos::LastError();
    twos::Close(file);
    if (!read)
        return twErrorFromSystem(readError);
    twEntryHeader header;
    if (twDecodeEntry(bytes, header) != twEntryState::Whole) {
        twFileError damaged;
        damaged.Problem = twFileProblem::DamagedEntry;
        return damaged;
    }
    twFileWriter writer(path, journalFolder);
    if (const twFileError opened = writer.Open(); opened.Failed())
        return opened;
    writer.Write(bytes.data() + header.headerSize, static_cast<std::size_t>(header.newSize));
    return writer.Commit();
}

twFileError twDiscardJournalEntry(const std::string& name, const std::string& journalFolder)
{
    std::string entryPath;
    bool setAside = false;
    if (!EntryPath(journalFolder, name, entryPath, setAside))
        return twErrorFromSystem(twos::ErrorNoSuchFile);
    const twos::Handle file = twos::OpenToWrite(entryPath, true);
    if (file == twNoFileHandle)
        return twErrorFromSystem(twos::LastError());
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
    if (setAside)
        twos::Remove(entryPath + ReasonSuffix);
    return {};
}
