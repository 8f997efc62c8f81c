// Makes the file layer's calls into the system fail as a full disk, a failing disk or a
// file swapped underneath would, by replacing them in the layer's table of system calls.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>

struct TFileFaults
{
    // The write that reaches this byte of a file writes the bytes before it, and the next
    // one fails with writeError; later writes (putting old bytes back) go through.
    std::int64_t failWriteAtByte = -1;
    int writeError = ENOSPC;
    // The Nth sync (1 the first) fails with EIO, and every later one too when
    // syncsKeepFailing.
    int failSync = 0;
    bool syncsKeepFailing = false;
    // The first truncation fails with EIO; later ones go through.
    bool failTruncate = false;
    // The rename of a new file over the old one fails with EIO.
    bool failRename = false;
    // Runs once, just before the rename, when the new bytes are all written and synced.
    std::function<void()> beforeRename;
};

// One fault each.
inline TFileFaults FailWriteAt(std::int64_t byte)
{
    TFileFaults faults;
    faults.failWriteAtByte = byte;
    return faults;
}
inline TFileFaults FailSync(int sync, bool keepFailing = false)
{
    TFileFaults faults;
    faults.failSync = sync;
    faults.syncsKeepFailing = keepFailing;
    return faults;
}
inline TFileFaults FailTruncate()
{
    TFileFaults faults;
    faults.failTruncate = true;
    return faults;
}
inline TFileFaults FailRename()
{
    TFileFaults faults;
    faults.failRename = true;
    return faults;
}

// Puts `faults` in force until the next call; with {} every call goes through.
void SetFileFaults(TFileFaults faults);
