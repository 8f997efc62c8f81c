#include "filefaults.h"

#include "fileio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Faults
{
    TFileFaults plan;
    int syncs = 0;
    std::map<std::string, int> calls;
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

using PwriteCall = ssize_t (*)(int, const void*, std::size_t, off_t);
using FsyncCall = int (*)(int);
using FtruncateCall = int (*)(int, off_t);
using RenameCall = int (*)(const char*, const char*);
using WriteCall = ssize_t (*)(int, const void*, std::size_t);
using UnlinkCall = int (*)(const char*);
using SetAttributeCall = int (*)(int, const char*, const void*, std::size_t, int);

PwriteCall realPwrite = nullptr;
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
    }
    Current() = {std::move(faults), 0, {}};
    Replace("pwrite", reinterpret_cast<twSystemCall>(&FaultyPwrite));
    Replace("fsync", reinterpret_cast<twSystemCall>(&FaultySync));
    Replace("ftruncate", reinterpret_cast<twSystemCall>(&FaultyTruncate));
    Replace("rename", reinterpret_cast<twSystemCall>(&FaultyRename));
    Replace("write", reinterpret_cast<twSystemCall>(&FaultyWrite));
    Replace("fdatasync", reinterpret_cast<twSystemCall>(&FaultyDataSync));
    Replace("unlink", reinterpret_cast<twSystemCall>(&FaultyUnlink));
    Replace("fsetxattr", reinterpret_cast<twSystemCall>(&FaultySetAttribute));
}
