// Files by path through the operating system, without Qt: reading a regular file, writing
// one so that a failure leaves the old file as it was, and telling whether a file changed.
// Every platform has its own fileio_<platform>.cpp behind this header. Paths are bytes on
// unix and UTF-8 on Windows (where the layer hands the system UTF-16, long paths included).
#pragma once

#include "fileerror.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An open file as the platform knows it (a descriptor on unix, a HANDLE on Windows).
using twFileHandle = std::intptr_t;
inline constexpr twFileHandle twNoFileHandle = -1;

// A regular file open for reading. Folders, named pipes, devices and sockets are refused
// without waiting on them. Closed when dropped unless released.
class twReadFile
{
public:
    twReadFile() = default;
    ~twReadFile();
    twReadFile(const twReadFile&) = delete;
    twReadFile& operator=(const twReadFile&) = delete;

    twFileError Open(const std::string& path);
    bool IsOpen() const { return handle_ != twNoFileHandle; }
    twFileHandle Handle() const { return handle_; }
    // Hands the open file over to the caller, who closes it.
    twFileHandle Release();
    void Close();

private:
    twFileHandle handle_ = twNoFileHandle;
};

// The user's state folder of the programs: $XDG_STATE_HOME/peltwright, or
// $HOME/.local/state/peltwright; empty when neither variable gives an absolute path. On
// Windows %LOCALAPPDATA%\Peltwright, empty when that is not an absolute folder.
std::string twStateFolder();
// The folder of the journal of writes in place: "journal" in the state folder.
std::string twJournalFolder();

// What a file is at one moment: another file renamed into its place, or new content,
// gives another identity. On unix the status change time moves with every write, rename,
// link or change of mode, even when the modification time is put back afterwards; no
// program can set it. Windows tells no such time through the file's handle: ChangedNs is 0
// there, and a write with its time put back keeps the identity.
struct twFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = -1;
    std::int64_t ModifiedNs = 0;  // since the epoch
    std::int64_t ChangedNs = 0;   // the status change time since the epoch; 0 on Windows
    bool operator==(const twFileIdentity& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size &&
               ModifiedNs == other.ModifiedNs && ChangedNs == other.ChangedNs;
    }
    bool operator!=(const twFileIdentity& other) const { return !(*this == other); }
};

// Whether a folder the programs keep their own state in (the journal and its set-aside/,
// the recovery copies) is this user's alone, as ssh trusts only its own files: owned by
// this user, no symbolic link, and writable by no one else. Anything in a folder that is
// not may have been put there by another user: it is neither applied, moved nor removed.
// OwnedByAnother, WritableByOthers or IsSymbolicLink say what is wrong; a folder that does
// not exist yet is fine (it is made for this user alone), and so is anything else but a
// folder, which holds nothing to use (its use fails on its own). On Windows, where these
// folders lie in the user's own profile, every folder there is.
twFileError twCheckOwnFolder(const std::string& path);
// The same for an open file of such a folder (a journal entry, a recovery copy).
twFileError twCheckOwnFile(twFileHandle file);

// The identity of the file a path names (links followed), or of an open file.
twFileError twIdentityOfPath(const std::string& path, twFileIdentity& identity);
twFileError twIdentityOfFile(twFileHandle handle, twFileIdentity& identity);

// What an entry of a folder is. A symbolic link is looked through only to tell a link to a
// regular file; a link to a folder, like a link that points nowhere, is Other and is never
// followed.
enum class twEntryKind {
    RegularFile,
    Folder,
    LinkToRegularFile,
    Other,  // a pipe, a socket, a device, a link to anything but a regular file or nothing
    LinkToNothing  // a symbolic link whose target is not there
};

// One entry of a folder: its name alone (bytes on unix, UTF-8 on Windows), never "." or "..".
struct twFolderEntry {
    std::string Name;
    twEntryKind Kind = twEntryKind::Other;
};

// The entries of the folder a path names (the path's own links followed), in the order the
// system gives them. NotAFolder when the path names something else; on a failure part way
// the entries are dropped. An entry that goes while it is looked at is left out.
twFileError twListFolder(const std::string& path, std::vector<twFolderEntry>& entries);

