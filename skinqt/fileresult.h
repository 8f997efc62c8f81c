// The outcome of reading or writing one file, and the words that say why it failed.
#pragma once

#include "fileerror.h"
#include "fileio.h"
#include "twskin.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// What a file was when it was read or written whole: its identity and the SHA-256 of all
// its bytes, so that whoever keeps them can tell a change later without reading it again.
struct TFileFacts {
    twFileIdentity Identity;  // Size -1 when not known
    QByteArray Checksum;      // SHA-256 of every byte; empty when not known
    // Both are known: the file can be compared with them.
    bool Known() const { return Identity.Size >= 0 && !Checksum.isEmpty(); }
};

// How reading or writing one file came out, apart from the file's name and facts: what a
// verdict keeps of a read (skinreport.h), and the part of the result its reason is made of.
struct TFileOutcome {
    twFileError File;                                 // the system's side; Failed() when opening, writing or replacing failed
    std::int32_t SkinResult = SkinOk;                 // a skin read's or write's result code, where one was made
    twLoadProblem LoadProblem = twLoadProblem::None;  // the skin reader's finer reason
    QString Detail;                                   // the words of a Qt reader or writer, for what only it knows

    // Nothing failed.
    bool ok() const;
    // For a read: false when the file could not be opened, true once the reader had it.
    bool opened() const { return !File.Failed() && Detail.isEmpty(); }
};

// The outcome of reading or writing one file, carried from the file layer up to the message.
struct TFileResult : TFileOutcome {
    QString Path;  // the file as the user named it
    // A picture file's failure: the fixed start of its message ("Bitmap image is not valid",
    // "Cannot open file <path>"), which PictureFailureText (picturefile.h) puts before the reason.
    QString Heading;
    // The file as it was opened for a read (Identity; Size -1 before), and as read or written
    // whole (the checksum too): see LoadSkinFile, SaveSkinFile.
    TFileFacts Facts;

    // Nothing failed, the picture file's heading included.
    bool ok() const { return TFileOutcome::ok() && Heading.isEmpty(); }
};

// A short lowercase reason without the path ("permission denied", "disk full", "is not a
// regular file", "checksum does not match"), for messages of the form "<file>: <reason>";
// empty when nothing failed.
QString ReasonText(const TFileOutcome& result);
QString ReasonText(const twFileError& error);

// What a start did with a save that a kill or a crash cut short, as "<file>: what", for
// the tool's standard error and the editor's start-up message.
QString InterruptedWriteText(const twInterruptedWrite& outcome);
// Why an interrupted save was set aside ("the file is gone").
QString SetAsideReasonText(twSetAsideReason reason);
