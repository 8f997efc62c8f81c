// Inside the file layer: the journal entry a writer in place keeps while it writes, and
// whole reads and writes of open files that the writer and the journal both use.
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
