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
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RealOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

enum Call { Open, Close, Stat, Lstat, Fstat, Readlink, Faccessat, Pread, Pwrite, Fsync, Ftruncate, Fchmod,
            Rename, Unlink, CallCount };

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

// The new copy of a replaced file gets the old one's permission bits, with the owner's
// read, write and execute bits added where this user may do that to the old file (as the
// superuser may read and write anything), as the editor's saves always gave them.
mode_t ReplacementMode(const std::string& old, mode_t oldMode)
{
    mode_t mode = oldMode & 0777;
    if (MayAccess(old, R_OK))
        mode |= S_IRUSR;
    if (MayAccess(old, W_OK))
        mode |= S_IWUSR;
    if (MayAccess(old, X_OK))
        mode |= S_IXUSR;
    return mode;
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

struct twFileWriter::Platform
{
    std::string path;
    twFileError error;
    bool open = false;
    bool inPlace = false;
    bool truncated = false;
    std::int64_t written = 0;
    int fd = -1;
    std::string target;     // the file the new one is renamed over
    std::string temporary;  // the new file beside it, until renamed or removed
    std::unique_ptr<char[]> oldBytes;
    std::int64_t oldSize = 0;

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
    twFileError OpenBeside(const std::string& final, const struct stat* old);
    twFileError OpenInPlace(const std::string& final);
    twFileError Write(const char* data, std::size_t size);
    bool CommitBeside();
    bool CommitInPlace();
    void PutOldBytesBack();
    void Finish();
};

twFileError twFileWriter::Platform::Open()
{
    error = {};
    inPlace = false;
    truncated = false;
    written = 0;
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
        return OpenBeside(final, nullptr);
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
    return OpenBeside(FollowLinks(path), &status);
}

twFileError twFileWriter::Platform::OpenBeside(const std::string& final, const struct stat* old)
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
    // As before, a file system that keeps no permissions does not stop the save.
    if (old)
        osFchmod(fd, ReplacementMode(final, old->st_mode));
    return {};
}

twFileError twFileWriter::Platform::OpenInPlace(const std::string& final)
{
    inPlace = true;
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
    if (status.st_size > MaxInPlaceSize)
        return Fail(Problem(twFileProblem::TooLargeInPlace));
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
    if (osRename(temporary.c_str(), target.c_str()) != 0)
        return Failing(errno);
    temporary.clear();
    return true;
}

bool twFileWriter::Platform::CommitInPlace()
{
    if (!Synced(fd))
        return Failing(errno);
    if (written < oldSize) {
        truncated = true;
        if (osFtruncate(fd, written) != 0)
            return Failing(errno);
    }
    if (!Synced(fd))
        return Failing(errno);
    return true;
}

void twFileWriter::Platform::PutOldBytesBack()
{
    // Bytes from `written` on are as they were unless the file was cut short: only the
    // changed ones are written back, so that a limit on the file's size, which stopped
    // the new bytes, does not stop the old ones.
    const std::int64_t changed = truncated ? oldSize : std::min(written, oldSize);
    const bool back =
        WriteAllAt(fd, oldBytes.get(), changed, 0) && osFtruncate(fd, oldSize) == 0 && Synced(fd);
    if (!back)
        error.OldContentLost = true;
}

void twFileWriter::Platform::Finish()
{
    if (fd >= 0)
        osClose(fd);
    fd = -1;
    if (!temporary.empty())
        osUnlink(temporary.c_str());
    temporary.clear();
    oldBytes.reset();
    oldSize = 0;
    open = false;
}

twFileWriter::twFileWriter(std::string path) : platform_(std::make_unique<Platform>())
{
    platform_->path = std::move(path);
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
