#include "safewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

twSafeFile::Faults& TestFaults()
{
    static twSafeFile::Faults faults;
    return faults;
}

// File systems that cannot sync (some virtual ones) say EINVAL; their bytes are as safe
// as they get once written.
bool Synced(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL;
}

bool WriteAllAt(int fd, const char* data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd, data + done, static_cast<std::size_t>(size - done), offset + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// The file a path names after following its symbolic links, even when the last link
// points nowhere, as QSaveFile resolves it.
QString FollowLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

bool MayWrite(const QString& path, int what)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), what, AT_EACCESS) == 0;
}

}  // namespace

QString ReasonForError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("disk full");
    case EDQUOT:
        return QStringLiteral("disk quota exceeded");
    case EFBIG:
        return QStringLiteral("file too large for this system's limit");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EROFS:
        return QStringLiteral("read-only file system");
    case ENOENT:
        return QStringLiteral("no such file");
    case ENOTDIR:
        return QStringLiteral("a part of the path is not a folder");
    case EISDIR:
        return QStringLiteral("is a directory");
    case ENAMETOOLONG:
        return QStringLiteral("name too long");
    case ELOOP:
        return QStringLiteral("too many symbolic links");
    case EIO:
        return QStringLiteral("input/output error");
    case ENOMEM:
        return QStringLiteral("out of memory");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("too many open files");
    case 0:
        return QStringLiteral("unknown error");
    default: {
        QString text = QString::fromLocal8Bit(std::strerror(error));
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }
    }
}

twSafeFile::twSafeFile(const QString& path) : path_(path) {}

twSafeFile::~twSafeFile()
{
    cancelWriting();
}

void twSafeFile::SetFaultsForTesting(Faults faults)
{
    TestFaults() = std::move(faults);
}

bool twSafeFile::Fail(int error)
{
    return Fail(ReasonForError(error));
}

bool twSafeFile::Fail(const QString& reason)
{
    if (!failed_)
        reason_ = reason;
    failed_ = true;
    return false;
}

