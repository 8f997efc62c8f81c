#include "filefaults.h"

#include "fileio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

struct Faults
{
    TFileFaults plan;
    int syncs = 0;
    std::map<std::string, int> calls;
    std::map<std::string, int> runs;
};

Faults& Current()
{
    static Faults faults;
    return faults;
}

template <typename Function>
Function Real(const char* name)
{
    twSetSystemCall(name, nullptr);
    return reinterpret_cast<Function>(twGetSystemCall(name));
}

// Runs the plan's hook before the journal's first write, once.
void BeforeJournalWrite()
{
    if (const std::function<void()> before = std::move(Current().plan.beforeJournalWrite)) {
        Current().plan.beforeJournalWrite = nullptr;
        before();
    }
}

// Runs the plan's `run` before the call it names, once; then counts the call for
// ExitIfPlanned.
void RunIfPlanned(const char* name)
{
    Faults& faults = Current();
    if (!faults.plan.run || !faults.plan.runBefore || std::strcmp(faults.plan.runBefore, name) != 0)
        return;
    if (++faults.runs[name] == faults.plan.runBeforeNth) {
        const std::function<void()> run = std::move(faults.plan.run);
        faults.plan.run = nullptr;
        run();
    }
}

#ifdef _WIN32

// The Windows types of the calls (see fileio_win.cpp); the faults are given as errno
// values, which stand for the Windows errors that mean the same.
using PwriteCall = BOOL(WINAPI*)(HANDLE, const void*, DWORD, DWORD*, OVERLAPPED*);
using FsyncCall = BOOL(WINAPI*)(HANDLE);
using FtruncateCall = BOOL (*)(HANDLE, std::int64_t);
using RenameCall = BOOL (*)(const wchar_t*, const wchar_t*);
using WriteCall = PwriteCall;
using UnlinkCall = BOOL(WINAPI*)(const wchar_t*);

PwriteCall realPwrite = nullptr;
FsyncCall realFsync = nullptr;
FtruncateCall realFtruncate = nullptr;
RenameCall realRename = nullptr;
WriteCall realWrite = nullptr;
FsyncCall realFdatasync = nullptr;
UnlinkCall realUnlink = nullptr;

DWORD WindowsError(int error)
{
    switch (error) {
    case ENOSPC:
        return ERROR_DISK_FULL;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:  // a file that another program keeps open
        return ERROR_UNABLE_TO_REMOVE_REPLACED;
    case EPERM:
    case EACCES:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_IO_DEVICE;
    }
}

// As a kill would: no exit handlers, handles closed and locks let go by the system.
[[noreturn]] void Killed()
{
    ::TerminateProcess(::GetCurrentProcess(), ExitedByFault);
    std::abort();
}

// Counts a call of `name`, and ends the process before the one the plan names.
void ExitIfPlanned(const char* name)
{
    RunIfPlanned(name);
    Faults& faults = Current();
    const char* exitBefore = faults.plan.exitBefore;
    if (!exitBefore || std::strcmp(exitBefore, name) != 0)
        return;
    if (++faults.calls[name] == faults.plan.exitBeforeNth && faults.plan.exitAtByte < 0)
        Killed();
}

BOOL WINAPI FaultyPwrite(HANDLE file, const void* data, DWORD size, DWORD* put, OVERLAPPED* at)
{
    ExitIfPlanned("pwrite");
    const std::int64_t offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(at->OffsetHigh) << 32) | at->Offset);
    const std::int64_t exitAt = Current().plan.exitBefore && std::strcmp(Current().plan.exitBefore, "pwrite") == 0
                                    ? Current().plan.exitAtByte
                                    : -1;
    if (exitAt >= 0 && offset + static_cast<std::int64_t>(size) > exitAt) {
        if (offset >= exitAt)
            Killed();
        size = static_cast<DWORD>(exitAt - offset);
    }
    std::int64_t& failAt = Current().plan.failWriteAtByte;
    if (failAt >= 0 && offset + static_cast<std::int64_t>(size) > failAt) {
        if (offset >= failAt) {
            failAt = -1;
            *put = 0;
            ::SetLastError(WindowsError(Current().plan.writeError));
            return FALSE;
        }
        size = static_cast<DWORD>(failAt - offset);
    }
    return realPwrite(file, data, size, put, at);
}

BOOL WINAPI FaultySync(HANDLE file)
{
    ExitIfPlanned("fsync");
    Faults& faults = Current();
    const int sync = ++faults.syncs;
    if (faults.plan.failSync > 0 &&
        (sync == faults.plan.failSync || (faults.plan.syncsKeepFailing && sync > faults.plan.failSync))) {
        ::SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    }
    return realFsync(file);
}

