#include "filefaults.h"

#include "fileio.h"

#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

namespace {

struct Faults
{
    TFileFaults plan;
    int syncs = 0;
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

PwriteCall realPwrite = nullptr;
FsyncCall realFsync = nullptr;
FtruncateCall realFtruncate = nullptr;
RenameCall realRename = nullptr;

ssize_t FaultyPwrite(int fd, const void* data, std::size_t size, off_t offset)
{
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
        errno = EIO;
        return -1;
    }
    return realRename(from, to);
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
    }
    Current() = {std::move(faults), 0};
    Replace("pwrite", reinterpret_cast<twSystemCall>(&FaultyPwrite));
    Replace("fsync", reinterpret_cast<twSystemCall>(&FaultySync));
    Replace("ftruncate", reinterpret_cast<twSystemCall>(&FaultyTruncate));
    Replace("rename", reinterpret_cast<twSystemCall>(&FaultyRename));
}