// Writes a file by path so that its new bytes replace the old ones only at Commit(), once
// they have all reached the disk; on any failure the old file stays byte for byte as it
// was, with nothing left beside it. Two failures are told only after the fact, with the
// new bytes written: ChangedWhileWritten and WrittenBeforeReplaced (see "Another program
// that takes no lock" below).
//
// New files, and files that are this user's own with one link in a folder this user may
// write, are written to a new file beside the target and renamed over it. The new file
// gets the old one's mode, group, ACL and extended attributes first (an attribute this user
// cannot read fails Open() with AttributesUnreadable, unless allowed); where one of them
// cannot be carried over, or the rename is refused (a bind-mounted file, another file
// system), the file is written in place instead, as it is when a rename would change what
// the file is (another owner, other hard links) or cannot happen (a folder that takes no
// new file). Symbolic links are followed, even one that points nowhere yet; a link stays a
// link. Targets that are not regular files are refused at Open(), before anything is
// written.
//
// An existing file is locked from Open() on, either way, so that writers of this layer take
// turns: a program that reads a file, changes it and writes it back opens the writer first,
// then reads the file and gives ExpectUnchanged() what it read; the write then fails with
// ChangedSinceRead, writing nothing, when the file was written or replaced since by a program
// that does not take the lock. (Should another writer rename a new file over the name while
// this one waits for the lock, the new file is locked instead.)
//
// A write in place holds an exclusive lock on the file from Open() on (waiting at most
// LockWait for another writer to let go, else InUse), keeps the old bytes in memory and
// writes nothing to the file before Commit(). There the new bytes first go, synced, to an
// entry in the journal folder (see "The journal" below), so that a write cut short by a
// kill or a crash is finished at the next start; the entry is dropped once the file is
// synced. When the entry cannot be written and synced, Commit() fails with NoJournal and
// the file is not touched, unless the write was allowed to go on without one. On a
// failure the old bytes are written back and the file's times put back.
//
// The first failure is kept: every later call gives it again. On Windows the new copy
// replaces the old file through ReplaceFileW, the lock and what is "in use" differ as the
// top of fileio_win.cpp says.
class twFileWriter
{
public:
    // The largest old file that is kept in memory to write a file in place, and the
    // largest new content written in place.
    static constexpr std::int64_t MaxInPlaceSize = std::int64_t(64) << 20;
    // How long a write in place waits for another program's lock on the file.
    static constexpr std::chrono::milliseconds LockWait{3000};

    // `journalFolder` empty: there is no journal, and a write in place is refused unless
    // allowed without one.
    explicit twFileWriter(std::string path, std::string journalFolder = twJournalFolder());
    ~twFileWriter();  // cancels what was not committed
    twFileWriter(const twFileWriter&) = delete;
    twFileWriter& operator=(const twFileWriter&) = delete;

    // A write in place may go on, unprotected, when its journal entry cannot be written.
    // Only where the user chose so, knowing the reason.
    void AllowWithoutJournal(bool allow = true);
    // A file may be replaced by a new copy that lacks the extended attributes this user
    // cannot read (those of a file the owner may write but not read); otherwise Open()
    // fails with AttributesUnreadable and nothing is written. Only where the user chose so.
    void AllowWithoutUnreadableAttributes(bool allow = true);
    // The permissions a new file gets (unix: 0600, 0644...; ignored on Windows), exactly;
    // by default those of a new file of this user's (0666 less the umask). An existing file
    // keeps its own.
    void NewFileMode(unsigned mode);
    // A file that can be made again (a cache's): a new copy takes its place without waiting
    // for the disk. A crash may then leave it short, never mixed with the old one.
    void WithoutSync();

    // Checks the target, chooses how to write it and locks an existing one.
    twFileError Open();
    // After Open(): the new content was made from the file as `read` was when it was read
    // (twIdentityOfFile of the open file it was read from). ChangedSinceRead, at once when
    // that is not the file as it was locked, and at Commit() when the file at the name is no
    // longer that file as it was.
    twFileError ExpectUnchanged(const twFileIdentity& read);
    // All `size` bytes after those written before, or a failure.
    twFileError Write(const void* data, std::size_t size);
    // Syncs the new bytes, checks every step, then puts them in place; closes either way.
    twFileError Commit();
    // After a Commit() that succeeded: the file as written, looked at through the file
    // itself once it is in place (the new file after its rename, the file written in place
    // after its last sync), so that the writer's own rename and sync count. Size -1 when
    // nothing was committed or the system could not tell; on Windows, where the new copy is
    // closed before it replaces the old file, the file its name gives just after.
    twFileIdentity WrittenIdentity() const;
    // Drops the new bytes; the old file is as it was before Open().
    void Cancel();

    bool IsOpen() const;
    bool WritesInPlace() const;
    const twFileError& Error() const;

    struct Platform;

private:
    std::unique_ptr<Platform> platform_;
};

