// Writing a file so that a failure at any byte leaves the old file as it was.
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

class QSaveFile;

// A short lowercase reason for a system error number: "disk full", "permission denied",
// "file too large for this system's limit", "no such file"...
QString ReasonForError(int error);

// A write-only device for a file by path. The new bytes replace the file only at
// commit(), once every byte has reached the disk; on any failure the old file stays
// byte for byte as it was, with nothing left beside it.
//
// New files, and files that are this user's own with one link in a folder this user may
// write, are written to a new file beside the target and renamed over it (QSaveFile).
// When a rename would change what the file is (another owner, other hard links) or
// cannot happen (a folder that takes no new file), the file is written in place: its old
// bytes are kept in memory and written back if anything fails. Symbolic links are
// followed; a link stays a link.
//
// Targets that are not regular files (folders, named pipes, devices, sockets) are refused
// at open(), before anything is written.
class twSafeFile : public QIODevice
{
public:
    explicit twSafeFile(const QString& path);
    ~twSafeFile() override;  // cancels what was not committed

    // WriteOnly (Unbuffered is implied): checks the target and chooses how to write it.
    bool open(OpenMode mode) override;
    // Flushes and syncs the new bytes, checks every step, then puts them in place.
    bool commit();
    // Drops the new bytes; the old file is as it was before open().
    void cancelWriting();
    // Without a commit() nothing replaces the old file: close() cancels.
    void close() override;

    // Why the last step failed, or empty.
    QString reason() const { return reason_; }
    bool writesInPlace() const { return inPlace_; }
    bool isSequential() const override { return true; }

    // The largest old file that is kept in memory to write a file in place.
    static constexpr qint64 MaxInPlaceSize = qint64(64) << 20;

    // For tests: makes the write that reaches byte `failAtByte` fail with `error` after
    // writing the bytes before it, and calls `beforeCommit` once the new bytes are all
    // written and checked, just before they replace the old ones (a test can then make
    // the replacing itself fail).
    struct Faults
    {
        qint64 failAtByte = -1;
        int error = 0;
        std::function<void()> beforeCommit;
    };
    static void SetFaultsForTesting(Faults faults);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Fail(int error);
    bool Fail(const QString& reason);
    bool OpenInPlace(const QString& target);
    bool OpenBeside();
    bool CommitInPlace();
    bool CommitBeside();
    void PutOldBytesBack();
    void Finish();

    QString path_;
    QString reason_;
    bool inPlace_ = false;
    bool failed_ = false;
    bool truncated_ = false;
    qint64 written_ = 0;
    std::unique_ptr<QSaveFile> beside_;
    int fd_ = -1;  // the file written in place
    QByteArray oldBytes_;
};
