// Inside the file layer: the few things each system's half (fileio_unix.cpp,
// fileio_win.cpp) gives the parts that are the same everywhere (the writer's rules in
// filewriter.cpp, the journal in journal.cpp). Every call here goes through the half's
// table of system calls, under the names fileio.h lists, so that tests can fail it or end
// the process before it. A call that fails gives false (or twNoFileHandle) and leaves the
// system's error for LastError().
#pragma once

#include "fileio.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace twos {

using Handle = twFileHandle;

// One system call of a half's table: the real one, and what a test put in its place. Tests
// may set one while a thread of the program makes calls.
struct SystemCall
{
    const char* name;
    twSystemCall real;
    std::atomic<twSystemCall> current;

    template <typename Function>
    Function Get() const
    {
        const twSystemCall replaced = current.load(std::memory_order_acquire);
        return reinterpret_cast<Function>(replaced ? replaced : real);
    }
};
// The half's table, `count` calls long.
SystemCall* SystemCalls(std::size_t& count);

// The problem of each of the half's error numbers that has one of its own.
struct ErrorProblem
{
    int error;
    twFileProblem problem;
};
const ErrorProblem* ErrorProblems(std::size_t& count);

// The error of the last call that failed, as the system numbers it (errno, GetLastError).
int LastError();
// The system's numbers for the errors the shared parts give themselves.
extern const int ErrorOutOfMemory;
extern const int ErrorInputOutput;
extern const int ErrorBusy;
extern const int ErrorBadHandle;
extern const int ErrorNoSuchFile;
extern const int ErrorNameTooLong;
// A lock held by another open file, and a file another program has open without sharing
// its writing (Windows): both are for a later try.
bool Locked(int error);
bool Missing(int error);

// --- Open files ---
// Up to `size` bytes at `offset`; `done` 0 at the end. "pread".
bool ReadAt(Handle file, char* buffer, std::size_t size, std::int64_t offset, std::size_t& done);
// Some of `size` bytes at `offset`. "pwrite".
bool WriteAt(Handle file, const char* data, std::size_t size, std::int64_t offset, std::size_t& done);
// Some of `size` bytes after those written before: the journal's own writes. "write".
bool Append(Handle file, const char* data, std::size_t size, std::size_t& done);
// The file's bytes and what names them on the disk. "fsync"; a file system that cannot
// sync counts as synced.
bool Sync(Handle file);
// The file's bytes: the journal's entries. "fdatasync".
bool SyncData(Handle file);
bool Truncate(Handle file, std::int64_t size);  // "ftruncate"
void Close(Handle file);                        // "close"
// What the open file is, and whether it is a regular file.
bool Identity(Handle file, twFileIdentity& identity, bool& regular);
// This program's exclusive lock on the open file (never waits), held until it is closed.
bool TryLock(Handle file);
// False once the file was removed after it was opened.
bool StillNamed(Handle file);

// --- Names ---
// A name in a folder.
std::string Join(const std::string& folder, const std::string& name);
// A name as the layer reports it: on Windows full, with one kind of separator.
std::string ReportedName(const std::string& path);
// Makes the folder and those above it that are missing, for this user alone.
bool MakeFolders(const std::string& folder);
// Syncs the folder's list of names (nothing to do where the file system keeps it itself).
bool SyncFolder(const std::string& folder);
// The names of the regular files in a folder that end with `suffix`; false when the folder
// cannot be read (gone counts as empty).
bool FilesIn(const std::string& folder, const char* suffix, std::vector<std::string>& names);
// A new file for this user alone, open for reading and writing; fails if the name is taken.
Handle CreateNew(const std::string& path);
bool Taken(int error);  // CreateNew failed for a name that is taken
// An existing regular file to read (an entry, a note beside one), not following a last
// symbolic link, without waiting on a pipe.
Handle OpenToRead(const std::string& path);
// An existing regular file to write, without waiting on a pipe; an entry of the journal
// without following a last symbolic link (and, on Windows, so that it can be removed).
Handle OpenToWrite(const std::string& path, bool entry);
// What the file a path names is (links followed); false with the error when it cannot be
// looked at (Missing(LastError()) when it is gone).
bool LookAt(const std::string& path, twFileIdentity& identity, bool& regular);
// The permissions of the file a path names (unix mode bits; false on Windows).
bool ModeOf(const std::string& path, unsigned& mode);
bool Remove(const std::string& path);                         // "unlink"
bool Move(const std::string& from, const std::string& to);    // within one folder tree, never replacing

// --- Watching a file ---
// What any program does to one file from the watch on, as the system tells it (the
// system merges like events that follow each other unread). twNoFileHandle where it cannot
// ("inotify_add_watch": no watches left; Windows, which has no such watch on one file).
Handle Watch(const std::string& path);
struct Changes
{
    bool writes = false;      // its bytes were written or cut short
    bool closes = false;      // a descriptor that wrote it was closed
    bool attributes = false;  // its times, mode or links changed
    bool moved = false;       // it was renamed or removed, or the system lost count
    bool Any() const { return writes || closes || attributes || moved; }
};
// What the watch saw since it was made or last asked; nothing for twNoFileHandle.
Changes ChangesSeen(Handle watch);
void Unwatch(Handle watch);

}  // namespace twos