BOOL FaultyTruncate(HANDLE file, std::int64_t size)
{
    ExitIfPlanned("ftruncate");
    if (Current().plan.failTruncate) {
        Current().plan.failTruncate = false;
        ::SetLastError(ERROR_IO_DEVICE);
        return FALSE;
    }
    return realFtruncate(file, size);
}

BOOL FaultyRename(const wchar_t* from, const wchar_t* to)
{
    RunIfPlanned("rename");
    if (const std::function<void()> before = std::move(Current().plan.beforeRename)) {
        Current().plan.beforeRename = nullptr;
        before();
    }
    if (Current().plan.failRename) {
        ::SetLastError(WindowsError(Current().plan.renameError));
        return FALSE;
    }
    return realRename(from, to);
}

BOOL WINAPI FaultyWrite(HANDLE file, const void* data, DWORD size, DWORD* put, OVERLAPPED* at)
{
    BeforeJournalWrite();
    ExitIfPlanned("write");
    return realWrite(file, data, size, put, at);
}

BOOL WINAPI FaultyDataSync(HANDLE file)
{
    ExitIfPlanned("fdatasync");
    return realFdatasync(file);
}

BOOL WINAPI FaultyUnlink(const wchar_t* name)
{
    ExitIfPlanned("unlink");
    return realUnlink(name);
}

void Replace(const char* name, twSystemCall call)
{
    if (!twSetSystemCall(name, call)) {
        std::fprintf(stderr, "the file layer makes no call \"%s\"\n", name);
        std::abort();
    }
}

}  // namespace

void SetFileFaults(TFileFaults faults)
{
    if (!realPwrite) {
        realPwrite = Real<PwriteCall>("pwrite");
        realFsync = Real<FsyncCall>("fsync");
        realFtruncate = Real<FtruncateCall>("ftruncate");
        realRename = Real<RenameCall>("rename");
        realWrite = Real<WriteCall>("write");
        realFdatasync = Real<FsyncCall>("fdatasync");
        realUnlink = Real<UnlinkCall>("unlink");
    }
    Current() = {std::move(faults), 0, {}, {}};
    Replace("pwrite", reinterpret_cast<twSystemCall>(&FaultyPwrite));
    Replace("fsync", reinterpret_cast<twSystemCall>(&FaultySync));
    Replace("ftruncate", reinterpret_cast<twSystemCall>(&FaultyTruncate));
    Replace("rename", reinterpret_cast<twSystemCall>(&FaultyRename));
    Replace("write", reinterpret_cast<twSystemCall>(&FaultyWrite));
    Replace("fdatasync", reinterpret_cast<twSystemCall>(&FaultyDataSync));
    Replace("unlink", reinterpret_cast<twSystemCall>(&FaultyUnlink));
}

#else

using PwriteCall = ssize_t (*)(int, const void*, std::size_t, off_t);
using PreadCall = ssize_t (*)(int, void*, std::size_t, off_t);
using FsyncCall = int (*)(int);
using FtruncateCall = int (*)(int, off_t);
using RenameCall = int (*)(const char*, const char*);
using WriteCall = ssize_t (*)(int, const void*, std::size_t);
using UnlinkCall = int (*)(const char*);
using SetAttributeCall = int (*)(int, const char*, const void*, std::size_t, int);

PwriteCall realPwrite = nullptr;
PreadCall realPread = nullptr;
FsyncCall realFsync = nullptr;
FtruncateCall realFtruncate = nullptr;
RenameCall realRename = nullptr;
WriteCall realWrite = nullptr;
FsyncCall realFdatasync = nullptr;
UnlinkCall realUnlink = nullptr;
SetAttributeCall realFsetxattr = nullptr;

// As a kill would: no exit handlers, nor the sanitizers' own _exit, which can go on.
[[noreturn]] void Killed()
{
    ::syscall(SYS_exit_group, ExitedByFault);
    std::abort();
}

// Counts a call of `name`, and ends the process before the one the plan names.
void ExitIfPlanned(const char* name)
{
    RunIfPlanned(name);
    Faults& faults = Current();
    const char* exitBefore = faults.plan.exitBefore;
    if (!exitBefore || std::strcmp(exitBefore, name) != 0)
        return;
    if (++faults.calls[name] == faults.plan.exitBeforeNth && faults.plan.exitAtByte < 0)
        Killed();
}

