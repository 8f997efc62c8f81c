// A verdict's one record, as the gallery's facts cache keeps it: each kind of verdict goes
// out as the bytes the cache has always held and comes back the same, and a record cut
// short or holding a problem no version wrote is refused and leaves the verdict alone.
#include "skinreport.h"

#include "verdictbytes.h"

#include <QBuffer>
#include <QtTest>

// Checks how TSkinVerdict goes through a QDataStream, against byte records that VerdictRecord()
// builds without one. A data row pairs a verdict with the fields its record should hold; record()
// compares the written bytes and reads the expected ones back. The tests of refused records read
// into a verdict filled by Untouched() and ask Difference() whether a field moved. The last test
// uses no stream: it changes one field of a SkinFileReport and compares ok() of its read result
// with ok() of the verdict made from it.
Q_DECLARE_METATYPE(TSkinVerdict)
Q_DECLARE_METATYPE(TVerdictFields)

namespace {

QByteArray Written(const TSkinVerdict& verdict)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    // Pinned so that the bytes don't follow the default of the Qt the test is built with; Read()
    // has to name the same version.
    out.setVersion(QDataStream::Qt_6_4);
    out << verdict;
    return bytes;
}

// Reads one verdict from `bytes` into `verdict`; the stream's status after it.
QDataStream::Status Read(const QByteArray& bytes, TSkinVerdict& verdict)
{
    QBuffer buffer;
    // QBuffer takes new data only while closed, so this comes before open().
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_6_4);
    in >> verdict;
    // A stream starts as Ok and becomes ReadPastEnd when the bytes run out. ReadCorruptData for a
    // number out of range has to come from the verdict's own reading operator, as QDataStream
    // knows no such ranges.
    return in.status();
}

// The first field in which the two differ, or an empty text.
QString Difference(const TSkinVerdict& a, const TSkinVerdict& b)
{
    // Enums are compared as they are but printed as ints, since a refused or wrong number may have
    // no name. The first difference ends the search.
    if (a.File.Problem != b.File.Problem)
        return QStringLiteral("problem %1, not %2").arg(int(a.File.Problem)).arg(int(b.File.Problem));
    if (a.File.SystemError != b.File.SystemError)
        return QStringLiteral("system error %1, not %2").arg(a.File.SystemError).arg(b.File.SystemError);
    if (a.File.OldContentLost != b.File.OldContentLost)
        return QStringLiteral("old content lost differs");
    if (a.File.Cause != b.File.Cause)
        return QStringLiteral("cause differs");
    if (a.SkinResult != b.SkinResult)
        return QStringLiteral("result %1, not %2").arg(a.SkinResult).arg(b.SkinResult);
    if (a.LoadProblem != b.LoadProblem)
        return QStringLiteral("load problem %1, not %2").arg(int(a.LoadProblem)).arg(int(b.LoadProblem));
    // A null and an empty QString are equal under ==, yet their records differ (length 0xFFFFFFFF
    // against 0), so being null is compared as well. The two-argument arg() fills both places at
    // once, so a "%2" inside the first detail stays plain text.
    if (a.Detail != b.Detail || a.Detail.isNull() != b.Detail.isNull())
        return QStringLiteral("detail \"%1\", not \"%2\"").arg(a.Detail, b.Detail);
    if (a.ChecksumMismatch != b.ChecksumMismatch || a.StoredChecksum != b.StoredChecksum ||
        a.ComputedChecksum != b.ComputedChecksum)
        return QStringLiteral("checksums differ");
    return {};
}

// Fields not passed here, such as the detail and the checksums, keep their defaults.
TSkinVerdict Verdict(twFileProblem problem, int systemError, std::int32_t result, twLoadProblem loadProblem)
{
    TSkinVerdict verdict;
    verdict.File.Problem = problem;
    verdict.File.SystemError = systemError;
    verdict.SkinResult = result;
    verdict.LoadProblem = loadProblem;
    return verdict;
}

// A verdict that no row has, to see that a refused record leaves it as it was.
TSkinVerdict Untouched()
{
    // These values differ from a default verdict's, so a reader that resets its target before
    // failing is caught as well as one that fills it partly.
    TSkinVerdict verdict = Verdict(twFileProblem::InputOutput, 5, SkinException, twLoadProblem::Exception);
    verdict.Detail = QStringLiteral("before");
    return verdict;
}

}  // namespace

