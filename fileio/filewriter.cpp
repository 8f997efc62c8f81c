// The writer's rules that are the same on every system: a write in place, under its
// journal entry, and putting the old bytes back when it fails. Choosing how to write and
// writing beside the target is each system's (fileio_unix.cpp, fileio_win.cpp).
#include "filewriter_p.h"

#include "fileio_p.h"

#include <algorithm>
#include <new>

bool twFileWriter::Platform::StillAsRead()
{
    touched = touched || twos::ChangesSeen(watch).Any();
    if (touched)
        return false;
    if (!expecting && identity.Size < 0)
        return true;
    // The name may have come to point elsewhere; a file that is gone was changed too.
    const std::string name = inPlace ? target : TargetInPlace();
    const twFileIdentity& was = expecting ? expected : identity;
    twFileIdentity now;
    bool regular = false;
    if (name.empty() || !twos::LookAt(name, now, regular) || !regular || now != was)
        return false;
    // Written in place: the file open here too, which a rename over the name would not be.
    return !inPlace || (twos::Identity(file, now, regular) && now == was);
}

bool twFileWriter::Platform::AloneWhileWriting()
{
    // This writer's own writes and truncations are writes too, and the system merges
    // another's with them: what tells another writer is the close of its descriptor (a
    // program that opened the file to write and wrote nothing is taken for one too: the
    // safe side), or the file renamed or removed. A change of its times, mode or links
    // changes no byte.
    const twos::Changes seen = twos::ChangesSeen(watch);
    if (seen.closes || seen.moved)
        changedWhileWritten = true;
    if (changedWhileWritten)
        Fail({twFileProblem::ChangedWhileWritten});
    return !changedWhileWritten;
}

bool twFileWriter::Platform::ReplacedUnseen()
{
    // This writer never writes the old file: a write to it was another program's, and went
    // with the file just replaced. (Its loss of a name to the rename, a close without a
    // write, changes no byte.)
    const twos::Changes seen = twos::ChangesSeen(watch);
    if (seen.writes) {
        Fail({twFileProblem::WrittenBeforeReplaced});
        return true;
    }
    return false;
}

void twFileWriter::Platform::Watch(const std::string& name)
{
    twos::Unwatch(watch);
    watch = twos::Watch(name);
}

void twFileWriter::Platform::ReleaseGuard()
{
    if (guard != twNoFileHandle)
        twos::Close(guard);
    guard = twNoFileHandle;
}

twFileError twFileWriter::Platform::OpenInPlace(const std::string& final)
{
    inPlace = true;
    // The file is locked again, through the file written.
    ReleaseGuard();
    if (const twFileError opened = OpenLocked(final); opened.Failed())
        return opened;
    Watch(target);
    oldSize = identity.Size;
    if (oldSize > MaxInPlaceSize)
        return Fail({twFileProblem::TooLargeInPlace});
    oldBytes.reset(new (std::nothrow) char[static_cast<std::size_t>(std::max<std::int64_t>(oldSize, 1))]);
    if (!oldBytes)
        return FailWith(twos::ErrorOutOfMemory);
    std::int64_t done = 0;
    while (done < oldSize) {
        std::size_t got = 0;
        if (!twos::ReadAt(file, oldBytes.get() + done, static_cast<std::size_t>(oldSize - done), done, got))
            return FailWith(twos::LastError());
        if (got == 0)
            return Fail({twFileProblem::ChangedWhileRead});
        done += static_cast<std::int64_t>(got);
    }
    return {};
}

twFileError twFileWriter::Platform::Write(const char* data, std::size_t size)
{
    if (inPlace) {
        // Nothing reaches the file before the journal has all of it.
        if (size > static_cast<std::size_t>(MaxInPlaceSize) - newBytes.size())
            return Fail({twFileProblem::TooLargeInPlace});
        try {
            newBytes.append(data, size);
        } catch (const std::bad_alloc&) {
            return FailWith(twos::ErrorOutOfMemory);
        }
        written += static_cast<std::int64_t>(size);
        return {};
    }
    std::size_t done = 0;
    while (done < size) {
        std::size_t put = 0;
        if (!twos::WriteAt(file, data + done, size - done, written + static_cast<std::int64_t>(done), put)) {
            written += static_cast<std::int64_t>(done);
            return FailWith(twos::LastError());
        }
        done += put;
    }
    written += static_cast<std::int64_t>(done);
    return {};
}

bool twFileWriter::Platform::InPlaceAfterAll(int renameError)
{
    const twos::Handle reading = OpenTemporaryToRead();
    if (reading == twNoFileHandle)
        return Failing(renameError);
    const bool read = twReadWhole(reading, MaxInPlaceSize, newBytes) &&
                      static_cast<std::int64_t>(newBytes.size()) == written;
    twos::Close(reading);
    const std::string final = TargetInPlace();
    DropTemporary();
    if (!read || final.empty())
        return Failing(renameError);
    return !OpenInPlace(final).Failed() && CommitInPlace();
}