bool twSafeFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append))
        return false;
    reason_.clear();
    failed_ = false;
    inPlace_ = false;
    truncated_ = false;
    written_ = 0;

    const QByteArray local = QFile::encodeName(path_);
    if (local.isEmpty())
        return Fail(ENOENT);
    struct stat status = {};
    bool opened = false;
    if (::stat(local.constData(), &status) != 0) {
        if (errno != ENOENT)
            return Fail(errno);
        // A new file: its folder must exist and take it.
        const QString folder = QFileInfo(FollowLinks(path_)).absolutePath();
        struct stat folderStatus = {};
        if (::stat(QFile::encodeName(folder).constData(), &folderStatus) != 0)
            return Fail(errno == ENOENT ? QStringLiteral("no such folder") : ReasonForError(errno));
        if (!S_ISDIR(folderStatus.st_mode))
            return Fail(ENOTDIR);
        if (!MayWrite(folder, W_OK | X_OK))
            return Fail(errno);
        opened = OpenBeside();
    } else {
        if (S_ISDIR(status.st_mode))
            return Fail(QStringLiteral("is a directory"));
        if (!S_ISREG(status.st_mode))
            return Fail(QStringLiteral("is not a regular file"));
        if (!MayWrite(path_, W_OK))
            return Fail(errno);
        const QString target = QFileInfo(path_).canonicalFilePath();
        // A new file renamed over this one would lose its other links and its owner, and a
        // folder this user may not write takes no new file at all.
        if (status.st_nlink > 1 || status.st_uid != ::geteuid() ||
            !MayWrite(QFileInfo(target).absolutePath(), W_OK | X_OK))
            opened = OpenInPlace(target);
        else
            opened = OpenBeside();
    }
    if (!opened) {
        Finish();
        return false;
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool twSafeFile::OpenBeside()
{
    beside_ = std::make_unique<QSaveFile>(path_);
    beside_->setDirectWriteFallback(false);
    errno = 0;
    if (!beside_->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        return Fail(error ? ReasonForError(error) : QStringLiteral("cannot create a file beside it"));
    }
    return true;
}

bool twSafeFile::OpenInPlace(const QString& target)
{
    inPlace_ = true;
    // Not blocking: should the file have become a named pipe since it was looked at, the
    // check below refuses it rather than waiting for a reader.
    fd_ = ::open(QFile::encodeName(target).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return Fail(errno);
    struct stat status = {};
    if (::fstat(fd_, &status) != 0)
        return Fail(errno);
    if (!S_ISREG(status.st_mode))
        return Fail(QStringLiteral("is not a regular file"));
    if (status.st_size > MaxInPlaceSize)
        return Fail(QStringLiteral("too large to be written in place"));
    try {
        oldBytes_.resize(static_cast<qsizetype>(status.st_size));
    } catch (const std::bad_alloc&) {
        return Fail(ENOMEM);
    }
    qint64 done = 0;
    while (done < oldBytes_.size()) {
        const ssize_t got =
            ::pread(fd_, oldBytes_.data() + done, static_cast<std::size_t>(oldBytes_.size() - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(errno);
        if (got == 0)
            return Fail(QStringLiteral("the file changed while it was read"));
        done += got;
    }
    return true;
}

qint64 twSafeFile::readData(char*, qint64)
{
    return -1;
}

qint64 twSafeFile::writeData(const char* data, qint64 size)
{
    if (failed_)
        return -1;
    const Faults& faults = TestFaults();
    qint64 allowed = size;
    if (faults.failAtByte >= 0 && written_ + size > faults.failAtByte)
        allowed = std::max<qint64>(0, faults.failAtByte - written_);
    qint64 done = 0;
    while (done < allowed) {
        errno = 0;
        qint64 put = 0;
        if (inPlace_) {
            put = ::pwrite(fd_, data + done, static_cast<std::size_t>(allowed - done), written_ + done);
            if (put < 0 && errno == EINTR)
                continue;
        } else {
            put = beside_->write(data + done, allowed - done);
        }
        if (put <= 0) {
            const int error = errno;
            written_ += done;
            Fail(error ? error : EIO);
            return -1;
        }
        done += put;
    }
    written_ += done;
    if (allowed < size) {
        Fail(faults.error ? faults.error : ENOSPC);
        return -1;
    }
    return size;
}

bool twSafeFile::CommitBeside()
{
    // QSaveFile::commit() renames the file into place even when the flush of its last
    // buffered bytes fails, so everything is flushed, checked and synced before it.
    errno = 0;
    if (!beside_->flush() || beside_->error() != QFileDevice::NoError)
        return Fail(errno ? ReasonForError(errno) : beside_->errorString());
    if (!Synced(beside_->handle()))
        return Fail(errno);
    if (TestFaults().beforeCommit)
        TestFaults().beforeCommit();
    errno = 0;
    if (!beside_->commit()) {
        const int error = errno;
        beside_.reset();
        return Fail(error ? ReasonForError(error) : QStringLiteral("cannot replace the file"));
    }
    beside_.reset();
    return true;
}

bool twSafeFile::CommitInPlace()
{
    if (!Synced(fd_))
        return Fail(errno);
    if (TestFaults().beforeCommit)
        TestFaults().beforeCommit();
    if (written_ < oldBytes_.size()) {
        truncated_ = true;
        if (::ftruncate(fd_, written_) != 0)
            return Fail(errno);
    }
    if (!Synced(fd_))
        return Fail(errno);
    return true;
}

void twSafeFile::PutOldBytesBack()
{
    // Bytes from written_ on are as they were unless the file was cut short: only the
    // changed ones are written back, so that a limit on the file's size, which stopped
    // the new bytes, does not stop the old ones.
    const qint64 changed = truncated_ ? oldBytes_.size() : std::min<qint64>(written_, oldBytes_.size());
    const bool back = WriteAllAt(fd_, oldBytes_.constData(), changed, 0) &&
                      ::ftruncate(fd_, oldBytes_.size()) == 0 && Synced(fd_);
    if (!back)
        reason_ += QStringLiteral("; the old content could not be put back");
}

bool twSafeFile::commit()
{
    if (!isOpen())
        return false;
    const bool committed = !failed_ && (inPlace_ ? CommitInPlace() : CommitBeside());
    if (!committed && inPlace_)
        PutOldBytesBack();
    Finish();
    return committed;
}

void twSafeFile::cancelWriting()
{
    if (!isOpen())
        return;
    if (inPlace_)
        PutOldBytesBack();
    Finish();
}

void twSafeFile::close()
{
    cancelWriting();
}

void twSafeFile::Finish()
{
    // Dropping an uncommitted QSaveFile removes the file it wrote beside the target.
    if (beside_)
        beside_->cancelWriting();
    beside_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    oldBytes_ = QByteArray();
    if (isOpen())
        QIODevice::close();
}
