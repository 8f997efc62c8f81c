// Files by path through the operating system, without Qt: reading a regular file, writing
// one so that a failure leaves the old file as it was, and telling whether a file changed.
// Every platform has its own fileio_<platform>.cpp behind this header.
#pragma once

#include "fileerror.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// An open file as the platform knows it (a descriptor on unix).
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
// write, are written to a new file beside the target and renamed over it. When a rename
// would change what the file is (another owner, other hard links) or cannot happen (a
// folder that takes no new file), the file is written in place: its old bytes are kept in
// memory and written back if anything fails. Symbolic links are followed, even one that
// points nowhere yet; a link stays a link. Targets that are not regular files are refused
// at Open(), before anything is written.
//
// The first failure is kept: every later call gives it again.
class twFileWriter
{
public:
    // The largest old file that is kept in memory to write a file in place.
    static constexpr std::int64_t MaxInPlaceSize = std::int64_t(64) << 20;

    explicit twFileWriter(std::string path);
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

// A limit on the size of files makes a write fail instead of ending the program; a failed
// write is reported and leaves the old file alone.
void twIgnoreFileSizeSignal();

// The calls into the system this layer makes, by name ("open", "pwrite", "fsync",
// "ftruncate", "rename"...), for tests that make one of them fail or act just before it.
// A replacement has the platform's own type of that call; nullptr puts the real one back.
// Setting gives false, and getting nullptr, for a name this layer does not call.
using twSystemCall = void (*)();
bool twSetSystemCall(const char* name, twSystemCall call);
twSystemCall twGetSystemCall(const char* name);
