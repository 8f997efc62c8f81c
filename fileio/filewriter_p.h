// Inside the file layer: the writer's state. What is the same on every system (writing in
// place under the journal, putting old bytes back, the public calls) is in filewriter.cpp;
// each system's half gives the members marked below and keeps its own state in `Os`.
#pragma once

#include "fileio.h"
#include "fileio_os.h"
#include "fileio_p.h"
#include "journalentry.h"

#include <memory>
#include <string>

struct twFileWriter::Platform
{
    struct Os;  // each system's own state (fileio_unix.cpp, fileio_win.cpp)

    Platform();
    ~Platform();

    std::string path;
    std::string journalFolder;
    bool withoutJournal = false;  // allowed to write in place without an entry
    bool withoutUnreadableAttributes = false;  // allowed to replace a file without attributes it cannot read
    int newFileMode = -1;  // the exact permissions of a new file; -1 those of the user's new files
    bool durable = true;   // a new copy reaches the disk before it takes the file's place
    twFileError error;
    bool open = false;
    bool inPlace = false;
    bool started = false;  // the file itself has been written to in place
    bool truncated = false;
    std::int64_t written = 0;
    std::int64_t placed = 0;  // new bytes written into the file in place
    twos::Handle file = twNoFileHandle;
    // Beside: the target, open only to hold its lock until the new file is in its place.
    twos::Handle guard = twNoFileHandle;
    std::string target;  // in place: the file written, as the journal names it
    twFileIdentity identity;  // the existing target as it was locked
    // The content written was read from the target under this writer's lock, when it was
    // what `expected` says; the write goes in place only while the file still is.
    bool expecting = false;
    twFileIdentity expected;
    // The file as written, once it is in place (see WrittenIdentity()).
    twFileIdentity writtenIdentity;
    // What other programs do to the existing target from Open() on (twos::Watch).
    twos::Handle watch = twNoFileHandle;
    bool touched = false;  // another program changed the target since Open()
    bool changedWhileWritten = false;  // another program wrote it while this one did
    std::unique_ptr<char[]> oldBytes;
    std::int64_t oldSize = 0;
    std::string newBytes;  // in place, until Commit()
    twJournalEntryWriter entry;
    std::unique_ptr<Os> os;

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

    // Each system's: checks the target and opens a new file beside it (`file`), or calls
    // OpenInPlace.
    twFileError Open();
    // Each system's: opens `final` to write it in place and takes its lock, waiting at
    // most LockWait; keeps what PutTimesBack needs and sets `file`, `target` and `identity`.
    twFileError OpenLocked(const std::string& final);
    // Each system's: syncs the new file and puts it in the target's place, and notes it as
    // written; where the system refuses that for a reason writing in place overcomes,
    // InPlaceAfterAll.
    bool CommitBeside();
    // Each system's: the new file beside the target, open to read it back; and the name
    // of the target to write in place.
    twos::Handle OpenTemporaryToRead();
    std::string TargetInPlace();
    // Each system's: the file's times as they were before the write in place.
    void PutTimesBack();
    // Each system's: closes the new file beside the target and removes it.
    void DropTemporary();

    // Whether the file at the target's name is still the one, as it was locked and as the
    // content written was read from it, untouched by other programs since (true for a new
    // file).
    bool StillAsRead();
    // Once this writer writes the target in place: false, with ChangedWhileWritten, when
    // the watch saw another program write it too. Each system's CommitBeside asks
    // ReplacedUnseen just after its rename: whether a write that was not this writer's went
    // to the old file meanwhile, and so was replaced (WrittenBeforeReplaced).
    bool AloneWhileWriting();
    bool ReplacedUnseen();
    void Watch(const std::string& name);
    void ReleaseGuard();

    twFileError OpenInPlace(const std::string& final);
    twFileError Write(const char* data, std::size_t size);
    bool InPlaceAfterAll(int renameError);
    bool CommitInPlace();
    void PutOldBytesBack();
    void Finish();
};
