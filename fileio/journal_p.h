// Inside the file layer: the journal entry a writer in place keeps while it writes, the
// proof that decides whether an entry may be applied to a file, and whole reads and writes
// of open files that both use.
#pragma once

#include "fileio_os.h"

#include <cstdint>
#include <string>
#include <vector>

// A short random suffix for a new file's name; another one for each attempt.
std::string twUniqueSuffix(unsigned attempt);

// All `size` bytes at `offset`, or false.
bool twWriteAllAt(twos::Handle file, const char* data, std::int64_t size, std::int64_t offset);
// The whole of an open file, up to `limit` bytes; false past it or when it cannot be read.
bool twReadWhole(twos::Handle file, std::int64_t limit, std::string& bytes);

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

    // False with the system's error (0 when there is no journal folder at all).
    bool Write(const std::string& folder, const std::string& target, const twFileIdentity& identity,
               const char* oldBytes, std::int64_t oldSize, const std::string& newBytes, int& error);
    void Drop();
    void Keep();

private:
    twos::Handle handle_ = twNoFileHandle;
    std::string path_;
};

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
std::vector<twEntryPiece> twEntryPieces(std::uint64_t oldSize, std::uint64_t newSize, std::uint64_t block);

std::string twEncodeEntry(const twEntryHeader& header, const char* oldBytes, const std::string& newBytes);
enum class twEntryState { Whole, CutShort, Damaged, Empty };
// The header, and whether the new bytes after it are all there and intact.
twEntryState twDecodeEntry(const std::string& bytes, twEntryHeader& header);

// What a file holds, against an entry: all its old bytes, all its new bytes, what a run of
// its write cut short leaves (some pieces old, some new, zeros past the old end, at one of
// the lengths the write passes through), or something else. `newBytes` null: only Old or
// Other can be told.
enum class twFileHolds { Old, New, CutShort, Other };
twFileHolds twWhatTheFileHolds(const twEntryHeader& header, const char* newBytes, const std::string& file);
