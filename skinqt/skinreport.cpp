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

namespace {

// The read a verdict was made of, as far as its words need it.
TFileResult ReadOf(const TSkinVerdict& verdict)
{
    TFileResult read;
    read.File = verdict.File;
    read.SkinResult = verdict.SkinResult;
    read.LoadProblem = verdict.LoadProblem;
    read.Detail = verdict.Detail;
    return read;
}

}  // namespace

bool TSkinVerdict::ok() const
{
    return ReadOf(*this).ok();
}

QString TSkinVerdict::Text() const
{
    const TFileResult read = ReadOf(*this);
    if (!read.opened())
        return Tool::tr("cannot open: %1").arg(ReasonText(read));
    if (read.ok())
        return Tool::tr("OK");
    if (ChecksumMismatch && read.LoadProblem != twLoadProblem::NotASkin)
        return Tool::tr("checksum mismatch (stored %1, computed %2)")
            .arg(Hex32(StoredChecksum), Hex32(ComputedChecksum));
    // In the editor's words for the same failure.
    return ReasonText(read);
}

TSkinVerdict SkinFileReport::Verdict() const
{
    TSkinVerdict verdict;
    verdict.File = read.File;
    verdict.SkinResult = read.SkinResult;
    verdict.LoadProblem = read.LoadProblem;
    verdict.Detail = read.Detail;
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
        read.SkinResult = SkinException;
        return ReportOf(read, std::move(skin));
    }
    twDeviceStream stream(file);
    read.SkinResult = skin->LoadFromStream(stream);
    read.LoadProblem = skin->LastLoadProblem();
    SkinFileReport report = ReportOf(read, std::move(skin));
    if (report.takenApart)
        report.contentEnd = file.pos();
    return report;
}

const char* ProgramName(std::int32_t programId)
{
    switch (programId) {
    case 1:
        return "Jotter Desk";
    case 2:
        return "Rally Desk";
    case 3:
        return "Moss Desk";
    default:
        return nullptr;
    }
}

QString Hex32(std::uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}