// --- The journal ---------------------------------------------------------------------------
//
// Each write in place leaves an entry in the journal folder while it writes: the new bytes,
// what the file was (its identity, its old length and a checksum of each 4 KiB block of its
// old bytes) and a sequence number. An entry is applied to its file only when the file is
// provably what a write of that entry cut short leaves: the same file (device and number),
// the old, the new or the larger length, and every block old, new, or zeros past the old
// end. Anything else is never written over; the entry is set aside (in the folder's
// set-aside/ subfolder, with its reason) and reported, and its new bytes stay there for
// twExportJournalEntry.
//
// Another program that takes no lock is looked for up to the last moment: the file is
// looked at again once the entry is synced, just before the first byte is written, and a
// watch on the file (inotify, where the system has watches left) tells whether a write
// that was not this writer's landed while it wrote (ChangedWhileWritten: the file may then
// hold a mix of both, and the entry is set aside as FileChanged, to be exported; a program
// that opens the file to write meanwhile and closes it without writing is taken for one
// that wrote). What no
// look closes: a write by another program's descriptor (opened before the look or in the
// microseconds after it: opening is not watched), landing between the look and this
// writer's own write or during it, whose close comes only after this writer's last look at
// its watch; such a write is merged by the system with this writer's own in what the watch
// tells. A new copy that replaces the file is looked at in the same way: a write to the old
// file between the last look and the rename is told after it (WrittenBeforeReplaced). A
// write through a descriptor that another program holds open over the rename goes to the
// replaced file, unseen: what replacing a file always does. On Windows, which has no such
// watch on a file, only the looks are made.

// Why an entry was set aside.
enum class twSetAsideReason {
    None,
    FileGone,      // no file at its path any more
    FileReplaced,  // another file at its path (another number, another disk)
    FileChanged,   // the same file, with bytes that no cut-short run of the write leaves
    Superseded,    // a later write of the same file has an entry too
    Damaged,       // the entry is damaged or cannot be read: its file cannot be checked
    OldBytesAgain,  // the file holds its old bytes again, changed since the entry was written
    NeverTouched    // the save ended before it wrote a byte of the file
};

// What finishing did with one entry of the journal that a write in place left behind. No
// entry that holds its whole new bytes is removed unless its file holds them too: the others
// are set aside. Entries whose own bytes are incomplete and whose file holds its old bytes
// are dropped unreported (their save never began), and so are empty ones. Entries whose
// file, or which themselves, another program has locked are left for a later start.
struct twInterruptedWrite {
    enum class Outcome {
        Finished,     // the file got the rest of its new bytes
        SetAside,     // never applied: the entry was moved to SetAsideAs, for Reason
        NotFinished,  // Error says why; the entry stays for the next start (or was set
                      // aside, when SetAsideAs says where)
        Untrusted     // Entry names the journal folder, its set-aside/ or an entry that is
                      // not this user's alone (Error says why): nothing in it was used
    };
    Outcome What = Outcome::Finished;
    std::string Path;   // the file the write was for (empty when the entry cannot tell)
    std::string Entry;  // the entry itself, or the folder, as the layer names it
    std::string SetAsideAs;
    twSetAsideReason Reason = twSetAsideReason::None;
    twFileError Error;
};

// Finishes the writes in place that a journal folder holds entries of; the editor calls it
// first when it starts. Set-aside entries are never looked at again. Empty entries that no
// writer holds are removed.
std::vector<twInterruptedWrite> twFinishInterruptedWrites(const std::string& journalFolder = twJournalFolder());
// The same for the entries of one file only, before a program writes that file: those of
// the file `path` names now, by its identity, which are finished through `path` even when
// they were written through another of its names.
std::vector<twInterruptedWrite> twFinishInterruptedWritesOf(const std::string& path,
                                                            const std::string& journalFolder = twJournalFolder());
// Whether an interrupted write of this file waits in the journal; only reads.
bool twInterruptedWriteWaits(const std::string& path, const std::string& journalFolder = twJournalFolder());

