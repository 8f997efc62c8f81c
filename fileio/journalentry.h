// Inside the file layer: a journal entry, as the writer in place writes it and as a start
// or `peltwright-skin journal` reads it: its format and names, and the writer's entry.
// The writer (filewriter.cpp) and the journal (journal.cpp) both build on this file, and
// neither on the other's.
#pragma once

#include "fileio.h"
#include "fileio_os.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace twjournal {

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

// One entry per write in place, named <sequence, 16 hex digits>-<random>.entry. In it:
// "PWJRNL02"; then as 64-bit little-endian numbers the size of the header, the sequence,
// the target's device and number, its old and new lengths, the block size and the length
// of its path; the path; the number of pieces of the old bytes and a checksum of each
// (twEntryPieces); the checksum of the new bytes; the checksum of all that; then the new
// bytes. The checksums of the old pieces are what proves, at the next start, that the file
// is still what its write cut short; the new bytes are what finishes it.
inline constexpr char EntryMagic[8] = {'P', 'W', 'J', 'R', 'N', 'L', '0', '2'};
inline constexpr char EntrySuffix[] = ".entry";
inline constexpr char ReasonSuffix[] = ".reason";
inline constexpr char SetAsideFolder[] = "set-aside";
inline constexpr std::uint64_t BlockSize = 4096;
// A damaged header gets no further than these.
inline constexpr std::uint64_t LargestBlock = 1 << 20;
inline constexpr std::uint64_t LargestPath = 1 << 16;
// The largest entry: the largest new bytes with a header of the largest file.
inline constexpr std::int64_t LargestEntry = twFileWriter::MaxInPlaceSize + (std::int64_t(1) << 20) + (1 << 17);

// FNV-1a, 64 bits.
std::uint64_t Checksum(const char* data, std::uint64_t size);
// All of `size` bytes after those written before.
bool AppendAll(twos::Handle file, const char* data, std::size_t size);
bool EndsWith(const std::string& text, const char* end);
// The sequence an entry's name starts with; 0 for a name that does not.
std::uint64_t SequenceOfName(const std::string& name);
// The word a set-aside entry's note gives for its reason, and back.
const char* ReasonWord(twSetAsideReason reason);
twSetAsideReason ReasonOfWord(const std::string& text);
// Moves the entry `name` of `folder` to its set-aside/ folder with a note of `reason`
// beside it: moved, not removed, so that its new bytes stay where the user can take them.
bool MoveAside(const std::string& folder, const std::string& name, twSetAsideReason reason, std::string& to,
               twFileError& error);

std::vector<twEntryPiece> twEntryPieces(std::uint64_t oldSize, std::uint64_t newSize, std::uint64_t block);
// A whole entry's header, and what its bytes hold.
twEntryState twDecodeEntry(const std::string& bytes, twEntryHeader& header);
// An entry's header alone, read from the open entry.
bool ReadHeader(twos::Handle file, twEntryHeader& header);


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
twSalvage twSalvageEntry(const std::string& bytes);

// An entry's file by the name the journal calls give it: a name in the folder, or in its
// set-aside folder; nothing else.
bool EntryPath(const std::string& folder, const std::string& name, std::string& path, bool& setAside);
// An entry named to the calls of `peltwright-skin journal`, open, in a journal that is
// this user's alone.
twos::Handle OpenNamedEntry(const std::string& journalFolder, const std::string& name, bool toWrite,
                            std::string& entryPath, bool& setAside, twFileError& error);

}  // namespace twjournal

// The entry of one write in place: written and synced before the file is touched, removed
// once the file is synced, kept when the write can be neither finished nor undone. The
// writer holds a lock on it while it lives, so that a start leaves it alone.
class twJournalEntryWriter
{
public:
    twJournalEntryWriter() = default;
    ~twJournalEntryWriter() { Keep(); }
    twJournalEntryWriter(const twJournalEntryWriter&) = delete;
    twJournalEntryWriter& operator=(const twJournalEntryWriter&) = delete;

    // False with the system's error (SystemError 0 when there is no journal folder at all;
    // Cause for a folder that is not this user's alone).
    bool Write(const std::string& folder, const std::string& target, const twFileIdentity& identity,
               const char* oldBytes, std::int64_t oldSize, const std::string& newBytes, twFileError& error);
    void Drop();
    void Keep();
    // Moves the entry to the folder's set-aside/ with `reason`, for the user to export;
    // false (kept where it is) when it cannot be moved.
    bool SetAside(const std::string& folder, twSetAsideReason reason);

private:
    twos::Handle handle_ = twNoFileHandle;
    std::string path_;
};
