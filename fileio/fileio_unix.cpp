// The file layer on unix: every POSIX call of the layer is here, made through the table of
// system calls below so that tests can replace any of them.
#include "fileio.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

int RealOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int RealFcntlLock(int fd, int command, struct flock* lock)
{
    return ::fcntl(fd, command, lock);
}

enum Call { Open, Close, Stat, Lstat, Fstat, Readlink, Faccessat, Pread, Pwrite, Fsync, Ftruncate, Fchmod,
            Rename, Unlink, Write, Fdatasync, Fchown, Futimens, FcntlLock, Mkdir, Listxattr, Getxattr,
            Flistxattr, Fsetxattr, Fremovexattr, CallCount };

struct SystemCall
{
    const char* name;
    twSystemCall real;
    twSystemCall current;
};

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
};

template <Call call, typename Function>
Function System()
{
    const SystemCall& entry = calls[call];
    return reinterpret_cast<Function>(entry.current ? entry.current : entry.real);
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

SystemCall* FindCall(const char* name)
{
    for (SystemCall& entry : calls)
        if (name && std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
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

bool WriteAllAt(int fd, const char* data, std::int64_t size, std::int64_t offset)
{
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t put = osPwrite(fd, data + done, static_cast<std::size_t>(size - done), offset + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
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

// Gives the open new file every extended attribute of the old one that this user may read
// (system.posix_acl_access and _default among them, which carry the ACL) and none that the
// old one lacks (an ACL the new file took from its folder's default). False when one cannot
// be set.
bool CopyAttributes(const std::string& old, int fd)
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
            // Gone meanwhile, or not this user's to read: nothing to carry.
            if (errno == ENODATA || errno == EACCES || errno == EPERM)
                continue;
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
bool CarryOver(const std::string& old, const struct stat& oldStatus, int fd)
{
    struct stat status = {};
    if (osFstat(fd, &status) != 0)
        return false;
    if (status.st_gid != oldStatus.st_gid && osFchown(fd, static_cast<uid_t>(-1), oldStatus.st_gid) != 0)
        return false;
    if (!CopyAttributes(old, fd))
        return false;
    // Last: a change of group clears setgid, and an ACL sets the group bits.
    const mode_t mode = oldStatus.st_mode & 07777;
    if (osFchmod(fd, mode) != 0 || osFstat(fd, &status) != 0)
        return false;
    return (status.st_mode & 07777) == mode && status.st_gid == oldStatus.st_gid;
}

// FNV-1a, 64 bits.
std::uint64_t Checksum(const char* data, std::int64_t size)
{
    std::uint64_t sum = 0xCBF29CE484222325ull;
    for (std::int64_t i = 0; i < size; ++i) {
        sum ^= static_cast<unsigned char>(data[i]);
        sum *= 0x100000001B3ull;
    }
    return sum;
}

std::string UniqueSuffix(unsigned attempt)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<std::uint64_t>(::getpid()) << 32) ^ (attempt * 0x9E3779B97F4A7C15ull);
    std::string suffix(6, 'x');
    for (char& letter : suffix) {
        seed ^= seed >> 33;
        seed *= 0xFF51AFD7ED558CCDull;
        seed ^= seed >> 29;
        letter = letters[seed % (sizeof letters - 1)];
    }
    return suffix;
}

twFileIdentity IdentityOf(const struct stat& status)
{
    twFileIdentity identity;
    identity.Device = static_cast<std::uint64_t>(status.st_dev);
    identity.Inode = static_cast<std::uint64_t>(status.st_ino);
    identity.Size = static_cast<std::int64_t>(status.st_size);
    identity.ModifiedNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return identity;
}

// --- Journal entries -----------------------------------------------------------------------
//
// One entry per write in place, named <random>.entry: "PWJRNL01"; then as 64-bit
// little-endian numbers the target's device and inode, its old length and checksum, its
// new length and checksum and the length of its path; the path; the checksum of all that;
// then the new bytes. The writer holds a lock on its entry while it lives, so that a start
// takes only the entries of writers that are gone.

constexpr char EntryMagic[8] = {'P', 'W', 'J', 'R', 'N', 'L', '0', '1'};
constexpr char EntrySuffix[] = ".entry";
constexpr char SetAsideFolder[] = "set-aside";

struct Entry
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t oldSum = 0;
    std::uint64_t newSize = 0;
    std::uint64_t newSum = 0;
    std::string path;
};

void PutNumber(std::string& out, std::uint64_t number)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
}

bool TakeNumber(const char*& at, const char* end, std::uint64_t& number)
{
    if (end - at < 8)
        return false;
    number = 0;
    for (int i = 0; i < 8; ++i)
        number |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    at += 8;
    return true;
}

std::string EntryHeader(const Entry& entry)
{
    std::string header(EntryMagic, sizeof EntryMagic);
    for (const std::uint64_t number :
         {entry.device, entry.inode, entry.oldSize, entry.oldSum, entry.newSize, entry.newSum,
          static_cast<std::uint64_t>(entry.path.size())})
        PutNumber(header, number);
    header += entry.path;
    PutNumber(header, Checksum(header.data(), static_cast<std::int64_t>(header.size())));
    return header;
}

// The entry in `bytes` and where its new bytes start; false for one cut short or damaged.
bool ParseEntry(const std::string& bytes, Entry& entry, std::size_t& start)
{
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (bytes.size() < sizeof EntryMagic || std::memcmp(begin, EntryMagic, sizeof EntryMagic) != 0)
        return false;
    const char* at = begin + sizeof EntryMagic;
    std::uint64_t pathSize = 0;
    if (!TakeNumber(at, end, entry.device) || !TakeNumber(at, end, entry.inode) ||
        !TakeNumber(at, end, entry.oldSize) || !TakeNumber(at, end, entry.oldSum) ||
        !TakeNumber(at, end, entry.newSize) || !TakeNumber(at, end, entry.newSum) ||
        !TakeNumber(at, end, pathSize) || pathSize == 0 || pathSize > static_cast<std::uint64_t>(end - at))
        return false;
    entry.path.assign(at, static_cast<std::size_t>(pathSize));
    at += pathSize;
    std::uint64_t headerSum = 0;
    const std::int64_t headerSize = at - begin;
    if (!TakeNumber(at, end, headerSum) || headerSum != Checksum(begin, headerSize))
        return false;
    start = static_cast<std::size_t>(at - begin);
    return entry.newSize == bytes.size() - start &&
           Checksum(at, static_cast<std::int64_t>(entry.newSize)) == entry.newSum;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = osWrite(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The whole of an open file, up to `limit` bytes; false past it.
bool ReadAll(int fd, std::int64_t limit, std::string& bytes)
{
    struct stat status = {};
    if (osFstat(fd, &status) != 0 || status.st_size > limit)
        return false;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = osPread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool SyncedData(int fd)
{
    return osFdatasync(fd) == 0 || errno == EINVAL;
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

// Makes `folder` and the folders above it that are missing, for this user alone.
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

}  // namespace


twFileError twErrorFromSystem(int error)
{
    static const struct {
        int error;
        twFileProblem problem;
    } problems[] = {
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
    for (const auto& known : problems)
        if (known.error == error)
            return Problem(known.problem, error);
    return Problem(twFileProblem::Other, error);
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

bool twSetSystemCall(const char* name, twSystemCall call)
{
    SystemCall* entry = FindCall(name);
    if (!entry)
        return false;
    entry->current = call;
    return true;
}

twSystemCall twGetSystemCall(const char* name)
{
    const SystemCall* entry = FindCall(name);
    return !entry ? nullptr : entry->current ? entry->current : entry->real;
}

// --- Reading -----------------------------------------------------------------------------

twReadFile::~twReadFile()
{
    Close();
}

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

twFileHandle twReadFile::Release()
{
    const twFileHandle handle = handle_;
    handle_ = twNoFileHandle;
    return handle;
}

void twReadFile::Close()
{
    if (handle_ != twNoFileHandle)
        osClose(static_cast<int>(handle_));
    handle_ = twNoFileHandle;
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

std::string twJournalFolder()
{
    const std::string state = twStateFolder();
    return state.empty() ? state : state + "/journal";
}

struct twFileWriter::Platform
{
    std::string path;
    std::string journalFolder;
    twFileError error;
    bool open = false;
    bool inPlace = false;
    bool started = false;  // the file itself has been written to
    bool truncated = false;
    std::int64_t written = 0;
    std::int64_t placed = 0;  // new bytes written into the file in place
    int fd = -1;
    std::string target;     // the file the new one is renamed over
    std::string temporary;  // the new file beside it, until renamed or removed
    std::unique_ptr<char[]> oldBytes;
    std::int64_t oldSize = 0;
    std::string newBytes;  // in place, until Commit()
    struct timespec oldTimes[2] = {};
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    int entryFd = -1;
    std::string entryPath;

    twFileError Fail(const twFileError& failure)
    {
        if (!error.Failed())
            error = failure;
        return error;
    }
    twFileError FailWith(int systemError) { return Fail(twErrorFromSystem(systemError)); }
    bool Failing(int systemError)
    {
        FailWith(systemError);
        return false;
    }

    twFileError Open();
    twFileError OpenBeside(const std::string& final, const struct stat* old, const std::string& canonical);
    twFileError OpenInPlace(const std::string& final);
    twFileError Write(const char* data, std::size_t size);
    bool CommitBeside();
    bool InPlaceAfterAll(int renameError);
    bool CommitInPlace();
    bool WriteEntry();
    void DropEntry();
    void KeepEntry();
    void PutOldBytesBack();
    void DropTemporary();
    void Finish();
};

twFileError twFileWriter::Platform::Open()
{
    error = {};
    inPlace = false;
    started = false;
    truncated = false;
    written = 0;
    placed = 0;
    if (path.empty())
        return FailWith(ENOENT);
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
        return OpenBeside(final, nullptr, std::string());
    }
    if (!S_ISREG(status.st_mode))
        return Fail(NotRegular(status));
    if (!MayAccess(path, W_OK))
        return FailWith(errno);
    char* canonical = ::realpath(path.c_str(), nullptr);
    if (!canonical)
        return FailWith(errno);
    const std::string target(canonical);
    std::free(canonical);
    // A new file renamed over this one would lose its other links and its owner, and a
    // folder this user may not write takes no new file at all.
    if (status.st_nlink > 1 || status.st_uid != ::geteuid() || !MayAccess(FolderOf(target), W_OK | X_OK))
        return OpenInPlace(target);
    return OpenBeside(FollowLinks(path), &status, target);
}

twFileError twFileWriter::Platform::OpenBeside(const std::string& final, const struct stat* old,
                                               const std::string& canonical)
{
    // Until it has the old file's permissions, nobody else may read the new one.
    const mode_t createMode = old ? 0600 : 0666;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        const std::string name = final + '.' + UniqueSuffix(attempt);
        fd = osOpen(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd >= 0)
            temporary = name;
        else if (errno != EEXIST || attempt >= 100)
            return FailWith(errno);
    }
    target = final;
    // What the old file is that a new one cannot be, it keeps by being written in place.
    if (old && !CarryOver(final, *old, fd)) {
        DropTemporary();
        return OpenInPlace(canonical);
    }
    return {};
}

twFileError twFileWriter::Platform::OpenInPlace(const std::string& final)
{
    inPlace = true;
    target = final;
    // Not blocking: should the file have become a named pipe since it was looked at, the
    // check below refuses it rather than waiting for a reader.
    fd = osOpen(final.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return FailWith(errno);
    struct stat status = {};
    if (osFstat(fd, &status) != 0)
        return FailWith(errno);
    if (!S_ISREG(status.st_mode))
        return Fail(NotRegular(status));
    // A file system without locks is written as before, unlocked.
    if (!LockWithin(fd, LockWait) && Locked(errno))
        return Fail(Problem(twFileProblem::InUse, errno));
    // Another writer may have changed it while this one waited.
    if (osFstat(fd, &status) != 0)
        return FailWith(errno);
    if (status.st_size > MaxInPlaceSize)
        return Fail(Problem(twFileProblem::TooLargeInPlace));
    device = static_cast<std::uint64_t>(status.st_dev);
    inode = static_cast<std::uint64_t>(status.st_ino);
    oldTimes[0] = status.st_atim;
    oldTimes[1] = status.st_mtim;
    oldSize = static_cast<std::int64_t>(status.st_size);
    oldBytes.reset(new (std::nothrow) char[static_cast<std::size_t>(std::max<std::int64_t>(oldSize, 1))]);
    if (!oldBytes)
        return FailWith(ENOMEM);
    std::int64_t done = 0;
    while (done < oldSize) {
        const ssize_t got = osPread(fd, oldBytes.get() + done, static_cast<std::size_t>(oldSize - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FailWith(errno);
        if (got == 0)
            return Fail(Problem(twFileProblem::ChangedWhileRead));
        done += got;
    }
    return {};
}

twFileError twFileWriter::Platform::Write(const char* data, std::size_t size)
{
    if (inPlace) {
        // Nothing reaches the file before the journal has all of it.
        if (static_cast<std::int64_t>(newBytes.size() + size) > MaxInPlaceSize)
            return Fail(Problem(twFileProblem::TooLargeInPlace));
        try {
            newBytes.append(data, size);
        } catch (const std::bad_alloc&) {
            return FailWith(ENOMEM);
        }
        written += static_cast<std::int64_t>(size);
        return {};
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = osPwrite(fd, data + done, size - done, written + static_cast<std::int64_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            const int failure = put < 0 ? errno : 0;
            written += static_cast<std::int64_t>(done);
            return FailWith(failure ? failure : EIO);
        }
        done += static_cast<std::size_t>(put);
    }
    written += static_cast<std::int64_t>(done);
    return {};
}

bool twFileWriter::Platform::CommitBeside()
{
    if (!Synced(fd))
        return Failing(errno);
    const int closing = fd;
    fd = -1;
    if (osClose(closing) != 0)
        return Failing(errno);
    if (osRename(temporary.c_str(), target.c_str()) != 0) {
        const int refusal = errno;
        // A file mounted over its name, or one on another file system than its folder,
        // cannot be replaced, but it can be written.
        if (refusal == EBUSY || refusal == EXDEV)
            return InPlaceAfterAll(refusal);
        return Failing(refusal);
    }
    temporary.clear();
    return true;
}

bool twFileWriter::Platform::InPlaceAfterAll(int renameError)
{
    const int reading = osOpen(temporary.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (reading < 0)
        return Failing(renameError);
    const bool read = ReadAll(reading, MaxInPlaceSize, newBytes) &&
                      static_cast<std::int64_t>(newBytes.size()) == written;
    osClose(reading);
    DropTemporary();
    if (!read)
        return Failing(renameError);
    char* canonical = ::realpath(target.c_str(), nullptr);
    if (!canonical)
        return Failing(errno);
    const std::string final(canonical);
    std::free(canonical);
    return !OpenInPlace(final).Failed() && CommitInPlace();
}

bool twFileWriter::Platform::CommitInPlace()
{
    const std::int64_t newSize = static_cast<std::int64_t>(newBytes.size());
    WriteEntry();
    started = true;
    while (placed < newSize) {
        const ssize_t put = osPwrite(fd, newBytes.data() + placed, static_cast<std::size_t>(newSize - placed), placed);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return Failing(put < 0 ? errno : EIO);
        placed += put;
    }
    if (!Synced(fd))
        return Failing(errno);
    if (newSize < oldSize) {
        truncated = true;
        if (osFtruncate(fd, newSize) != 0)
            return Failing(errno);
    }
    if (!Synced(fd))
        return Failing(errno);
    DropEntry();
    return true;
}

// The whole of the new bytes, synced with the folder that names them, before the file is
// touched. Without it the write goes on as it did before there was a journal.
bool twFileWriter::Platform::WriteEntry()
{
    if (journalFolder.empty() || !MakeFolders(journalFolder))
        return false;
    Entry entry;
    entry.device = device;
    entry.inode = inode;
    entry.oldSize = static_cast<std::uint64_t>(oldSize);
    entry.oldSum = Checksum(oldBytes.get(), oldSize);
    entry.newSize = newBytes.size();
    entry.newSum = Checksum(newBytes.data(), static_cast<std::int64_t>(newBytes.size()));
    entry.path = target;
    const std::string header = EntryHeader(entry);
    for (unsigned attempt = 0; entryFd < 0 && attempt < 100; ++attempt) {
        const std::string name = journalFolder + '/' + UniqueSuffix(attempt) + EntrySuffix;
        const int made = osOpen(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made < 0 && errno == EEXIST)
            continue;
        if (made < 0)
            return false;
        // A start that found it empty before it was locked took it for a dead writer's.
        struct stat status = {};
        if (!TryLock(made) || osFstat(made, &status) != 0 || status.st_nlink == 0) {
            osClose(made);
            continue;
        }
        entryFd = made;
        entryPath = name;
    }
    if (entryFd < 0)
        return false;
    if (WriteAll(entryFd, header.data(), header.size()) && WriteAll(entryFd, newBytes.data(), newBytes.size()) &&
        SyncedData(entryFd) && SyncFolder(journalFolder))
        return true;
    DropEntry();
    return false;
}

void twFileWriter::Platform::DropEntry()
{
    if (entryFd < 0)
        return;
    osUnlink(entryPath.c_str());
    KeepEntry();
}

void twFileWriter::Platform::KeepEntry()
{
    if (entryFd >= 0)
        osClose(entryFd);
    entryFd = -1;
    entryPath.clear();
}

void twFileWriter::Platform::PutOldBytesBack()
{
    if (!started) {
        DropEntry();
        return;
    }
    // Bytes from `placed` on are as they were unless the file was cut short: only the
    // changed ones are written back, so that a limit on the file's size, which stopped
    // the new bytes, does not stop the old ones.
    const std::int64_t changed = truncated ? oldSize : std::min(placed, oldSize);
    const bool back =
        WriteAllAt(fd, oldBytes.get(), changed, 0) && osFtruncate(fd, oldSize) == 0 && Synced(fd);
    if (!back) {
        // Neither old nor new: the next start gives the file its new bytes.
        error.OldContentLost = true;
        KeepEntry();
        return;
    }
    // Only the owner may set them; another user's file keeps the times of this write.
    osFutimens(fd, oldTimes);
    DropEntry();
}

void twFileWriter::Platform::DropTemporary()
{
    if (fd >= 0)
        osClose(fd);
    fd = -1;
    if (!temporary.empty())
        osUnlink(temporary.c_str());
    temporary.clear();
}

void twFileWriter::Platform::Finish()
{
    DropTemporary();
    KeepEntry();
    oldBytes.reset();
    oldSize = 0;
    std::string().swap(newBytes);
    open = false;
}

twFileWriter::twFileWriter(std::string path, std::string journalFolder) : platform_(std::make_unique<Platform>())
{
    platform_->path = std::move(path);
    platform_->journalFolder = std::move(journalFolder);
}

twFileWriter::~twFileWriter()
{
    Cancel();
}

twFileError twFileWriter::Open()
{
    Platform& p = *platform_;
    if (p.open)
        return twErrorFromSystem(EBUSY);
    const twFileError opened = p.Open();
    if (opened.Failed()) {
        p.Finish();
        return opened;
    }
    p.open = true;
    return {};
}

twFileError twFileWriter::Write(const void* data, std::size_t size)
{
    Platform& p = *platform_;
    if (p.error.Failed())
        return p.error;
    if (!p.open)
        return twErrorFromSystem(EBADF);
    return p.Write(static_cast<const char*>(data), size);
}

twFileError twFileWriter::Commit()
{
    Platform& p = *platform_;
    if (!p.open)
        return p.error.Failed() ? p.error : twErrorFromSystem(EBADF);
    const bool committed = !p.error.Failed() && (p.inPlace ? p.CommitInPlace() : p.CommitBeside());
    if (!committed && p.inPlace)
        p.PutOldBytesBack();
    p.Finish();
    return p.error;
}

void twFileWriter::Cancel()
{
    Platform& p = *platform_;
    if (!p.open)
        return;
    if (p.inPlace)
        p.PutOldBytesBack();
    p.Finish();
}

bool twFileWriter::IsOpen() const
{
    return platform_->open;
}

bool twFileWriter::WritesInPlace() const
{
    return platform_->inPlace;
}

const twFileError& twFileWriter::Error() const
{
    return platform_->error;
}

// --- Finishing interrupted writes ----------------------------------------------------------

namespace {

twInterruptedWrite Outcome(twInterruptedWrite::Outcome what, const std::string& path)
{
    twInterruptedWrite outcome;
    outcome.What = what;
    outcome.Path = path;
    return outcome;
}

twInterruptedWrite NotFinished(const std::string& path, const twFileError& error)
{
    twInterruptedWrite outcome = Outcome(twInterruptedWrite::Outcome::NotFinished, path);
    outcome.Error = error;
    return outcome;
}

twInterruptedWrite SetAside(const std::string& folder, const std::string& name, const Entry& entry)
{
    const std::string aside = folder + '/' + SetAsideFolder;
    const std::string to = aside + '/' + name;
    if ((osMkdir(aside.c_str(), 0700) != 0 && errno != EEXIST) ||
        osRename((folder + '/' + name).c_str(), to.c_str()) != 0)
        return NotFinished(entry.path, twErrorFromSystem(errno));
    twInterruptedWrite outcome = Outcome(twInterruptedWrite::Outcome::SetAside, entry.path);
    outcome.SetAsideAs = to;
    return outcome;
}

bool Whole(const std::string& bytes, std::uint64_t size, std::uint64_t sum)
{
    return bytes.size() == size && Checksum(bytes.data(), static_cast<std::int64_t>(bytes.size())) == sum;
}

// One entry, locked by this start.
void Finish(const std::string& folder, const std::string& name, int entryFd,
            std::vector<twInterruptedWrite>& outcomes)
{
    const std::string entryPath = folder + '/' + name;
    std::string bytes;
    Entry entry;
    std::size_t start = 0;
    if (!ReadAll(entryFd, twFileWriter::MaxInPlaceSize * 2, bytes) || !ParseEntry(bytes, entry, start)) {
        // Cut short: its writer never touched the file.
        osUnlink(entryPath.c_str());
        return;
    }
    struct stat status = {};
    if (osStat(entry.path.c_str(), &status) != 0 && errno != ENOENT) {
        outcomes.push_back(NotFinished(entry.path, twErrorFromSystem(errno)));
        return;
    }
    const bool same = [&] {
        return S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_dev) == entry.device &&
               static_cast<std::uint64_t>(status.st_ino) == entry.inode;
    }();
    if (!same) {
        outcomes.push_back(SetAside(folder, name, entry));
        return;
    }
    const int fd = osOpen(entry.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        outcomes.push_back(NotFinished(entry.path, twErrorFromSystem(errno)));
        return;
    }
    struct stat opened = {};
    if (osFstat(fd, &opened) != 0 || opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) {
        osClose(fd);
        outcomes.push_back(SetAside(folder, name, entry));
        return;
    }
    // Its writer may be alive still, or another program may be writing it: later.
    if (!TryLock(fd) && Locked(errno)) {
        osClose(fd);
        return;
    }
    std::string now;
    const std::int64_t limit = static_cast<std::int64_t>(std::max(entry.oldSize, entry.newSize));
    const bool either = opened.st_size <= limit && ReadAll(fd, limit, now) &&
                        (Whole(now, entry.newSize, entry.newSum) || Whole(now, entry.oldSize, entry.oldSum));
    if (!either) {
        const bool written = WriteAllAt(fd, bytes.data() + start, static_cast<std::int64_t>(entry.newSize), 0) &&
                             osFtruncate(fd, static_cast<off_t>(entry.newSize)) == 0 && Synced(fd);
        if (!written) {
            const int failure = errno;
            osClose(fd);
            outcomes.push_back(NotFinished(entry.path, twErrorFromSystem(failure)));
            return;
        }
        outcomes.push_back(Outcome(twInterruptedWrite::Outcome::Finished, entry.path));
    }
    osClose(fd);
    osUnlink(entryPath.c_str());
}

}  // namespace

std::vector<twInterruptedWrite> twFinishInterruptedWrites(const std::string& journalFolder)
{
    std::vector<twInterruptedWrite> outcomes;
    if (journalFolder.empty())
        return outcomes;
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(journalFolder.c_str())) {
        while (const dirent* item = ::readdir(folder)) {
            const std::string name = item->d_name;
            const std::size_t suffix = sizeof EntrySuffix - 1;
            if (name.size() > suffix && name.compare(name.size() - suffix, suffix, EntrySuffix) == 0)
                names.push_back(name);
        }
        ::closedir(folder);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const int entryFd = osOpen((journalFolder + '/' + name).c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
        if (entryFd < 0)
            continue;
        struct stat status = {};
        // A live writer holds its entry; one another start took is gone.
        if (TryLock(entryFd) && osFstat(entryFd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 0)
            Finish(journalFolder, name, entryFd, outcomes);
        osClose(entryFd);
    }
    return outcomes;
}
