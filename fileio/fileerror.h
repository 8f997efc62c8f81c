// Why a file operation failed, in terms that hold on every platform.
#pragma once

#include <string>

enum class twFileProblem {
    None,
    DiskFull,
    QuotaExceeded,
    FileTooLarge,
    PermissionDenied,
    ReadOnlyFileSystem,
    NoSuchFile,
    NoSuchFolder,
    NotAFolder,
    IsDirectory,
    NotRegularFile,
    NameTooLong,
    TooManyLinks,
    InputOutput,
    OutOfMemory,
    TooManyOpenFiles,
    ChangedWhileRead,
    TooLargeInPlace,
    InUse,  // another program held the file's lock for longer than a writer waits
    NoJournal,     // a write in place whose journal entry could not be written and synced (SystemError says why)
    DamagedEntry,  // a journal entry whose bytes are not all there or not intact
    ChangedSinceRead,  // the file was replaced or written since the content being written was read from it
    AttributesUnreadable,  // a new copy would lack extended attributes of the file that this user cannot read
    Unknown,
    Other,
    // Kept in caches by number: new problems go last.
    ChangedWhileWritten,  // another program wrote the file while this one wrote it in place; neither may be whole
    WrittenBeforeReplaced,  // another program wrote the old file just before the new copy replaced it
    OwnedByAnother,    // a folder or file of the programs' own state that another user owns
    WritableByOthers,  // a folder or file of the programs' own state that other users may write
    IsSymbolicLink,    // a folder or file of the programs' own state that is a symbolic link
};

struct twFileError {
    twFileProblem Problem = twFileProblem::None;
    int SystemError = 0;          // the platform's error number, for Other (and kept for any system error)
    bool OldContentLost = false;  // a failed write in place could not put the old bytes back
    // For NoJournal: why the entry could not be written when the system gave no error of its
    // own (a journal folder that is not this user's alone).
    twFileProblem Cause = twFileProblem::None;
    bool Failed() const { return Problem != twFileProblem::None; }
};

// The problem for one of the platform's error numbers: 0 is Unknown, one without a problem
// of its own is Other.
twFileError twErrorFromSystem(int error);

// The platform's own words for an error number, as it gives them.
std::string twSystemErrorText(int error);