class SkinVerdictTest : public QObject
{
    Q_OBJECT

private slots:
    void record_data();
    void record();
    void cutShort();
    void numbersNoVersionWrote_data();
    void numbersNoVersionWrote();
    void eachFailureIsOne_data();
    void eachFailureIsOne();
};

void SkinVerdictTest::record_data()
{
    QTest::addColumn<TSkinVerdict>("verdict");
    QTest::addColumn<TVerdictFields>("fields");
    QTest::addColumn<QString>("text");

    // A default verdict has to match default fields: 30 bytes, all zero but for the four 0xFF
    // bytes of the null detail's length.
    QTest::newRow("OK") << TSkinVerdict() << TVerdictFields() << "OK";
    QTest::newRow("cannot open") << Verdict(twFileProblem::PermissionDenied, 13, SkinException,
                                            twLoadProblem::None)
                                 << TVerdictFields{int(twFileProblem::PermissionDenied), 13, false,
                                                   SkinException}
                                 << "cannot open: permission denied";
    {
        TSkinVerdict verdict;
        verdict.ChecksumMismatch = true;
        verdict.SkinResult = SkinCorrupt;
        verdict.LoadProblem = twLoadProblem::ChecksumMismatch;
        // This one has its top bit set and goes out as FE DC BA 98; the other begins with a zero
        // digit, which the text must keep to show eight digits.
        verdict.StoredChecksum = 0xFEDCBA98u;
        verdict.ComputedChecksum = 0x01234567u;
        QTest::newRow("checksum mismatch, both checksums with their top bits")
            << verdict
            << TVerdictFields{0,         0,    false,       SkinCorrupt, int(twLoadProblem::ChecksumMismatch),
                              QString(), true, 0xFEDCBA98u, 0x01234567u}
            << "checksum mismatch (stored 0xFEDCBA98, computed 0x01234567)";
    }
    QTest::newRow("not a skin") << Verdict(twFileProblem::None, 0, SkinCorrupt, twLoadProblem::NotASkin)
                                << TVerdictFields{0, 0, false, SkinCorrupt, int(twLoadProblem::NotASkin)}
                                << "not a skin file";
    {
        // The negative number goes out in two's complement, -7 as FF FF FF F9, and must come back
        // with its sign.
        TSkinVerdict verdict = Verdict(twFileProblem::Other, -7, SkinOk, twLoadProblem::None);
        verdict.File.OldContentLost = true;
        QTest::newRow("another system error, a negative number, old content lost")
            << verdict << TVerdictFields{int(twFileProblem::Other), -7, true} << QString();
    }
    {
        TSkinVerdict verdict;
        // The last character takes two UTF-16 units, so the text is 15 units long and its record
        // gives a length of 30 bytes.
        verdict.Detail = QStringLiteral("Ünreadable ☃ \U0001F600");
        QTest::newRow("a detail beyond Latin-1")
            << verdict << TVerdictFields{0, 0, false, 0, 0, QStringLiteral("Ünreadable ☃ \U0001F600")}
            << QString();
    }
    {
        TSkinVerdict verdict;
        verdict.Detail = QLatin1String("");
        QTest::newRow("an empty detail, not a null one")
            << verdict << TVerdictFields{0, 0, false, 0, 0, QLatin1String("")} << "OK";
    }
    // The upper ends of both ranges must still be read. The rows of numbersNoVersionWrote_data()
    // start one past these same two values, so both places change together if an enum grows at its
    // end.
    QTest::newRow("the last file problem and load problem")
        << Verdict(twFileProblem::IsSymbolicLink, 40, SkinException, twLoadProblem::NotASkin)
        << TVerdictFields{int(twFileProblem::IsSymbolicLink), 40, false, SkinException,
                          int(twLoadProblem::NotASkin)}
        << QString();
}

void SkinVerdictTest::record()
{
    QFETCH(TSkinVerdict, verdict);
    QFETCH(TVerdictFields, fields);
    QFETCH(QString, text);

    const QByteArray bytes = VerdictRecord(fields);
    // Comparing with bytes made apart from the stream finds a change of layout that writing and
    // reading share, which a round trip alone would miss.
    QCOMPARE(Written(verdict), bytes);
    // Starting from other values shows up a field that the reader forgets to set.
    TSkinVerdict read = Untouched();
    QCOMPARE(Read(bytes, read), QDataStream::Ok);
    QCOMPARE(Difference(read, verdict), QString());
    QCOMPARE(read.Text(), verdict.Text());
    // A row with an empty text fixes no wording; for it only the comparison with the original
    // verdict's text counts.
    if (!text.isEmpty())
        QCOMPARE(read.Text(), text);
}

