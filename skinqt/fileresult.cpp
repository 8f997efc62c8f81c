#include "fileresult.h"

#include <QCoreApplication>
#include "layername.h"

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TFileResult", text);
}

QString ProblemText(const twFileError& error)
{
    switch (error.Problem) {
    case twFileProblem::None:
        return QString();
    case twFileProblem::DiskFull:
        return Tr("disk full");
    case twFileProblem::QuotaExceeded:
        return Tr("disk quota exceeded");
    case twFileProblem::FileTooLarge:
        return Tr("file too large for this system's limit");
    case twFileProblem::PermissionDenied:
        return Tr("permission denied");
    case twFileProblem::ReadOnlyFileSystem:
        return Tr("read-only file system");
    case twFileProblem::NoSuchFile:
        return Tr("no such file");
    case twFileProblem::NoSuchFolder:
        return Tr("no such folder");
    case twFileProblem::NotAFolder:
        return Tr("a part of the path is not a folder");
    case twFileProblem::IsDirectory:
        return Tr("is a directory");
    case twFileProblem::NotRegularFile:
        return Tr("is not a regular file");
    case twFileProblem::NameTooLong:
        return Tr("name too long");
    case twFileProblem::TooManyLinks:
        return Tr("too many symbolic links");
    case twFileProblem::InputOutput:
        return Tr("input/output error");
    case twFileProblem::OutOfMemory:
        return Tr("out of memory");
    case twFileProblem::TooManyOpenFiles:
        return Tr("too many open files");
    case twFileProblem::ChangedWhileRead:
        return Tr("the file changed while it was read");
    case twFileProblem::TooLargeInPlace:
        return Tr("too large to be written in place");
    case twFileProblem::InUse:
        return Tr("in use by another program");
    case twFileProblem::Unknown:
        return Tr("unknown error");
    case twFileProblem::Other:
        break;
    }
    // The system's own words, which start a sentence; here they follow a colon.
    QString text = SystemText(twSystemErrorText(error.SystemError));
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

}  // namespace

bool TFileResult::ok() const
{
    return !File.Failed() && !File.OldContentLost && SkinResult == SkinOk &&
           LoadProblem == twLoadProblem::None && Detail.isEmpty();
}

QString ReasonText(const twFileError& error)
{
    QString text = ProblemText(error);
    if (error.OldContentLost)
        text += Tr("; the old content could not be put back");
    return text;
}

QString ReasonText(const TFileResult& result)
{
    if (result.File.Failed() || result.File.OldContentLost)
        return ReasonText(result.File);
    if (result.LoadProblem != twLoadProblem::None)
        return Tr(LoadProblemText(result.LoadProblem));
    // The writer refuses content larger than any reader takes back.
    if (result.SkinResult == SkinBadLength)
        return Tr("too large");
    if (result.SkinResult != SkinOk)
        return Tr(SkinResultText(result.SkinResult));
    return result.Detail;
}

QString InterruptedWriteText(const twInterruptedWrite& outcome)
{
    const QString file = QtFileName(outcome.Path);
    switch (outcome.What) {
    case twInterruptedWrite::Outcome::Finished:
        return Tr("%1: an interrupted save was finished").arg(file);
    case twInterruptedWrite::Outcome::SetAside:
        return Tr("%1: an interrupted save was set aside in %2: the file was replaced since")
            .arg(file, QtFileName(outcome.SetAsideAs));
    case twInterruptedWrite::Outcome::NotFinished:
        break;
    }
    return Tr("%1: an interrupted save could not be finished: %2").arg(file, ReasonText(outcome.Error));
}