bool twFileWriter::Platform::CommitInPlace()
{
    const std::int64_t newSize = static_cast<std::int64_t>(newBytes.size());
    // Another program that does not take the lock may have written the file since it was
    // read: its change is never written over.
    if (!StillAsRead()) {
        Fail({twFileProblem::ChangedSinceRead});
        return false;
    }
    twFileError journalError;
    if (!entry.Write(journalFolder, target, identity, oldBytes.get(), oldSize, newBytes, journalError) &&
        !withoutJournal) {
        journalError.Problem = twFileProblem::NoJournal;
        Fail(journalError);
        return false;
    }
    // The last look before the first byte, with the entry on the disk: a change made while
    // it was written is never written over either.
    if (!StillAsRead()) {
        Fail({twFileProblem::ChangedSinceRead});
        return false;
    }
    started = true;
    if (!twWriteAllAt(file, newBytes.data(), newSize, 0)) {
        placed = newSize;  // at most: PutOldBytesBack writes all the old bytes back
        return Failing(twos::LastError());
    }
    placed = newSize;
    if (!AloneWhileWriting())
        return false;
    if (!twos::Sync(file))
        return Failing(twos::LastError());
    if (newSize < oldSize) {
        truncated = true;
        if (!twos::Truncate(file, newSize))
            return Failing(twos::LastError());
    }
    if (!twos::Sync(file))
        return Failing(twos::LastError());
    if (!AloneWhileWriting())
        return false;
    bool regular = false;
    if (!twos::Identity(file, writtenIdentity, regular))
        writtenIdentity = twFileIdentity();
    entry.Drop();
    return true;
}

void twFileWriter::Platform::PutOldBytesBack()
{
    if (!started) {
        entry.Drop();
        return;
    }
    if (changedWhileWritten) {
        // Old bytes put back would write over the other program's too. The file holds what
        // the two wrote; the new bytes stay in the journal for the user to take.
        if (!entry.SetAside(journalFolder, twSetAsideReason::FileChanged))
            entry.Keep();
        return;
    }
    // Bytes from `placed` on are as they were unless the file was cut short: only the
    // changed ones are written back, so that a limit on the file's size, which stopped
    // the new bytes, does not stop the old ones.
    const std::int64_t changed = truncated ? oldSize : std::min(placed, oldSize);
    const bool back = twWriteAllAt(file, oldBytes.get(), changed, 0) && twos::Truncate(file, oldSize) &&
                      twos::Sync(file);
    if (!back) {
        // Neither old nor new: the next start gives the file its new bytes.
        error.OldContentLost = true;
        entry.Keep();
        return;
    }
    // Only the owner may set them; another user's file keeps the times of this write.
    PutTimesBack();
    entry.Drop();
}

void twFileWriter::Platform::Finish()
{
    twos::Unwatch(watch);
    watch = twNoFileHandle;
    touched = false;
    changedWhileWritten = false;
    DropTemporary();
    ReleaseGuard();
    expecting = false;
    entry.Keep();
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

void twFileWriter::AllowWithoutJournal(bool allow)
{
    platform_->withoutJournal = allow;
}

void twFileWriter::AllowWithoutUnreadableAttributes(bool allow)
{
    platform_->withoutUnreadableAttributes = allow;
}

void twFileWriter::NewFileMode(unsigned mode)
{
    platform_->newFileMode = static_cast<int>(mode & 0777);
}

void twFileWriter::WithoutSync()
{
    platform_->durable = false;
}

twFileError twFileWriter::Open()
{
    Platform& p = *platform_;
    if (p.open)
        return twErrorFromSystem(twos::ErrorBusy);
    p.error = {};
    p.inPlace = false;
    p.started = false;
    p.truncated = false;
    p.written = 0;
    p.placed = 0;
    p.identity = twFileIdentity();
    p.writtenIdentity = twFileIdentity();
    p.expecting = false;
    const twFileError opened = p.path.empty() ? twErrorFromSystem(twos::ErrorNoSuchFile) : p.Open();
    if (opened.Failed()) {
        p.Fail(opened);
        p.Finish();
        return opened;
    }
    // A new copy will replace it: what others write to it meanwhile would be lost with it.
    if (!p.inPlace && p.identity.Size >= 0)
        p.Watch(p.path);
    p.open = true;
    return {};
}

twFileError twFileWriter::ExpectUnchanged(const twFileIdentity& read)
{
    Platform& p = *platform_;
    if (p.error.Failed())
        return p.error;
    if (!p.open || p.identity.Size < 0)
        return p.Fail({twFileProblem::ChangedSinceRead});
    p.expecting = true;
    p.expected = read;
    if (read != p.identity)
        return p.Fail({twFileProblem::ChangedSinceRead});
    return {};
}

twFileError twFileWriter::Write(const void* data, std::size_t size)
{
    Platform& p = *platform_;
    if (p.error.Failed())
        return p.error;
    if (!p.open)
        return twErrorFromSystem(twos::ErrorBadHandle);
    return p.Write(static_cast<const char*>(data), size);
}

twFileError twFileWriter::Commit()
{
    Platform& p = *platform_;
    if (!p.open)
        return p.error.Failed() ? p.error : twErrorFromSystem(twos::ErrorBadHandle);
    const bool committed = !p.error.Failed() && (p.inPlace ? p.CommitInPlace() : p.CommitBeside());
    if (!committed && p.inPlace)
        p.PutOldBytesBack();
    if (!committed)
        p.writtenIdentity = twFileIdentity();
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

twFileIdentity twFileWriter::WrittenIdentity() const
{
    return platform_->writtenIdentity;
}

const twFileError& twFileWriter::Error() const
{
    return platform_->error;
}

twFileError twWriteWholeFile(const std::string& path, const void* data, std::size_t size, unsigned mode)
{
    twFileWriter writer(path, std::string());
    writer.NewFileMode(mode);
    // What can be made again is not worth a wait for the disk.
    writer.WithoutSync();
    twFileError error = writer.Open();
    if (!error.Failed())
        error = writer.Write(data, size);
    if (!error.Failed())
        error = writer.Commit();
    return error;
}
