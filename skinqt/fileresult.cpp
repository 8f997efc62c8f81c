/*
 * Turns the outcomes of file reads, writes and interrupted saves into short translated phrases,
 * mostly made to stand after a file name and a colon. ProblemText words one file-level problem;
 * the ReasonText overloads build on it, one adding a note on lost content, the other choosing
 * which part of a whole outcome to tell. InterruptedWriteText joins file names with these phrases
 * and with those of SetAsideReasonText. Nothing is stored between calls: a text is in the language
 * whose translator is installed when it is made.
 */
#include "fileresult.h"

#include "skintexts.h"

#include <QCoreApplication>
#include "layername.h"

namespace {

// The words of this file in the user's language.
class Reasons
{
    // The translator looks the texts up under the context "TFileResult", not under the name of
    // this class. Changing the string cuts them off from translations filed under it, and they
    // would appear in English.
    Q_DECLARE_TR_FUNCTIONS(TFileResult)
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new problem without words. Other is the one case that leaves the switch, to take the system's
// own text from SystemError.
QString ProblemText(const twFileError& error)
{
    switch (error.Problem) {
    case twFileProblem::None:
        return QString();
    case twFileProblem::DiskFull:
        return Reasons::tr("disk full");
    case twFileProblem::QuotaExceeded:
        return Reasons::tr("disk quota exceeded");
    case twFileProblem::FileTooLarge:
        return Reasons::tr("file too large for this system's limit");
    case twFileProblem::PermissionDenied:
        return Reasons::tr("permission denied");
    case twFileProblem::ReadOnlyFileSystem:
        return Reasons::tr("read-only file system");
    case twFileProblem::NoSuchFile:
        return Reasons::tr("no such file");
    case twFileProblem::NoSuchFolder:
        return Reasons::tr("no such folder");
    case twFileProblem::NotAFolder:
        return Reasons::tr("a part of the path is not a folder");
    case twFileProblem::IsDirectory:
        return Reasons::tr("is a directory");
    case twFileProblem::NotRegularFile:
        return Reasons::tr("is not a regular file");
    case twFileProblem::NameTooLong:
        return Reasons::tr("name too long");
    case twFileProblem::TooManyLinks:
        return Reasons::tr("too many symbolic links");
    case twFileProblem::InputOutput:
        return Reasons::tr("input/output error");
    case twFileProblem::OutOfMemory:
        return Reasons::tr("out of memory");
    case twFileProblem::TooManyOpenFiles:
        return Reasons::tr("too many open files");
    case twFileProblem::ChangedWhileRead:
        return Reasons::tr("the file changed while it was read");
    case twFileProblem::TooLargeInPlace:
        return Reasons::tr("too large to be written in place");
    case twFileProblem::InUse:
        return Reasons::tr("in use by another program");
    case twFileProblem::NoJournal: {
        // A save in place puts its new bytes in the journal first, so that a kill or a
        // crash cannot leave the file half written.
        const QString folder = QtFileName(twJournalFolder());
        // Without a folder there is nothing to put in %1 of the longer message below, so this
        // shorter one stands alone.
        if (folder.isEmpty())
            return Reasons::tr("it would be written in place, and there is no folder for its journal entry");
        // The reason the journal failed is worded by a second call to ProblemText. The system
        // error gives the starting point and a recorded Cause overrides its problem: with Cause
        // DiskFull the message ends in "disk full", whatever SystemError holds.
        twFileError cause = twErrorFromSystem(error.SystemError);
        if (error.Cause != twFileProblem::None)
            cause.Problem = error.Cause;
        // Both values go into one arg call, which fills the places in a single pass. With chained
        // calls, a folder name containing "%2" would itself be filled in.
        return Reasons::tr("it would be written in place, and its journal entry cannot be written in %1: %2")
            .arg(folder, ProblemText(cause));
    }
    case twFileProblem::DamagedEntry:
        return Reasons::tr("the journal entry is damaged or incomplete");
    case twFileProblem::AttributesUnreadable:
        return Reasons::tr("the file has extended attributes this user cannot read, which its new copy would "
                           "lack");
    case twFileProblem::ChangedSinceRead:
        return Reasons::tr("another program changed or replaced the file since it was read");
    case twFileProblem::ChangedWhileWritten:
        return Reasons::tr("another program wrote the file while it was being written in place, so it may hold "
                           "parts of both; this save is kept in the journal");
    case twFileProblem::WrittenBeforeReplaced:
        return Reasons::tr("another program wrote the file just before this save replaced it; that change is "
                           "not in the file");
    case twFileProblem::OwnedByAnother:
        return Reasons::tr("it is owned by another user, so nothing in it is used");
    case twFileProblem::WritableByOthers:
        return Reasons::tr("other users may write it, so nothing in it is used");
    case twFileProblem::IsSymbolicLink:
        return Reasons::tr("it is a symbolic link, so nothing in it is used");
    case twFileProblem::Unknown:
        return Reasons::tr("unknown error");
    case twFileProblem::Other:
        break;
    }
    // The system's own words, which start a sentence; here they follow a colon.
    QString text = SystemText(twSystemErrorText(error.SystemError));
    // An empty text has no first character to change, hence the test. "Permission denied" becomes
    // "permission denied".
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

}  // namespace

bool TFileOutcome::ok() const
{
    // Lost old content counts as a failure by itself, even where File.Failed() is false. The parts
    // tested here are those ReasonText looks through.
    return !File.Failed() && !File.OldContentLost && SkinResult == SkinOk &&
           LoadProblem == twLoadProblem::None && Detail.isEmpty();
}

QString ReasonText(const twFileError& error)
{
    // The note follows the reason: a full disk gives "disk full; the old content could not be put
    // back".
    QString text = ProblemText(error);
    if (error.OldContentLost)
        text += Reasons::tr("; the old content could not be put back");
    return text;
}

QString ReasonText(const TFileOutcome& result)
{
    // The order matters, as several parts can be set at once. The file's own error comes first: a
    // failing stream also leaves SkinException, which says less than "input/output error".
    if (result.File.Failed() || result.File.OldContentLost)
        return ReasonText(result.File);
    // The load problem is finer than the result code: SkinCorrupt covers both DoesNotFit and
    // ChecksumMismatch. Testing it first also keeps a load that failed with SkinBadLength, perhaps
    // for a missing length, from being called "too large" below.
    if (result.LoadProblem != twLoadProblem::None)
        return LoadProblemReason(result.LoadProblem);
    // The writer refuses content larger than any reader takes back.
    if (result.SkinResult == SkinBadLength)
        return Reasons::tr("too large");
    if (result.SkinResult != SkinOk)
        return SkinResultReason(result.SkinResult);
    // Reached with the file, load problem and skin result all in order; an empty Detail then means
    // that nothing failed.
    return result.Detail;
}

QString SetAsideReasonText(twSetAsideReason reason)
{
    switch (reason) {
    case twSetAsideReason::FileGone:
        return Reasons::tr("the file is gone");
    case twSetAsideReason::FileReplaced:
        return Reasons::tr("the file was replaced since");
    case twSetAsideReason::FileChanged:
        return Reasons::tr("the file was changed since by another program");
    case twSetAsideReason::Superseded:
        return Reasons::tr("a later save of the file was interrupted too");
    case twSetAsideReason::Damaged:
        // Uses ProblemText's words, so a damaged entry reads the same in both kinds of message.
        return ProblemText({twFileProblem::DamagedEntry});
    case twSetAsideReason::OldBytesAgain:
        return Reasons::tr("the file holds the old bytes again");
    case twSetAsideReason::NeverTouched:
        return Reasons::tr("the save never touched the file");
    case twSetAsideReason::None:
        break;
    }
    // None ends here, and so would a value outside the enumeration. The caller still gets words to
    // put after its colon.
    return Reasons::tr("for a reason not recorded");
}

QString InterruptedWriteText(const twInterruptedWrite& outcome)
{
    // An entry that cannot tell its file is named itself.
    const QString file = QtFileName(outcome.Path.empty() ? outcome.Entry : outcome.Path);
    switch (outcome.What) {
    case twInterruptedWrite::Outcome::Finished:
        return Reasons::tr("%1: an interrupted save was finished").arg(file);
    case twInterruptedWrite::Outcome::SetAside:
        // With no Path the damaged entry cannot say which file it was for, so the message names
        // the place it was moved to and gives no further reason.
        if (outcome.Path.empty())
            return Reasons::tr("%1: a damaged journal entry was set aside").arg(QtFileName(outcome.SetAsideAs));
        // A recorded error is more exact than the general reason, so Reason is consulted only when
        // Error has not failed.
        return Reasons::tr("%1: an interrupted save was set aside in %2: %3")
            .arg(file, QtFileName(outcome.SetAsideAs),
                 outcome.Error.Failed() ? ReasonText(outcome.Error) : SetAsideReasonText(outcome.Reason));
    // Names the journal entry even when Path is known, because the complaint is about the journal
    // and not about the file being saved.
    case twInterruptedWrite::Outcome::Untrusted:
        return Reasons::tr("%1: the journal is not this user's alone: %2")
            .arg(QtFileName(outcome.Entry), ReasonText(outcome.Error));
    case twInterruptedWrite::Outcome::NotFinished:
        break;
    }
    // NotFinished leaves the switch for this line, where the error supplies the reason.
    return Reasons::tr("%1: an interrupted save could not be finished: %2").arg(file, ReasonText(outcome.Error));
}