ssize_t FaultyPwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    ExitIfPlanned("pwrite");
    const std::int64_t exitAt = Current().plan.exitBefore && std::strcmp(Current().plan.exitBefore, "pwrite") == 0
                                    ? Current().plan.exitAtByte
                                    : -1;
    if (exitAt >= 0 && offset + static_cast<std::int64_t>(size) > exitAt) {
        if (offset >= exitAt)
            Killed();
        size = static_cast<std::size_t>(exitAt - offset);
    }
    std::int64_t& at = Current().plan.failWriteAtByte;
    if (at >= 0 && offset + static_cast<std::int64_t>(size) > at) {
        if (offset >= at) {
            at = -1;
            errno = Current().plan.writeError;
            return -1;
        }
        size = static_cast<std::size_t>(at - offset);
    }
    return realPwrite(fd, data, size, offset);
}

ssize_t FaultyPread(int fd, void* buffer, std::size_t size, off_t offset)
{
    RunIfPlanned("pread");
    return realPread(fd, buffer, size, offset);
}

int FaultySync(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        return realFsync(fd);
    ExitIfPlanned("fsync");
    Faults& faults = Current();
    const int sync = ++faults.syncs;
    if (faults.plan.failSync > 0 &&
        (sync == faults.plan.failSync || (faults.plan.syncsKeepFailing && sync > faults.plan.failSync))) {
        errno = EIO;
        return -1;
    }
    return realFsync(fd);
}

int FaultyTruncate(int fd, off_t size)
{
    ExitIfPlanned("ftruncate");
    if (Current().plan.failTruncate) {
        Current().plan.failTruncate = false;
        errno = EIO;
        return -1;
    }
    return realFtruncate(fd, size);
}

int FaultyRename(const char* from, const char* to)
{
    RunIfPlanned("rename");
    if (const std::function<void()> before = std::move(Current().plan.beforeRename)) {
        Current().plan.beforeRename = nullptr;
        before();
    }
    if (Current().plan.failRename) {
        errno = Current().plan.renameError;
        return -1;
    }
    return realRename(from, to);
}

ssize_t FaultyWrite(int fd, const void* data, std::size_t size)
{
    BeforeJournalWrite();
    ExitIfPlanned("write");
    return realWrite(fd, data, size);
}

int FaultyDataSync(int fd)
{
    ExitIfPlanned("fdatasync");
    return realFdatasync(fd);
}

int FaultyUnlink(const char* path)
{
    ExitIfPlanned("unlink");
    return realUnlink(path);
}

int FaultySetAttribute(int fd, const char* name, const void* value, std::size_t size, int flags)
{
    if (Current().plan.setAttributeError) {
        errno = Current().plan.setAttributeError;
        return -1;
    }
    return realFsetxattr(fd, name, value, size, flags);
}

void Replace(const char* name, twSystemCall call)
{
    if (!twSetSystemCall(name, call)) {
        std::fprintf(stderr, "the file layer makes no call \"%s\"\n", name);
        std::abort();
    }
}

}  // namespace

void SetFileFaults(TFileFaults faults)
{
    if (!realPwrite) {
        realPwrite = Real<PwriteCall>("pwrite");
        realFsync = Real<FsyncCall>("fsync");
        realFtruncate = Real<FtruncateCall>("ftruncate");
        realRename = Real<RenameCall>("rename");
        realWrite = Real<WriteCall>("write");
        realFdatasync = Real<FsyncCall>("fdatasync");
        realUnlink = Real<UnlinkCall>("unlink");
        realFsetxattr = Real<SetAttributeCall>("fsetxattr");
        realPread = Real<PreadCall>("pread");
    }
    Current() = {std::move(faults), 0, {}, {}};
    Replace("pwrite", reinterpret_cast<twSystemCall>(&FaultyPwrite));
    Replace("fsync", reinterpret_cast<twSystemCall>(&FaultySync));
    Replace("ftruncate", reinterpret_cast<twSystemCall>(&FaultyTruncate));
    Replace("rename", reinterpret_cast<twSystemCall>(&FaultyRename));
    Replace("write", reinterpret_cast<twSystemCall>(&FaultyWrite));
    Replace("fdatasync", reinterpret_cast<twSystemCall>(&FaultyDataSync));
    Replace("unlink", reinterpret_cast<twSystemCall>(&FaultyUnlink));
    Replace("fsetxattr", reinterpret_cast<twSystemCall>(&FaultySetAttribute));
    Replace("pread", reinterpret_cast<twSystemCall>(&FaultyPread));
}

#endif
