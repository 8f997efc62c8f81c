// The file layer on unix: every POSIX call of the layer is here, made through the table of
// system calls below so that tests can replace any of them.
#include "fileio.h"
#include "filewriter_p.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

int RealOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int RealFcntlLock(int fd, int command, struct flock* lock)
{
    return ::fcntl(fd, command, lock);
}

int RealAddWatch(int watch, const char* path, std::uint32_t mask)
{
#ifdef __linux__
    return ::inotify_add_watch(watch, path, mask);
#else
    (void)watch, (void)path, (void)mask;
    errno = ENOSYS;
    return -1;
#endif
}

enum Call { Open, Close, Stat, Lstat, Fstat, Readlink, Faccessat, Pread, Pwrite, Fsync, Ftruncate, Fchmod,
            Rename, Unlink, Write, Fdatasync, Fchown, Futimens, FcntlLock, Mkdir, Listxattr, Getxattr,
            Flistxattr, Fsetxattr, Fremovexattr, Readdir, Fstatat, AddWatch, CallCount };

using twos::SystemCall;

template <typename Function>
twSystemCall Erased(Function function)
{
    return reinterpret_cast<twSystemCall>(function);
}

SystemCall calls[CallCount] = {
    {"open", Erased(&RealOpen), nullptr},       {"close", Erased(&::close), nullptr},
    {"stat", Erased(&::stat), nullptr},         {"lstat", Erased(&::lstat), nullptr},
    {"fstat", Erased(&::fstat), nullptr},       {"readlink", Erased(&::readlink), nullptr},
    {"faccessat", Erased(&::faccessat), nullptr}, {"pread", Erased(&::pread), nullptr},
    {"pwrite", Erased(&::pwrite), nullptr},     {"fsync", Erased(&::fsync), nullptr},
    {"ftruncate", Erased(&::ftruncate), nullptr}, {"fchmod", Erased(&::fchmod), nullptr},
    {"rename", Erased(&::rename), nullptr},     {"unlink", Erased(&::unlink), nullptr},
    {"write", Erased(&::write), nullptr},       {"fdatasync", Erased(&::fdatasync), nullptr},
    {"fchown", Erased(&::fchown), nullptr},     {"futimens", Erased(&::futimens), nullptr},
    {"fcntl", Erased(&RealFcntlLock), nullptr}, {"mkdir", Erased(&::mkdir), nullptr},
    {"listxattr", Erased(&::listxattr), nullptr}, {"getxattr", Erased(&::getxattr), nullptr},
    {"flistxattr", Erased(&::flistxattr), nullptr}, {"fsetxattr", Erased(&::fsetxattr), nullptr},
    {"fremovexattr", Erased(&::fremovexattr), nullptr},
    {"readdir", Erased(&::readdir), nullptr},   {"fstatat", Erased(&::fstatat), nullptr},
    {"inotify_add_watch", Erased(&RealAddWatch), nullptr},
};

template <Call call, typename Function>
Function System()
{
    return calls[call].Get<Function>();
}

