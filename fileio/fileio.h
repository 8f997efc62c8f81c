// Files by path through the operating system, without Qt: reading a regular file, writing
// one so that a failure leaves the old file as it was, and telling whether a file changed.
// Every platform has its own fileio_<platform>.cpp behind this header. Paths are bytes on
// unix and UTF-8 on Windows (where the layer hands the system UTF-16, long paths included).
#pragma once

#include "fileerror.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An open file as the platform knows it (a descriptor on unix, a HANDLE on Windows).
using twFileHandle = std::intptr_t;
inline constexpr twFileHandle twNoFileHandle = -1;

// A regular file open for reading. Folders, named pipes, devices and sockets are refused
// without waiting on them. Closed when dropped unless released.
class twReadFile
{
public:
    twReadFile() = default;
    ~twReadFile();
    twReadFile(const twReadFile&) = delete;
    twReadFile& operator=(const twReadFile&) = delete;

    twFileError Open(const std::string& path);
    bool IsOpen() const { return handle_ != twNoFileHandle; }
    twFileHandle Handle() const { return handle_; }
    // Hands the open file over to the caller, who closes it.
    twFileHandle Release();
    void Close();

private:
    twFileHandle handle_ = twNoFileHandle;
};

// The user's state folder of the programs: $XDG_STATE_HOME/peltwright, or
// $HOME/.local/state/peltwright; empty when neither variable gives an absolute path. On
// Windows %LOCALAPPDATA%\Peltwright, empty when that is not an absolute folder.
std::string twStateFolder();
// The folder of the journal of writes in place: "journal" in the state folder.
std::string twJournalFolder();

// What a file is at one moment: another file renamed into its place, or new content,
// gives another identity.
struct twFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;  // since the epoch
    bool operator==(const twFileIdentity& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               ModifiedNs == other.ModifiedNs;
    }
    bool operator!=(const twFileIdentity& other) const { return !(*this == other); }
};

// The identity of the file a path names (links followed), or of an open file.
twFileError twIdentityOfPath(const std::string& path, twFileIdentity& identity);
twFileError twIdentityOfFile(twFileHandle handle, twFileIdentity& identity);

// Writes a file by path so that its new bytes replace the old ones only at Commit(), once
// they have all reached the disk; on any failure the old file stays byte for byte as it
// was, with nothing left beside it.
//
// New files, and files that are this user's own with one link in a folder this user may
// write, are written to a new file beside the target and renamed over it. The new file
// gets the old one's mode, group, ACL and extended attributes first; where one of them
// cannot be carried over, or the rename is refused (a bind-mounted file, another file
// system), the file is written in place instead, as it is when a rename would change what
// the file is (another owner, other hard links) or cannot happen (a folder that takes no
// new file). Symbolic links are followed, even one that points nowhere yet; a link stays a
// link. Targets that are not regular files are refused at Open(), before anything is
// written.
//
// A write in place holds an exclusive lock on the file from Open() on (waiting at most
// LockWait for another writer to let go, else InUse), keeps the old bytes in memory and
// writes nothing to the file before Commit(). There the new bytes first go, synced, to an
// entry in the journal folder, so that a write cut short by a kill or a crash is finished
// by twFinishInterruptedWrites at the next start; the entry is dropped once the file is
// synced. Without a usable journal folder the write goes on as before, unprotected. On a
// failure the old bytes are written back and the file's times put back.
//
// The first failure is kept: every later call gives it again. On Windows the new copy
// replaces the old file through ReplaceFileW, the lock and what is "in use" differ as the
// top of fileio_win.cpp says.
class twFileWriter
{
public:
    // The largest old file that is kept in memory to write a file in place, and the
    // largest new content written in place.
    static constexpr std::int64_t MaxInPlaceSize = std::int64_t(64) << 20;
    // How long a write in place waits for another program's lock on the file.
    static constexpr std::chrono::milliseconds LockWait{3000};

    // `journalFolder` empty: writes in place keep no journal.
    explicit twFileWriter(std::string path, std::string journalFolder = twJournalFolder());
    ~twFileWriter();  // cancels what was not committed
    twFileWriter(const twFileWriter&) = delete;
    twFileWriter& operator=(const twFileWriter&) = delete;

    // Checks the target and chooses how to write it.
    twFileError Open();
    // All `size` bytes after those written before, or a failure.
    twFileError Write(const void* data, std::size_t size);
    // Syncs the new bytes, checks every step, then puts them in place; closes either way.
    twFileError Commit();
    // Drops the new bytes; the old file is as it was before Open().
    void Cancel();

    bool IsOpen() const;
    bool WritesInPlace() const;
    const twFileError& Error() const;

    struct Platform;

private:
    std::unique_ptr<Platform> platform_;
};

// What the start of a program did with one entry of the journal that a write in place left
// behind. Entries whose file holds all its old or all its new bytes are dropped unreported;
// so are entries cut short before their file was touched. Entries whose file another
// program has locked are left for a later start.
struct twInterruptedWrite {
    enum class Outcome {
        Finished,    // the file got the rest of its new bytes
        SetAside,    // the file is gone or another one is in its place: the entry was moved to SetAsideAs
        NotFinished  // Error says why; the entry stays for the next start
    };
    Outcome What = Outcome::Finished;
    std::string Path;  // the file the write was for
    std::string SetAsideAs;
    twFileError Error;
};

// Finishes the writes in place that a journal folder holds entries of; each program calls
// it first when it starts. Set-aside entries (in its set-aside/ subfolder) are never looked
// at again.
std::vector<twInterruptedWrite> twFinishInterruptedWrites(const std::string& journalFolder = twJournalFolder());

// A limit on the size of files makes a write fail instead of ending the program; a failed
// write is reported and leaves the old file alone. Nothing to do where there is no such
// signal (Windows).
void twIgnoreFileSizeSignal();

// The calls into the system this layer makes, by name ("open", "pwrite", "fsync",
// "ftruncate", "rename"...), for tests that make one of them fail or act just before it.
// The journal writes its entries with "write" and syncs them with "fdatasync", so that
// "pwrite" and a file's "fsync" are the target's own; it syncs its folder with "fsync".
// A replacement has the platform's own type of that call (fileio_win.cpp lists the Windows
// calls behind the same names); nullptr puts the real one back.
// Setting gives false, and getting nullptr, for a name this layer does not call.
using twSystemCall = void (*)();
bool twSetSystemCall(const char* name, twSystemCall call);
twSystemCall twGetSystemCall(const char* name);
