// Makes the file layer's calls into the system fail as a full disk, a failing disk or a
// file swapped underneath would, by replacing them in the layer's table of system calls.
// The same faults drive both halves of the layer: on Windows each errno value below stands
// for the Windows error that means the same (ENOSPC a full disk, EIO a failing one, EXDEV
// another volume, EBUSY a file another program keeps open), and the calls are those of the
// same names in fileio_win.cpp.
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
    // The Nth sync of a file (1 the first) fails with EIO, and every later one too when
    // syncsKeepFailing. Syncs of folders (the journal's) are neither counted nor failed,
    // nor are the journal's own ("fdatasync").
    int failSync = 0;
    bool syncsKeepFailing = false;
    // The first truncation fails with EIO; later ones go through.
    bool failTruncate = false;
    // The rename of a new file over the old one fails with renameError.
    bool failRename = false;
    int renameError = EIO;
    // Setting an extended attribute fails with this error (0: it does not). Unix only:
    // Windows carries them over in one call.
    int setAttributeError = 0;
    // Ends the process with _exit(ExitedByFault) just before the Nth call (1 the first) of
    // exitBefore: "write" and "fdatasync" (the journal's), "pwrite", "fsync" (of files, as
    // above), "ftruncate" or "unlink". For "pwrite" with exitAtByte >= 0, instead once the
    // bytes of the file before that byte are written. Only for a child process
    // (forked on unix, started anew on Windows).
    const char* exitBefore = nullptr;
    int exitBeforeNth = 1;
    std::int64_t exitAtByte = -1;
    // Runs once, just before the rename, when the new bytes are all written and synced.
    std::function<void()> beforeRename;
    // Runs once, just before the journal's first write to a new entry (which the writer
    // has made and locked).
    std::function<void()> beforeJournalWrite;
    // Runs once, just before the Nth call (1 the first) of runBefore, one of the calls
    // exitBefore takes, "rename" or (unix) "pread": another program acting at that moment.
    const char* runBefore = nullptr;
    int runBeforeNth = 1;
    std::function<void()> run;
};

// The status with which a child ends at exitBefore.
inline constexpr int ExitedByFault = 77;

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
inline TFileFaults FailRename(int error = EIO)
{
    TFileFaults faults;
    faults.failRename = true;
    faults.renameError = error;
    return faults;
}
inline TFileFaults RunBefore(const char* call, std::function<void()> run, int nth = 1)
{
    TFileFaults faults;
    faults.runBefore = call;
    faults.runBeforeNth = nth;
    faults.run = std::move(run);
    return faults;
}
inline TFileFaults ExitBefore(const char* call, int nth = 1, std::int64_t atByte = -1)
{
    TFileFaults faults;
    faults.exitBefore = call;
    faults.exitBeforeNth = nth;
    faults.exitAtByte = atByte;
    return faults;
}

// Puts `faults` in force until the next call; with {} every call goes through.
void SetFileFaults(TFileFaults faults);
