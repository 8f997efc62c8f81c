/*
 * Turns the outcome of reading a skin file into a report, and the report into a small verdict that
 * can be stored and put into words later. ReadSkinFileReport does the reading itself, while
 * ReportOf takes a read made elsewhere; both decide in ReportOf whether the fields can be relied
 * on. Verdict() then copies out what Text() needs, so a verdict outlives the skin it came from.
 */
#include "skinreport.h"

#include "devicestream.h"
#include "skinfile.h"
#include "skintexts.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The same words as peltwright-skin has always used for them.
class Tool
{
    Q_DECLARE_TR_FUNCTIONS(SkinTool)
};

}  // namespace

QString TSkinVerdict::Text() const
{
    // The order matters: a file that was not opened has no load result worth naming, so this comes
    // before the other cases.
    if (!opened())
        return Tool::tr("cannot open: %1").arg(ReasonText(*this));
    if (ok())
        return Tool::tr("OK");
    if (ChecksumMismatch && LoadProblem != twLoadProblem::NotASkin)
        return Tool::tr("checksum mismatch (stored %1, computed %2)")
            .arg(Hex32(StoredChecksum), Hex32(ComputedChecksum));
    // In the editor's words for the same failure.
    return ReasonText(*this);
}

QDataStream& operator<<(QDataStream& out, const TSkinVerdict& verdict)
{
    // The casts fix each number at 32 bits in the record, whatever the type in memory. operator>>
    // must read the fields in this same order.
    return out << qint32(verdict.File.Problem) << qint32(verdict.File.SystemError) << verdict.File.OldContentLost
               << qint32(verdict.SkinResult) << qint32(verdict.LoadProblem) << verdict.Detail
               << verdict.ChecksumMismatch << quint32(verdict.StoredChecksum) << quint32(verdict.ComputedChecksum);
}

QDataStream& operator>>(QDataStream& in, TSkinVerdict& verdict)
{
    qint32 problem = 0, systemError = 0, result = 0, loadProblem = 0;
    quint32 stored = 0, computed = 0;
    // Filled apart from `verdict`, which keeps its old value when the record is cut short or out
    // of range.
    TSkinVerdict read;
    in >> problem >> systemError >> read.File.OldContentLost >> result >> loadProblem >> read.Detail >>
        read.ChecksumMismatch >> stored >> computed;
    if (in.status() != QDataStream::Ok)
        return in;
    // The last of each: a number past it is no verdict this program wrote.
    if (problem < 0 || problem > qint32(twFileProblem::IsSymbolicLink) || loadProblem < 0 ||
        loadProblem > qint32(twLoadProblem::NotASkin)) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    read.File.Problem = static_cast<twFileProblem>(problem);
    read.File.SystemError = systemError;
    read.SkinResult = result;
    read.LoadProblem = static_cast<twLoadProblem>(loadProblem);
    read.StoredChecksum = stored;
    read.ComputedChecksum = computed;
    verdict = read;
    return in;
}

TSkinVerdict SkinFileReport::Verdict() const
{
    TSkinVerdict verdict;
    // Assigns the base part alone; the checksum fields are set below and stay 0 without a
    // mismatch.
    static_cast<TFileOutcome&>(verdict) = read;
    verdict.ChecksumMismatch = checksumMismatch();
    if (verdict.ChecksumMismatch) {
        verdict.StoredChecksum = static_cast<std::uint32_t>(skin->Checksum);
        verdict.ComputedChecksum = computedChecksum;
    }
    return verdict;
}

SkinFileReport ReportOf(const TFileResult& read, std::unique_ptr<twJDSkin> skin)
{
    SkinFileReport report;
    report.read = read;
    // From here on the parameter is empty, so the checksum below is asked of report.skin. That
    // must be the very object the read filled.
    report.skin = std::move(skin);
    // Every field holds the file's value when only the checksum disagreed.
    if (read.opened() &&
        (read.SkinResult == SkinOk || read.LoadProblem == twLoadProblem::ChecksumMismatch)) {
        report.takenApart = true;
        report.computedChecksum = static_cast<std::uint32_t>(report.skin->LastComputedChecksum());
    }
    return report;
}

SkinFileReport ReadSkinFileReport(const QString& path)
{
    auto skin = std::make_unique<twJDSkin>();
    QFile file(path);
    TFileResult read = OpenForReading(file);
    if (!read.ok()) {
        // The open itself sets no skin result, so it is given here, as LoadSkinFile does for a
        // file it cannot open.
        read.SkinResult = SkinException;
        return ReportOf(read, std::move(skin));
    }
    twDeviceStream stream(file);
    read.SkinResult = skin->LoadFromStream(stream);
    // Asked before the skin is moved into the report.
    read.LoadProblem = skin->LastLoadProblem();
    SkinFileReport report = ReportOf(read, std::move(skin));
    // Loading leaves the file just after the skin's content. For a refused file the position says
    // only where reading ended, so contentEnd stays -1.
    if (report.takenApart)
        report.contentEnd = file.pos();
    return report;
}

QString Hex32(std::uint32_t value)
{
    // 0x1A2B gives "0x00001A2B". The prefix is added after toUpper, which would make its x a
    // capital.
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}