void SkinVerdictTest::cutShort()
{
    // Apart from OldContentLost, each field differs from Untouched(), so a reader that stores
    // fields as they arrive is noticed.
    TSkinVerdict verdict = Verdict(twFileProblem::None, 0, SkinCorrupt, twLoadProblem::ChecksumMismatch);
    verdict.ChecksumMismatch = true;
    verdict.StoredChecksum = 1;
    verdict.ComputedChecksum = 2;
    verdict.Detail = QStringLiteral("words");
    const QByteArray whole = Written(verdict);
    // The record is 40 bytes, 30 plus 10 for "words", so the lengths run from 0 to 39. The last
    // one lacks just one byte of the computed checksum; the full length is left out because it
    // reads well.
    for (qsizetype length = 0; length < whole.size(); ++length) {
        TSkinVerdict read = Untouched();
        QVERIFY2(Read(whole.left(length), read) != QDataStream::Ok, qPrintable(QString::number(length)));
        QCOMPARE(Difference(read, Untouched()), QString());
    }
}

void SkinVerdictTest::numbersNoVersionWrote_data()
{
    QTest::addColumn<TVerdictFields>("fields");
    const int pastProblems = int(twFileProblem::IsSymbolicLink) + 1;
    const int pastLoadProblems = int(twLoadProblem::NotASkin) + 1;
    // Only the first field is given and the others stay zero, so the problem number is the one
    // thing wrong with the record.
    QTest::newRow("problem -1") << TVerdictFields{-1};
    QTest::newRow("problem past the last") << TVerdictFields{pastProblems};
    QTest::newRow("problem far past the last") << TVerdictFields{0x7FFFFFFF};
    QTest::newRow("load problem -1") << TVerdictFields{0, 0, false, SkinCorrupt, -1};
    QTest::newRow("load problem past the last") << TVerdictFields{0, 0, false, SkinCorrupt, pastLoadProblems};
}

void SkinVerdictTest::numbersNoVersionWrote()
{
    QFETCH(TVerdictFields, fields);
    TSkinVerdict read = Untouched();
    // The record has its full length, so running out of bytes can't be the cause; the status must
    // say that the data is corrupt.
    QCOMPARE(Read(VerdictRecord(fields), read), QDataStream::ReadCorruptData);
    QCOMPARE(Difference(read, Untouched()), QString());
}

// Each field that can fail a read fails it alone, in a file's result and in the verdict
// made of it; a picture file's heading, which no verdict keeps, only the result.
void SkinVerdictTest::eachFailureIsOne_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("verdictFails");
    QTest::newRow("file problem") << 0 << true;
    QTest::newRow("old content lost") << 1 << true;
    QTest::newRow("result code") << 2 << true;
    QTest::newRow("load problem") << 3 << true;
    QTest::newRow("detail") << 4 << true;
    QTest::newRow("heading") << 5 << false;
}

void SkinVerdictTest::eachFailureIsOne()
{
    QFETCH(int, field);
    QFETCH(bool, verdictFails);
    SkinFileReport report;
    // Both must be ok before the change, or the checks below would prove nothing about the one
    // field.
    QVERIFY(report.read.ok());
    QVERIFY(report.Verdict().ok());
    // A reference, so the change reaches the report that Verdict() is called on again at the end.
    TFileResult& read = report.read;
    switch (field) {
    case 0:
        read.File.Problem = twFileProblem::NoSuchFile;
        break;
    case 1:
        read.File.OldContentLost = true;
        break;
    case 2:
        read.SkinResult = SkinShortTransfer;
        break;
    case 3:
        read.LoadProblem = twLoadProblem::ShortContent;
        break;
    case 4:
        read.Detail = QStringLiteral("unreadable");
        break;
    case 5:
        read.Heading = QStringLiteral("Cannot open file x.bmp");
        break;
    }
    QVERIFY(!read.ok());
    // For the heading row this expects the verdict to stay ok while the read result fails.
    QCOMPARE(!report.Verdict().ok(), verdictFails);
}

QTEST_GUILESS_MAIN(SkinVerdictTest)
#include "tst_skinverdict.moc"
