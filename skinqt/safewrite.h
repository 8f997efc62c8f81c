// Writing a file so that a failure at any byte leaves the old file as it was.
#pragma once

#include "fileio.h"

#include <QIODevice>
#include <QString>

// A write-only device for a file by path, over the file layer's twFileWriter (see
// fileio.h for how each file is written). The new bytes replace the file only at
// commit(), once every byte has reached the disk; on any failure the old file stays byte
// for byte as it was, with nothing left beside it. Targets that are not regular files
// (folders, named pipes, devices, sockets) are refused at open(), before anything is written.
class twSafeFile : public QIODevice
{
public:
    explicit twSafeFile(const QString& path);
    ~twSafeFile() override;  // cancels what was not committed

    // A write in place may go on without its journal entry when that cannot be written.
    void allowWithoutJournal(bool allow = true) { writer_.AllowWithoutJournal(allow); }
    // A file may be replaced without the extended attributes this user cannot read.
    void allowWithoutUnreadableAttributes(bool allow = true) { writer_.AllowWithoutUnreadableAttributes(allow); }
    // The permissions a new file gets (see twFileWriter::NewFileMode); an existing one keeps its own.
    void newFileMode(unsigned mode) { writer_.NewFileMode(mode); }
    // WriteOnly (Unbuffered is implied): checks the target, chooses how to write it and
    // locks an existing one.
    bool open(OpenMode mode) override;
    // After open(): the bytes written are made from the file as `read` was (see
    // twFileWriter::ExpectUnchanged); false, and nothing will be written, when the file is
    // no longer that.
    bool expectUnchanged(const twFileIdentity& read) { return !writer_.ExpectUnchanged(read).Failed(); }
    // Syncs the new bytes, checks every step, then puts them in place.
    bool commit();
    // After a commit() that succeeded: the file as written, once in place (see
    // twFileWriter::WrittenIdentity); Size -1 otherwise.
    twFileIdentity writtenIdentity() const { return writer_.WrittenIdentity(); }
    // Drops the new bytes; the old file is as it was before open().
    void cancelWriting();
    // Without a commit() nothing replaces the old file: close() cancels.
    void close() override;

    // Why the last step failed; nothing failed when !fileError().Failed().
    const twFileError& fileError() const { return writer_.Error(); }
    bool writesInPlace() const { return writer_.WritesInPlace(); }
    bool isSequential() const override { return true; }

    static constexpr qint64 MaxInPlaceSize = twFileWriter::MaxInPlaceSize;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    twFileWriter writer_;
};
