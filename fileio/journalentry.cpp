// A journal entry: its format, its names, and the entry a writer in place keeps while it
// writes. Only the primitives of fileio_os.h touch the system.
#include "journalentry.h"
#include "fileio_p.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace twjournal {

namespace {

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

}  // namespace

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

}  // namespace twjournal

using namespace twjournal;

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