int osOpen(const char* path, int flags, mode_t mode)
{
    return System<Open, int (*)(const char*, int, mode_t)>()(path, flags, mode);
}
int osClose(int fd)
{
    return System<Close, int (*)(int)>()(fd);
}
int osStat(const char* path, struct stat* status)
{
    return System<Stat, int (*)(const char*, struct stat*)>()(path, status);
}
int osLstat(const char* path, struct stat* status)
{
    return System<Lstat, int (*)(const char*, struct stat*)>()(path, status);
}
int osFstat(int fd, struct stat* status)
{
    return System<Fstat, int (*)(int, struct stat*)>()(fd, status);
}
ssize_t osReadlink(const char* path, char* buffer, std::size_t size)
{
    return System<Readlink, ssize_t (*)(const char*, char*, std::size_t)>()(path, buffer, size);
}
int osFaccessat(int folder, const char* path, int what, int flags)
{
    return System<Faccessat, int (*)(int, const char*, int, int)>()(folder, path, what, flags);
}
ssize_t osPread(int fd, void* buffer, std::size_t size, off_t offset)
{
    return System<Pread, ssize_t (*)(int, void*, std::size_t, off_t)>()(fd, buffer, size, offset);
}
ssize_t osPwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return System<Pwrite, ssize_t (*)(int, const void*, std::size_t, off_t)>()(fd, data, size, offset);
}
int osFsync(int fd)
{
    return System<Fsync, int (*)(int)>()(fd);
}
int osFtruncate(int fd, off_t size)
{
    return System<Ftruncate, int (*)(int, off_t)>()(fd, size);
}
int osFchmod(int fd, mode_t mode)
{
    return System<Fchmod, int (*)(int, mode_t)>()(fd, mode);
}
int osRename(const char* from, const char* to)
{
    return System<Rename, int (*)(const char*, const char*)>()(from, to);
}
int osUnlink(const char* path)
{
    return System<Unlink, int (*)(const char*)>()(path);
}
ssize_t osWrite(int fd, const void* data, std::size_t size)
{
    return System<Write, ssize_t (*)(int, const void*, std::size_t)>()(fd, data, size);
}
int osFdatasync(int fd)
{
    return System<Fdatasync, int (*)(int)>()(fd);
}
int osFchown(int fd, uid_t owner, gid_t group)
{
    return System<Fchown, int (*)(int, uid_t, gid_t)>()(fd, owner, group);
}
int osFutimens(int fd, const struct timespec times[2])
{
    return System<Futimens, int (*)(int, const struct timespec*)>()(fd, times);
}
int osFcntlLock(int fd, int command, struct flock* lock)
{
    return System<FcntlLock, int (*)(int, int, struct flock*)>()(fd, command, lock);
}
int osMkdir(const char* path, mode_t mode)
{
    return System<Mkdir, int (*)(const char*, mode_t)>()(path, mode);
}
ssize_t osListxattr(const char* path, char* names, std::size_t size)
{
    return System<Listxattr, ssize_t (*)(const char*, char*, std::size_t)>()(path, names, size);
}
ssize_t osGetxattr(const char* path, const char* name, void* value, std::size_t size)
{
    return System<Getxattr, ssize_t (*)(const char*, const char*, void*, std::size_t)>()(path, name, value, size);
}
ssize_t osFlistxattr(int fd, char* names, std::size_t size)
{
    return System<Flistxattr, ssize_t (*)(int, char*, std::size_t)>()(fd, names, size);
}
int osFsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags)
{
    return System<Fsetxattr, int (*)(int, const char*, const void*, std::size_t, int)>()(fd, name, value, size,
                                                                                         flags);
}
int osFremovexattr(int fd, const char* name)
{
    return System<Fremovexattr, int (*)(int, const char*)>()(fd, name);
}
struct dirent* osReaddir(DIR* folder)
{
    return System<Readdir, struct dirent* (*)(DIR*)>()(folder);
}
int osFstatat(int folder, const char* name, struct stat* status, int flags)
{
    return System<Fstatat, int (*)(int, const char*, struct stat*, int)>()(folder, name, status, flags);
}

int osAddWatch(int watch, const char* path, std::uint32_t mask)
{
    return System<AddWatch, int (*)(int, const char*, std::uint32_t)>()(watch, path, mask);
}

twFileError Problem(twFileProblem problem, int error = 0)
{
    twFileError failure;
    failure.Problem = problem;
    failure.SystemError = error;
    return failure;
}

twFileError NotRegular(const struct stat& status)
{
    return S_ISDIR(status.st_mode) ? Problem(twFileProblem::IsDirectory, EISDIR)
                                   : Problem(twFileProblem::NotRegularFile);
}

// File systems that cannot sync (some virtual ones) say EINVAL; their bytes are as safe
// as they get once written.
bool Synced(int fd)
{
    return osFsync(fd) == 0 || errno == EINVAL;
}

