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
    // A folder that cannot be listed fails the entry's own creation just after, with the
    // system's reason; should it take one all the same, the clock orders it.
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
    case twSetAsideReason::OldBytesAgain:
        return "old-again";
    case twSetAsideReason::NeverTouched:
        return "untouched";
    case twSetAsideReason::None:
        break;
    }
    return "";
}

twSetAsideReason ReasonOfWord(const std::string& text)
{
    for (const twSetAsideReason reason :
         {twSetAsideReason::FileGone, twSetAsideReason::FileReplaced, twSetAsideReason::FileChanged,
          twSetAsideReason::Superseded, twSetAsideReason::Damaged, twSetAsideReason::OldBytesAgain,
          twSetAsideReason::NeverTouched})
        if (text == ReasonWord(reason) || text == std::string(ReasonWord(reason)) + "\n")
            return reason;
    return twSetAsideReason::None;
}

// Moves the entry `name` of `folder` to its set-aside/ folder with a note of `reason`
// beside it: moved, not removed, so that its new bytes stay where the user can take them.
bool MoveAside(const std::string& folder, const std::string& name, twSetAsideReason reason, std::string& to,
               twFileError& error)
{
    const std::string aside = twos::Join(folder, SetAsideFolder);
    to = twos::Join(aside, name);
    if (!twos::MakeFolders(aside)) {
        error = twErrorFromSystem(twos::LastError());
        return false;
    }
    if (const twFileError own = twCheckOwnFolder(aside); own.Failed()) {
        error = own;
        return false;
    }
    if (!twos::Move(twos::Join(folder, name), to)) {
        error = twErrorFromSystem(twos::LastError());
        return false;
    }
    // The reason beside it; without it the entry is still set aside, for a reason unknown:
    // so a note that cannot be written, or an old one that cannot be removed first, fails
    // nothing (the listing says "for a reason not recorded").
    twos::Remove(to + ReasonSuffix);
    const twos::Handle note = twos::CreateNew(to + ReasonSuffix);
    if (note != twNoFileHandle) {
        const std::string word = std::string(ReasonWord(reason)) + '\n';
        AppendAll(note, word.data(), word.size());
        twos::Close(note);
    }
    // Unsynced, the move is undone by a power cut at most: the entry is then pending again,
    // and the next start sets it aside anew.
    twos::SyncFolder(aside);
    return true;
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

// What an entry whose header is not intact still gives: the path, where it can be read,
// and where its new bytes begin, found by the checksum that ends the header. A damaged
// field moves only what it names: the header's length is told by the field that gives it,
// by the lengths of its parts and by the file's length less the new bytes'; the new bytes
// begin at whichever of these their checksum holds for.
struct twSalvage
{
    std::string path;
    std::size_t begin = 0;  // 0: nowhere to be told
    bool intact = false;    // the new bytes' own checksum holds
};

constexpr std::size_t PathAt = sizeof EntryMagic + 8 * 8;  // after the magic and eight numbers

std::uint64_t NumberAt(const std::string& bytes, std::size_t at)
{
    std::uint64_t number = 0;
    if (at > bytes.size())
        return ~std::uint64_t(0);
    const char* from = bytes.data() + at;
    if (!TakeNumber(from, bytes.data() + bytes.size(), number))
        return ~std::uint64_t(0);
    return number;
}

twSalvage twSalvageEntry(const std::string& bytes)
{
    twSalvage salvage;
    const std::uint64_t size = bytes.size();
    const std::uint64_t pathSize = NumberAt(bytes, PathAt - 8);
    const bool pathThere = pathSize > 0 && pathSize <= LargestPath && PathAt + pathSize <= size;
    if (pathThere && std::memchr(bytes.data() + PathAt, '\0', static_cast<std::size_t>(pathSize)) == nullptr)
        salvage.path = bytes.substr(PathAt, static_cast<std::size_t>(pathSize));
    std::vector<std::uint64_t> candidates = {NumberAt(bytes, sizeof EntryMagic)};
    if (pathThere) {
        const std::uint64_t count = NumberAt(bytes, static_cast<std::size_t>(PathAt + pathSize));
        if (count <= size / 8)
            candidates.push_back(PathAt + pathSize + 8 + count * 8 + 16);
    }
    const std::uint64_t newSize = NumberAt(bytes, sizeof EntryMagic + 8 * 5);
    if (newSize <= size)
        candidates.push_back(size - newSize);
    const std::uint64_t smallest = PathAt + 1 + 8 + 16;
    for (const std::uint64_t begin : candidates) {
        if (begin < smallest || begin > size)
            continue;
        if (salvage.begin == 0)
            salvage.begin = static_cast<std::size_t>(begin);
        if (Checksum(bytes.data() + begin, size - begin) == NumberAt(bytes, static_cast<std::size_t>(begin - 16))) {
            salvage.begin = static_cast<std::size_t>(begin);
            salvage.intact = true;
            break;
        }
    }
    return salvage;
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
                                 const std::string& newBytes, twFileError& error)
{
    error = twFileError();
    if (folder.empty())
        return false;
    // A start could not take it back.
    if (target.empty() || target.size() > LargestPath) {
        error.SystemError = twos::ErrorNameTooLong;
        return false;
    }
    if (!twos::MakeFolders(folder)) {
        error.SystemError = twos::LastError();
        return false;
    }
    // Another user could take it, or put an entry of theirs beside it.
    if (const twFileError own = twCheckOwnFolder(folder); own.Failed()) {
        error.Cause = own.Problem;
        error.SystemError = own.SystemError;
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
            error.SystemError = twos::LastError();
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
        error.SystemError = twos::ErrorBusy;
        return false;
    }
    if (AppendAll(handle_, bytes.data(), bytes.size()) && AppendAll(handle_, newBytes.data(), newBytes.size()) &&
        twos::SyncData(handle_) && twos::SyncFolder(folder))
        return true;
    error.SystemError = twos::LastError();
    Drop();
    return false;
}

bool twJournalEntryWriter::SetAside(const std::string& folder, twSetAsideReason reason)
{
    if (handle_ == twNoFileHandle)
        return false;
    std::string to;
    twFileError error;
    const std::string name = path_.substr(path_.find_last_of("/\\") + 1);
    if (!MoveAside(folder, name, reason, to, error))
        return false;
    Keep();
    return true;
}

void twJournalEntryWriter::Drop()
{
    if (handle_ == twNoFileHandle)
        return;
    // Removed while this writer still holds it, so that no start can take it meanwhile. One
    // that stays (its folder made read-only since) holds bytes its file holds, or a save its
    // writer reported failed: a start drops it, or sets it aside, as it finds the file.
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

// An entry named to the calls of `peltwright-skin journal`, open, in a journal that is
// this user's alone.
twos::Handle OpenNamedEntry(const std::string& journalFolder, const std::string& name, bool toWrite,
                            std::string& entryPath, bool& setAside, twFileError& error)
{
    std::string untrusted;
    if (!EntryPath(journalFolder, name, entryPath, setAside)) {
        error = twErrorFromSystem(twos::ErrorNoSuchFile);
        return twNoFileHandle;
    }
    if (error = twCheckJournal(untrusted, journalFolder); error.Failed())
        return twNoFileHandle;
    const twos::Handle file = toWrite ? twos::OpenToWrite(entryPath, true) : twos::OpenToRead(entryPath);
    if (file == twNoFileHandle) {
        error = twErrorFromSystem(twos::LastError());
        return twNoFileHandle;
    }
    if (error = twCheckOwnFile(file); error.Failed()) {
        twos::Close(file);
        return twNoFileHandle;
    }
    return file;
}

}  // namespace

twFileError twCheckJournal(std::string& folder, const std::string& journalFolder)
{
    for (const std::string& which : {journalFolder, twos::Join(journalFolder, SetAsideFolder)}) {
        if (const twFileError own = twCheckOwnFolder(which); own.Failed()) {
            folder = twos::ReportedName(which);
            return own;
        }
    }
    folder.clear();
    return {};
}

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

twFileError twExportJournalEntry(const std::string& name, const std::string& path, const std::string& journalFolder,
                                 twExportDamaged damaged, twExported* exported)
{
    std::string entryPath;
    bool setAside = false;
    twFileError error;
    const twos::Handle file = OpenNamedEntry(journalFolder, name, false, entryPath, setAside, error);
    if (file == twNoFileHandle)
        return error;
    std::string bytes;
    const bool read = twReadWhole(file, LargestEntry, bytes);
    const int readError = read ? 0 : twos::LastError();
    twos::Close(file);
    if (!read)
        return twErrorFromSystem(readError);
    twEntryHeader header;
    const twEntryState state = twDecodeEntry(bytes, header);
    twExported what;
    std::size_t begin = header.headerSize;
    std::string skin = header.path;
    what.Expected = header.newSize;
    if (state == twEntryState::Damaged && header.headerSize == 0) {
        const twSalvage salvage = twSalvageEntry(bytes);
        begin = salvage.begin;
        skin = salvage.path;
        what.Checked = salvage.intact;
        what.Expected = bytes.size() - begin;
    } else if (state != twEntryState::Whole) {
        what.Checked = false;  // cut short, or new bytes that are not what the header sums
    }
    if (begin == 0 || (!what.Checked && damaged != twExportDamaged::WhatIsThere)) {
        twFileError refused;
        refused.Problem = twFileProblem::DamagedEntry;
        return refused;
    }
    what.Size = bytes.size() - begin;
    if (state == twEntryState::Whole)
        what.Size = header.newSize;
    twFileWriter writer(path, journalFolder);
    // Its skin may be for its owner's eyes only: a copy is no more open than the skin.
    unsigned mode = 0600;
    if (skin.empty() || !twos::ModeOf(skin, mode))
        mode = 0600;
    writer.NewFileMode(mode);
    if (const twFileError opened = writer.Open(); opened.Failed())
        return opened;
    // A failed write is kept by the writer and given again by Commit().
    writer.Write(bytes.data() + begin, static_cast<std::size_t>(what.Size));
    if (const twFileError committed = writer.Commit(); committed.Failed())
        return committed;
    if (exported)
        *exported = what;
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