// One entry of the journal as `peltwright-skin journal` lists it.
struct twJournalEntry {
    std::string Name;  // to name it to the calls below: the entry's file name, "set-aside/" before it when set aside
    std::string Path;  // the file it was for; empty when the entry cannot tell
    bool PathChecked = false;  // false: Path read from a header that is not intact
    bool SetAside = false;
    twSetAsideReason Reason = twSetAsideReason::None;  // when set aside
    bool Whole = false;  // holds all its new bytes, intact
    // Not whole, yet its new bytes are there and their own checksum holds (a damaged header).
    bool NewBytesIntact = false;
    std::int64_t WrittenNs = 0;  // when the entry was written, since the epoch
    std::uint64_t Size = 0;      // of the new bytes
    twFileError Unreadable;      // why the entry cannot be read, when it cannot
    // Waits, yet its save never began: empty, or cut short while its file holds its old
    // bytes. Finishing drops it without a word.
    bool NeverBegun = false;
};
// Pending entries first, then set-aside ones, each in the order they were written; only reads.
// None, with the reason, when a folder cannot be read or is not this user's alone (as
// twCheckJournal tells); a journal that was never made holds none.
twFileError twListJournal(std::vector<twJournalEntry>& entries, const std::string& journalFolder = twJournalFolder());
// Whether the journal folder and its set-aside/ are this user's alone (twCheckOwnFolder);
// the calls here use nothing in them otherwise. The error's folder in `folder`.
twFileError twCheckJournal(std::string& folder, const std::string& journalFolder = twJournalFolder());

// How an entry that is not whole is exported.
enum class twExportDamaged {
    Refuse,    // DamagedEntry, unless its new bytes are there and their checksum holds
    WhatIsThere  // the bytes where its new bytes are, unchecked (the user asked for them)
};
// What an export wrote.
struct twExported {
    bool Checked = true;  // false: the bytes written could not be checked against the entry's checksum
    std::uint64_t Size = 0;
    std::uint64_t Expected = 0;  // the new bytes' length as the entry gives it
};
// Writes the new bytes of an entry (pending or set aside) to `path`: a whole entry's, or
// those of a damaged one whose own checksum still holds (a damaged header), or with
// WhatIsThere whatever is there. A new file gets the mode of the skin the entry was for
// where that file is there to tell, else this user's alone (0600); an existing file is
// replaced and keeps its own.
twFileError twExportJournalEntry(const std::string& name, const std::string& path,
                                 const std::string& journalFolder = twJournalFolder(),
                                 twExportDamaged damaged = twExportDamaged::Refuse, twExported* exported = nullptr);
// Removes an entry, pending or set aside, for good (NoSuchFile when there is none).
twFileError twDiscardJournalEntry(const std::string& name, const std::string& journalFolder = twJournalFolder());

// A limit on the size of files makes a write fail instead of ending the program; a failed
// write is reported and leaves the old file alone. Nothing to do where there is no such
// signal (Windows).
void twIgnoreFileSizeSignal();

// The calls into the system this layer makes, by name ("open", "pwrite", "fsync",
// "ftruncate", "rename"...), for tests that make one of them fail or act just before it.
// The journal writes its entries with "write" and syncs them with "fdatasync", so that
// "pwrite" and a file's "fsync" are the target's own; it syncs its folder with "fsync".
// A replacement has the platform's own type of that call (fileio_win.cpp lists the Windows
// calls behind the same names); nullptr puts the real one back.
// Setting gives false, and getting nullptr, for a name this layer does not call.
using twSystemCall = void (*)();
bool twSetSystemCall(const char* name, twSystemCall call);
twSystemCall twGetSystemCall(const char* name);

// --- Files the programs keep for themselves ------------------------------------------------
//
// Caches and marks that can be made again (the desktop's thumbnails, the gallery's facts):
// their folders, made with the permissions they need, small files read whole, and written
// whole or not at all.

// Makes `folder` and the folders above it that are missing, each new one with the
// permissions `mode` less the umask, as any new folder gets them (ignored on Windows);
// folders already there keep theirs. Nothing failed when the folder is there afterwards,
// made by this call or by anyone else; NotAFolder when it, or a part of its path, is
// something else than a folder.
twFileError twMakeFolders(const std::string& folder, unsigned mode);

// The whole of the regular file a path names (links followed) when it holds at most
// `limit` bytes. Anything else is refused as twReadFile::Open refuses it, a named pipe
// without waiting on it; a larger file, or one that grows past `limit` while it is read,
// is FileTooLarge. `bytes` is empty after a failure.
twFileError twReadWholeFile(const std::string& path, std::int64_t limit, std::string& bytes);

// Writes `size` bytes as the whole of the file at `path`, by twFileWriter without a journal
// and without a sync (WithoutSync): such a file is only ever replaced by a new copy, never
// written in place. A new file gets exactly `mode` (NewFileMode).
twFileError twWriteWholeFile(const std::string& path, const void* data, std::size_t size, unsigned mode);