bool MayAccess(const std::string& path, int what)
{
    return osFaccessat(AT_FDCWD, path.c_str(), what, AT_EACCESS) == 0;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path names after following its symbolic links, even when the last link
// points nowhere: a new file is made there, and the link stays a link.
std::string FollowLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status = {};
        if (osLstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        char target[PATH_MAX];
        const ssize_t length = osReadlink(path.c_str(), target, sizeof target);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            break;
        const std::string next(target, static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : FolderOf(path) + '/' + next;
    }
    return path;
}

// Open file description locks: held by the open file rather than by the process, so that
// closing another descriptor of the same file (a reader in the same program) does not let
// go of them, and two writers in one process exclude each other as two programs do; they
// also meet the classic fcntl locks other programs take. The system drops them when the
// holder dies.
bool TryLock(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (osFcntlLock(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// False with errno EAGAIN (or EACCES) once `wait` has passed with the lock held elsewhere.
bool LockWithin(int fd, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (TryLock(fd))
            return true;
        if ((errno != EAGAIN && errno != EACCES) || std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool Locked(int error)
{
    return error == EAGAIN || error == EACCES;
}

// The names of a file's extended attributes, by path (links followed) or open file; an
// empty list where the file system keeps none.
bool AttributeNames(const std::string* path, int fd, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = path ? osListxattr(path->c_str(), nullptr, 0) : osFlistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        list.resize(static_cast<std::size_t>(size) + 1);
        const ssize_t got = path ? osListxattr(path->c_str(), list.data(), list.size())
                                 : osFlistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue;  // one was added meanwhile
        if (got < 0)
            return false;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t length = ::strnlen(list.data() + at, static_cast<std::size_t>(got) - at);
            if (length > 0)
                names.emplace_back(list.data() + at, length);
            at += length + 1;
        }
        return true;
    }
}

// Gives the open new file every extended attribute of the old one (system.posix_acl_access
// and _default among them, which carry the ACL) and none that the old one lacks (an ACL the
// new file took from its folder's default). False when one cannot be set, and when one
// cannot be read (`unreadable` then says so, with errno), unless `skipUnreadable`.
bool CopyAttributes(const std::string& old, int fd, bool skipUnreadable, bool& unreadable)
{
    std::vector<std::string> names;
    if (!AttributeNames(&old, -1, names))
        return false;
    std::vector<std::string> present;
    if (!AttributeNames(nullptr, fd, present))
        return false;
    for (const std::string& name : present)
        if (std::find(names.begin(), names.end(), name) == names.end() && osFremovexattr(fd, name.c_str()) != 0 &&
            errno != ENODATA)
            return false;
    std::vector<char> value;
    for (const std::string& name : names) {
        ssize_t size = 0;
        for (;;) {
            size = osGetxattr(old.c_str(), name.c_str(), nullptr, 0);
            if (size >= 0) {
                value.resize(static_cast<std::size_t>(size) + 1);
                size = osGetxattr(old.c_str(), name.c_str(), value.data(), value.size());
            }
            if (size >= 0 || errno != ERANGE)
                break;
        }
        if (size < 0) {
            // Gone meanwhile: nothing to carry.
            if (errno == ENODATA)
                continue;
            // Not this user's to read (a file its owner may write but not read): the new
            // copy would be without it.
            if (errno == EACCES || errno == EPERM) {
                if (skipUnreadable)
                    continue;
                unreadable = true;
            }
            return false;
        }
        if (osFsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0)
            return false;
    }
    return true;
}

// Makes the open new file what the old one is: its group, extended attributes (with the
// ACL) and mode, exactly. False when any of them does not hold, for the system refuses it
// (a group this user is not in, an attribute this user may not set) or quietly drops it
// (setgid for a group this user is not in).
bool CarryOver(const std::string& old, const struct stat& oldStatus, int fd, bool skipUnreadable,
               bool& unreadable)
{
    struct stat status = {};
    if (osFstat(fd, &status) != 0)
        return false;
    if (status.st_gid != oldStatus.st_gid && osFchown(fd, static_cast<uid_t>(-1), oldStatus.st_gid) != 0)
        return false;
    if (!CopyAttributes(old, fd, skipUnreadable, unreadable))
        return false;
    // Last: a change of group clears setgid, and an ACL sets the group bits.
    const mode_t mode = oldStatus.st_mode & 07777;
    if (osFchmod(fd, mode) != 0 || osFstat(fd, &status) != 0)
        return false;
    return (status.st_mode & 07777) == mode && status.st_gid == oldStatus.st_gid;
}

twFileIdentity IdentityOf(const struct stat& status)
{
    twFileIdentity identity;
    identity.Device = static_cast<std::uint64_t>(status.st_dev);
    identity.Inode = static_cast<std::uint64_t>(status.st_ino);
    identity.Size = static_cast<std::int64_t>(status.st_size);
    identity.ModifiedNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.ChangedNs =
        static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return identity;
}

}  // namespace


const twos::ErrorProblem* twos::ErrorProblems(std::size_t& count)
{
    static const ErrorProblem problems[] = {
        {0, twFileProblem::Unknown},
        {ENOSPC, twFileProblem::DiskFull},
        {EDQUOT, twFileProblem::QuotaExceeded},
        {EFBIG, twFileProblem::FileTooLarge},
        {EACCES, twFileProblem::PermissionDenied},
        {EPERM, twFileProblem::PermissionDenied},
        {EROFS, twFileProblem::ReadOnlyFileSystem},
        {ENOENT, twFileProblem::NoSuchFile},
        {ENOTDIR, twFileProblem::NotAFolder},
        {EISDIR, twFileProblem::IsDirectory},
        {ENAMETOOLONG, twFileProblem::NameTooLong},
        {ELOOP, twFileProblem::TooManyLinks},
        {EIO, twFileProblem::InputOutput},
        {ENOMEM, twFileProblem::OutOfMemory},
        {EMFILE, twFileProblem::TooManyOpenFiles},
        {ENFILE, twFileProblem::TooManyOpenFiles},
    };
    count = sizeof problems / sizeof problems[0];
    return problems;
}

std::string twSystemErrorText(int error)
{
    return std::strerror(error);
}

void twIgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

twos::SystemCall* twos::SystemCalls(std::size_t& count)
{
    count = CallCount;
    return calls;
}

// --- Reading -----------------------------------------------------------------------------

twFileError twReadFile::Open(const std::string& path)
{
    Close();
    // Looked at before it is opened (a socket cannot be opened at all), then opened without
    // blocking and looked at again through the open file, so that a named pipe put in the
    // file's place meanwhile is refused rather than waited on.
    struct stat status = {};
    if (osStat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return NotRegular(status);
    const int fd = osOpen(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return twErrorFromSystem(errno);
    twFileError refusal;
    if (osFstat(fd, &status) != 0)
        refusal = twErrorFromSystem(errno);
    else if (!S_ISREG(status.st_mode))
        refusal = NotRegular(status);
    if (refusal.Failed()) {
        osClose(fd);
        return refusal;
    }
    handle_ = fd;
    return {};
}

// --- Identity ----------------------------------------------------------------------------

twFileError twIdentityOfPath(const std::string& path, twFileIdentity& identity)
{
    struct stat status = {};
    if (osStat(path.c_str(), &status) != 0)
        return twErrorFromSystem(errno);
    identity = IdentityOf(status);
    return {};
}

twFileError twIdentityOfFile(twFileHandle handle, twFileIdentity& identity)
{
    struct stat status = {};
    if (osFstat(static_cast<int>(handle), &status) != 0)
        return twErrorFromSystem(errno);
    identity = IdentityOf(status);
    return {};
}

// --- Folders -----------------------------------------------------------------------------

namespace {

// What the entry `name` of the open folder is: false when it went meanwhile. The type the
// folder gives serves where the file system keeps one; a link is looked through once.
bool KindOfEntry(int folder, const char* name, unsigned char type, twEntryKind& kind)
{
    struct stat status = {};
    if (type == DT_UNKNOWN) {
        if (osFstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno != ENOENT;
        type = S_ISREG(status.st_mode)   ? DT_REG
               : S_ISDIR(status.st_mode) ? DT_DIR
               : S_ISLNK(status.st_mode) ? DT_LNK
                                         : DT_UNKNOWN;
    }
    kind = twEntryKind::Other;
    if (type == DT_REG)
        kind = twEntryKind::RegularFile;
    else if (type == DT_DIR)
        kind = twEntryKind::Folder;
    else if (type == DT_LNK && osFstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode))
        kind = twEntryKind::LinkToRegularFile;
    else if (type == DT_LNK && (errno == ENOENT || errno == ENOTDIR))
        kind = twEntryKind::LinkToNothing;
    return true;
}

}  // namespace

twFileError twListFolder(const std::string& path, std::vector<twFolderEntry>& entries)
{
    entries.clear();
    const int fd = osOpen(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return twErrorFromSystem(errno);
    DIR* const folder = ::fdopendir(fd);
    if (!folder) {
        const int error = errno;
        osClose(fd);
        return twErrorFromSystem(error);
    }
    twFileError failure;
    try {
        for (;;) {
            errno = 0;
            const struct dirent* const entry = osReaddir(folder);
            if (!entry) {
                if (errno != 0)
                    failure = twErrorFromSystem(errno);
                break;
            }
            const char* const name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            twFolderEntry listed;
            if (!KindOfEntry(::dirfd(folder), name, entry->d_type, listed.Kind))
                continue;
            listed.Name = name;
            entries.push_back(std::move(listed));
        }
    } catch (const std::bad_alloc&) {
        failure = Problem(twFileProblem::OutOfMemory, ENOMEM);
    }
    ::closedir(folder);
    if (failure.Failed())
        entries.clear();
    return failure;
}

namespace {

// Whether the name, which mkdir found taken, is a folder; ENOTDIR when it is something else.
bool FolderThere(const std::string& folder)
{
    struct stat status = {};
    if (osStat(folder.c_str(), &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
        return true;
    errno = ENOTDIR;
    return false;
}

// The deepest folder first: where the folders above it are there, as they mostly are, it
// takes one call.
bool MakeFolderTree(const std::string& folder, mode_t mode)
{
    if (osMkdir(folder.c_str(), mode) == 0)
        return true;
    if (errno == EEXIST)
        return FolderThere(folder);
    const std::string::size_type slash = folder.find_last_of('/');
    if (errno != ENOENT || slash == std::string::npos || slash == 0)
        return false;
    if (!MakeFolderTree(folder.substr(0, slash), mode))
        return false;
    // Another program may make it meanwhile.
    return osMkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && FolderThere(folder));
}

}  // namespace

twFileError twMakeFolders(const std::string& folder, unsigned mode)
{
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    if (name.empty())
        return twErrorFromSystem(ENOENT);
    if (!MakeFolderTree(name, static_cast<mode_t>(mode & 07777)))
        return twErrorFromSystem(errno);
    return {};
}

// --- Writing -----------------------------------------------------------------------------

std::string twStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/peltwright";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/peltwright";
    return {};
}


struct twFileWriter::Platform::Os
{
    std::string temporary;  // the new file beside the target, until renamed or removed
    std::string target;     // the file the new one is renamed over
    struct timespec oldTimes[2] = {};
};

twFileWriter::Platform::Platform() : os(std::make_unique<Os>()) {}
twFileWriter::Platform::~Platform() = default;

namespace {

// A new file beside `final`, renamed over it at the commit; where it cannot be what the
// old file is, the old file is written in place.
twFileError OpenBeside(twFileWriter::Platform& p, const std::string& final, const struct stat* old,
                       const std::string& canonical)
{
    // Until it has the old file's permissions, nobody else may read the new one.
    const mode_t createMode = old ? 0600 : p.newFileMode >= 0 ? 0600 : 0666;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        const std::string name = final + '.' + twUniqueSuffix(attempt);
        fd = osOpen(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd >= 0)
            p.os->temporary = name;
        else if (errno != EEXIST || attempt >= 100)
            return p.FailWith(errno);
    }
    p.file = fd;
    p.os->target = final;
    if (!old && p.newFileMode >= 0 && osFchmod(fd, static_cast<mode_t>(p.newFileMode)) != 0) {
        const int error = errno;
        p.DropTemporary();
        return p.FailWith(error);
    }
    // What the old file is that a new one cannot be, it keeps by being written in place;
    // but an attribute this user cannot read belongs to a file this user cannot read, which
    // cannot be written in place either.
    bool unreadable = false;
    if (old && !CarryOver(final, *old, fd, p.withoutUnreadableAttributes, unreadable)) {
        const int error = errno;
        p.DropTemporary();
        if (unreadable)
            return p.Fail(Problem(twFileProblem::AttributesUnreadable, error));
        return p.OpenInPlace(canonical);
    }
    return {};
}

}  // namespace

namespace {

// Opens the existing file `name` gives, with `access`, and takes its lock, waiting at most
// LockWait for another writer; `status` is what the file is once locked. A writer that
// replaced the file while this one waited leaves another file at the name: that one is
// opened and locked instead, so that the lock held is always the lock of the file named.
int OpenAndLock(twFileWriter::Platform& p, const std::string& name, int access, struct stat& status)
{
    for (int attempt = 0;; ++attempt) {
        // Not blocking: should the file have become a named pipe since it was looked at,
        // the check below refuses it rather than waiting for a reader.
        const int fd = osOpen(name.c_str(), access | O_NONBLOCK | O_CLOEXEC, 0);
        if (fd < 0) {
            p.FailWith(errno);
            return -1;
        }
        const auto failed = [&](const twFileError& failure) {
            osClose(fd);
            p.Fail(failure);
            return -1;
        };
        if (osFstat(fd, &status) != 0)
            return failed(twErrorFromSystem(errno));
        if (!S_ISREG(status.st_mode))
            return failed(NotRegular(status));
        // A file system without locks is written as before, unlocked.
        if (!LockWithin(fd, twFileWriter::LockWait) && Locked(errno))
            return failed(Problem(twFileProblem::InUse, errno));
        // Another writer may have changed it while this one waited.
        if (osFstat(fd, &status) != 0)
            return failed(twErrorFromSystem(errno));
        struct stat named = {};
        if (osStat(name.c_str(), &named) == 0 && named.st_dev == status.st_dev && named.st_ino == status.st_ino)
            return fd;
        osClose(fd);
        // Gone: the next open says so. Replaced again and again: as a lock held too long.
        if (attempt >= 20) {
            p.Fail(Problem(twFileProblem::InUse, EAGAIN));
            return -1;
        }
    }
}

}  // namespace

twFileError twFileWriter::Platform::Open()
{
    struct stat status = {};
    if (osStat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return FailWith(errno);
        // A new file: its folder must exist and take it.
        const std::string final = FollowLinks(path);
        const std::string folder = FolderOf(final);
        struct stat folderStatus = {};
        if (osStat(folder.c_str(), &folderStatus) != 0)
            return errno == ENOENT ? Fail(Problem(twFileProblem::NoSuchFolder, ENOENT)) : FailWith(errno);
        if (!S_ISDIR(folderStatus.st_mode))
            return FailWith(ENOTDIR);
        if (!MayAccess(folder, W_OK | X_OK))
            return FailWith(errno);
        return OpenBeside(*this, final, nullptr, std::string());
    }
    if (!S_ISREG(status.st_mode))
        return Fail(NotRegular(status));
    if (!MayAccess(path, W_OK))
        return FailWith(errno);
    char* canonical = ::realpath(path.c_str(), nullptr);
    if (!canonical)
        return FailWith(errno);
    const std::string real(canonical);
    std::free(canonical);
    // A new file renamed over this one would lose its other links and its owner, and a
    // folder this user may not write takes no new file at all.
    if (status.st_nlink > 1 || status.st_uid != ::geteuid() || !MayAccess(FolderOf(real), W_OK | X_OK))
        return OpenInPlace(real);
    // Locked for writing only: a file its owner may write but not read is still replaced.
    const int locked = OpenAndLock(*this, real, O_WRONLY, status);
    if (locked < 0)
        return error;
    guard = locked;
    identity = IdentityOf(status);
    return OpenBeside(*this, FollowLinks(path), &status, real);
}

twFileError twFileWriter::Platform::OpenLocked(const std::string& final)
{
    target = final;
    struct stat status = {};
    const int fd = OpenAndLock(*this, final, O_RDWR, status);
    if (fd < 0)
        return error;
    file = fd;
    identity = IdentityOf(status);
    os->oldTimes[0] = status.st_atim;
    os->oldTimes[1] = status.st_mtim;
    return {};
}

bool twFileWriter::Platform::CommitBeside()
{
    if (durable && !Synced(static_cast<int>(file)))
        return Failing(errno);
    // The new file stays open through the rename, so that what it is once in place (a
    // rename moves its change time) is told by the file itself, not by whatever its name
    // gives a moment later.
    // Writers of this layer wait for the lock held since Open(); a program that takes no
    // lock and writes the old file between this look and the rename below is told by the
    // watch just after (ReplacedUnseen). What this cannot see: one that renames another
    // file over the name then (a window of two system calls, microseconds), and a write
    // through a descriptor held open over the rename that lands after it.
    if (!StillAsRead()) {
        Fail(Problem(twFileProblem::ChangedSinceRead));
        return false;
    }
    if (osRename(os->temporary.c_str(), os->target.c_str()) != 0) {
        const int refusal = errno;
        // A file mounted over its name, or one on another file system than its folder,
        // cannot be replaced, but it can be written.
        if (refusal == EBUSY || refusal == EXDEV)
            return InPlaceAfterAll(refusal);
        return Failing(refusal);
    }
    os->temporary.clear();
    const int placed = static_cast<int>(file);
    file = twNoFileHandle;
    struct stat status = {};
    if (osFstat(placed, &status) == 0)
        writtenIdentity = IdentityOf(status);
    // Its bytes reached the disk at the sync and it is in place: what the close says
    // changes neither.
    osClose(placed);
    return !ReplacedUnseen();
}

twos::Handle twFileWriter::Platform::OpenTemporaryToRead()
{
    const int reading = osOpen(os->temporary.c_str(), O_RDONLY | O_CLOEXEC, 0);
    return reading < 0 ? twNoFileHandle : reading;
}

std::string twFileWriter::Platform::TargetInPlace()
{
    char* canonical = ::realpath(os->target.c_str(), nullptr);
    if (!canonical)
        return {};
    const std::string final(canonical);
    std::free(canonical);
    return final;
}

void twFileWriter::Platform::PutTimesBack()
{
    osFutimens(static_cast<int>(file), os->oldTimes);
}

void twFileWriter::Platform::DropTemporary()
{
    if (file != twNoFileHandle)
        osClose(static_cast<int>(file));
    file = twNoFileHandle;
    if (!os->temporary.empty())
        // Only a failed or cancelled write gets here, whose failure is said already; a copy
        // its folder will not let go of (made read-only meanwhile) is a stray that holds
        // nothing the file lacks.
        osUnlink(os->temporary.c_str());
    os->temporary.clear();
}

// --- This user's own folders and files --------------------------------------------------

namespace {

twFileError OwnStatus(const struct stat& status)
{
    if (status.st_uid != ::geteuid())
        return Problem(twFileProblem::OwnedByAnother);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return Problem(twFileProblem::WritableByOthers);
    return {};
}

}  // namespace

twFileError twCheckOwnFolder(const std::string& path)
{
    // What is no folder holds nothing to use; its use fails on its own.
    struct stat status = {};
    if (osLstat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? twFileError() : twErrorFromSystem(errno);
    if (S_ISLNK(status.st_mode))
        return Problem(twFileProblem::IsSymbolicLink);
    return S_ISDIR(status.st_mode) ? OwnStatus(status) : twFileError();
}

twFileError twCheckOwnFile(twFileHandle file)
{
    struct stat status = {};
    if (osFstat(static_cast<int>(file), &status) != 0)
        return twErrorFromSystem(errno);
    return OwnStatus(status);
}

// --- What the shared parts of the layer call ----------------------------------------------

namespace twos {

const int ErrorOutOfMemory = ENOMEM;
const int ErrorInputOutput = EIO;
const int ErrorBusy = EBUSY;
const int ErrorBadHandle = EBADF;
const int ErrorNameTooLong = ENAMETOOLONG;
const int ErrorNoSuchFile = ENOENT;

int LastError()
{
    return errno;
}

bool Locked(int error)
{
    return ::Locked(error);
}

bool Missing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

bool ReadAt(Handle file, char* buffer, std::size_t size, std::int64_t offset, std::size_t& done)
{
    for (;;) {
        const ssize_t got = osPread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        done = got < 0 ? 0 : static_cast<std::size_t>(got);
        return got >= 0;
    }
}

namespace {

// What one write gave: some bytes, or false with errno (EIO for none at all).
bool Wrote(ssize_t put, std::size_t size, std::size_t& done)
{
    if (put == 0 && size > 0)
        errno = EIO;
    done = put < 0 ? 0 : static_cast<std::size_t>(put);
    return put > 0 || (put == 0 && size == 0);
}

}  // namespace

bool WriteAt(Handle file, const char* data, std::size_t size, std::int64_t offset, std::size_t& done)
{
    ssize_t put = 0;
    do
        put = osPwrite(static_cast<int>(file), data, size, static_cast<off_t>(offset));
    while (put < 0 && errno == EINTR);
    return Wrote(put, size, done);
}

bool Append(Handle file, const char* data, std::size_t size, std::size_t& done)
{
    ssize_t put = 0;
    do
        put = osWrite(static_cast<int>(file), data, size);
    while (put < 0 && errno == EINTR);
    return Wrote(put, size, done);
}

bool Sync(Handle file)
{
    return Synced(static_cast<int>(file));
}

bool SyncData(Handle file)
{
    return osFdatasync(static_cast<int>(file)) == 0 || errno == EINVAL;
}

bool Truncate(Handle file, std::int64_t size)
{
    return osFtruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0;
}

void Close(Handle file)
{
    osClose(static_cast<int>(file));
}

bool Identity(Handle file, twFileIdentity& identity, bool& regular)
{
    struct stat status = {};
    if (osFstat(static_cast<int>(file), &status) != 0)
        return false;
    identity = IdentityOf(status);
    regular = S_ISREG(status.st_mode);
    return true;
}

bool TryLock(Handle file)
{
    return ::TryLock(static_cast<int>(file));
}

bool StillNamed(Handle file)
{
    struct stat status = {};
    return osFstat(static_cast<int>(file), &status) == 0 && status.st_nlink > 0;
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder + '/' + name;
}

std::string ReportedName(const std::string& path)
{
    return path;
}

bool MakeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (osMkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool SyncFolder(const std::string& folder)
{
    const int fd = osOpen(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool synced = Synced(fd);
    osClose(fd);
    return synced;
}

bool FilesIn(const std::string& folder, const char* suffix, std::vector<std::string>& names)
{
    names.clear();
    DIR* list = ::opendir(folder.c_str());
    if (!list)
        return Missing(errno);
    const std::size_t length = std::strlen(suffix);
    while (const dirent* item = ::readdir(list)) {
        const std::string name = item->d_name;
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0 &&
            (item->d_type == DT_REG || item->d_type == DT_UNKNOWN))
            names.push_back(name);
    }
    ::closedir(list);
    return true;
}

Handle CreateNew(const std::string& path)
{
    const int fd = osOpen(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd < 0 ? twNoFileHandle : fd;
}

bool Taken(int error)
{
    return error == EEXIST;
}

namespace {

Handle OpenRegular(const std::string& path, int flags)
{
    const int fd = osOpen(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return twNoFileHandle;
    struct stat status = {};
    if (osFstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno ? errno : EINVAL;
        osClose(fd);
        errno = error;
        return twNoFileHandle;
    }
    return fd;
}

}  // namespace

Handle OpenToRead(const std::string& path)
{
    return OpenRegular(path, O_RDONLY | O_NOFOLLOW);
}

Handle OpenToWrite(const std::string& path, bool entry)
{
    return OpenRegular(path, O_RDWR | (entry ? O_NOFOLLOW : 0));
}

bool LookAt(const std::string& path, twFileIdentity& identity, bool& regular)
{
    struct stat status = {};
    if (osStat(path.c_str(), &status) != 0)
        return false;
    identity = IdentityOf(status);
    regular = S_ISREG(status.st_mode);
    return true;
}

bool ModeOf(const std::string& path, unsigned& mode)
{
    struct stat status = {};
    if (osStat(path.c_str(), &status) != 0)
        return false;
    mode = status.st_mode & 0777;
    return true;
}

bool Remove(const std::string& path)
{
    return osUnlink(path.c_str()) == 0;
}

bool Move(const std::string& from, const std::string& to)
{
    return osRename(from.c_str(), to.c_str()) == 0;
}

#ifdef __linux__
namespace {

constexpr std::uint32_t WriteEvents = IN_MODIFY;
constexpr std::uint32_t OtherEvents = IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;

// One inotify instance for the process, kept open: closing one makes the system wait for
// its watches to be let go, some 15 ms a save. Each watch of a caller is a record here,
// given what the instance tells of its file from the record's making on; two records of one
// file share the system's watch.
struct Watches
{
    std::mutex lock;
    int instance = -1;
    Handle next = 0;
    struct Record
    {
        int watch;
        Changes seen;
    };
    std::map<Handle, Record> records;

    // What the instance has told since it was last read, to each record of its file.
    void Drain()
    {
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(instance, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return;  // EAGAIN: nothing more
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= got;) {
                struct inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                at += static_cast<ssize_t>(sizeof event + event.len);
                for (auto& [handle, record] : records) {
                    // A lost event may have been anything, of any file.
                    if (record.watch != event.wd && !(event.mask & IN_Q_OVERFLOW))
                        continue;
                    Changes& seen = record.seen;
                    seen.writes = seen.writes || (event.mask & IN_MODIFY);
                    seen.closes = seen.closes || (event.mask & IN_CLOSE_WRITE);
                    seen.attributes = seen.attributes || (event.mask & IN_ATTRIB);
                    seen.moved = seen.moved || (event.mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_Q_OVERFLOW));
                }
            }
        }
    }
};

Watches& TheWatches()
{
    static Watches watches;
    // A forked child starts with none: the parent's instance is the parent's, and its lock
    // may have been held by another thread at the fork.
    static const bool forkSafe = [] {
        ::pthread_atfork(nullptr, nullptr, [] {
            Watches& inherited = TheWatches();
            new (&inherited.lock) std::mutex();
            if (inherited.instance >= 0)
                ::close(inherited.instance);
            inherited.instance = -1;
            inherited.records.clear();
        });
        return true;
    }();
    (void)forkSafe;
    return watches;
}

}  // namespace

Handle Watch(const std::string& path)
{
    Watches& all = TheWatches();
    const std::lock_guard<std::mutex> held(all.lock);
    if (all.instance < 0) {
        all.instance = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (all.instance < 0)
            return twNoFileHandle;
    }
    // What came before this watch belongs to the others.
    all.Drain();
    const int watch = osAddWatch(all.instance, path.c_str(), WriteEvents | OtherEvents);
    if (watch < 0)
        return twNoFileHandle;
    const Handle handle = all.next++;
    all.records[handle] = {watch, {}};
    return handle;
}

Changes ChangesSeen(Handle watch)
{
    Watches& all = TheWatches();
    const std::lock_guard<std::mutex> held(all.lock);
    const auto record = all.records.find(watch);
    if (watch == twNoFileHandle || record == all.records.end())
        return {};
    all.Drain();
    return std::exchange(record->second.seen, Changes());
}

void Unwatch(Handle watch)
{
    Watches& all = TheWatches();
    const std::lock_guard<std::mutex> held(all.lock);
    const auto record = all.records.find(watch);
    if (watch == twNoFileHandle || record == all.records.end())
        return;
    const int system = record->second.watch;
    all.records.erase(record);
    for (const auto& [handle, other] : all.records)
        if (other.watch == system)
            return;
    // Let go without waiting; its last events, and the one that says it is gone, are
    // drained with the next caller's.
    ::inotify_rm_watch(all.instance, system);
}
#else
Handle Watch(const std::string&)
{
    return twNoFileHandle;
}

Changes ChangesSeen(Handle)
{
    return {};
}

void Unwatch(Handle) {}
#endif

}  // namespace twos
