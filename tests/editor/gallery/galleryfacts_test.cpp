// The gallery's facts cache file, byte for byte: a file as the program has always written
// it reads back with every fact, and writing the same facts gives the same bytes; a file
// whose record is cut short or holds a verdict no version wrote is an empty cache.
#include "gallery/galleryfacts.h"

#include "verdictbytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the gallery's facts cache in both directions against bytes put together here by hand, so
// a change in the file format shows up even if reading and writing change together. Header and
// Entry build the expected file. The todaysFile rows pair such bytes with the facts they stand
// for: the test loads the bytes and looks the facts up, then stores the facts in a second cache
// and compares its file. The damagedFile rows cut or alter the same bytes, and the lookup must
// then find nothing. The metatype declaration lets the facts travel as a column of test data.
Q_DECLARE_METATYPE(TGalleryFacts)

namespace {

const QString Version = QStringLiteral("1.2.0");
const QString SkinPath = QStringLiteral("/home/anna/skins/blue steel.tws");

// The inode has its top bit set and the last time is negative, so a reader or writer that narrows
// these numbers or mixes up their signs fails the test.
twFileIdentity Identity()
{
    return {0x0000FD0100000002ull, 0x8000000000001234ull, 110000, 1700000000123456789ll, -5};
}

// The start of the file: "PWGF", format 2, the program's version, the number of entries.
QByteArray Header(std::uint32_t entries)
{
    // The version is part of the expected bytes, so it must equal the application version that
    // initTestCase sets.
    return TDataBytes().UInt32(0x50574746u).UInt32(2).Text(Version).UInt32(entries).Data();
}

// One entry: the file's path and identity, then its verdict and facts.
QByteArray Entry(const TVerdictFields& verdict, const QString& name, const QString& author,
                 const QString& version, const QString& comments, std::int32_t program)
{
    const twFileIdentity identity = Identity();
    return TDataBytes()
        .Text(SkinPath)
        .UInt64(identity.Device)
        .UInt64(identity.Inode)
        .Int64(identity.Size)
        .Int64(identity.ModifiedNs)
        .Int64(identity.ChangedNs)
        .Bytes(VerdictRecord(verdict))
        .Text(name)
        .Text(author)
        .Text(version)
        .Text(comments)
        .Int32(program)
        .Data();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a text no cache file equals, so the comparison fails and
    // shows why, instead of looking like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

bool PutFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class GalleryFactsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other tests, so the version is in place before any cache
    // is loaded or saved.
    void initTestCase() { QCoreApplication::setApplicationVersion(Version); }
    void todaysFile_data();
    void todaysFile();
    void damagedFile_data();
    void damagedFile();
};

void GalleryFactsTest::todaysFile_data()
{
    QTest::addColumn<TGalleryFacts>("facts");
    QTest::addColumn<QByteArray>("bytes");

    TGalleryFacts skin;
    skin.Name = QStringLiteral("Blue Steel");
    skin.Author = QStringLiteral("Anna Ström");
    skin.Version = QStringLiteral("2.0");
    // The line break is CR and LF, and both must come back unchanged.
    skin.Comments = QStringLiteral("First line\r\nSecond line");
    skin.ProgramId = 2;
    QTest::newRow("a skin") << skin
                            << Header(1) + Entry({}, skin.Name, skin.Author, skin.Version, skin.Comments, 2);

    TGalleryFacts mismatch;
    mismatch.Verdict.SkinResult = SkinCorrupt;
    mismatch.Verdict.LoadProblem = twLoadProblem::ChecksumMismatch;
    mismatch.Verdict.ChecksumMismatch = true;
    // Eight different hex digits, so bytes stored in another order would not match.
    mismatch.Verdict.StoredChecksum = 0x89ABCDEFu;
    mismatch.Verdict.ComputedChecksum = 0x00000001u;
    mismatch.Name = QStringLiteral("Moss");
    mismatch.ProgramId = 3;
    QTest::newRow("a checksum mismatch, a skin for a program not offered")
        << mismatch
        << Header(1) + Entry({0, 0, false, SkinCorrupt, int(twLoadProblem::ChecksumMismatch), QString(), true,
                              0x89ABCDEFu, 0x00000001u},
                             QStringLiteral("Moss"), QString(), QString(), QString(), 3);

    TGalleryFacts closed;
    closed.Verdict.File = {twFileProblem::PermissionDenied, 13};
    closed.Verdict.SkinResult = SkinException;
    closed.ProgramId = -7;
    QTest::newRow("a file that cannot be opened, a program no list has")
        << closed
        << Header(1) + Entry({int(twFileProblem::PermissionDenied), 13, false, SkinException}, QString(),
                             QString(), QString(), QString(), -7);
}

void GalleryFactsTest::todaysFile()
{
    QFETCH(TGalleryFacts, facts);
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString today = folder.filePath(QStringLiteral("today"));
    QVERIFY(PutFile(today, bytes));

    TGalleryFactsCache read(today);
    read.Load();
    const std::optional<TGalleryFacts> found = read.Find(SkinPath, Identity());
    QVERIFY(found);
    QCOMPARE(found->Verdict.Text(), facts.Verdict.Text());
    const TSkinVerdict& verdict = found->Verdict;
    QCOMPARE(verdict.File.Problem, facts.Verdict.File.Problem);
    QCOMPARE(verdict.File.SystemError, facts.Verdict.File.SystemError);
    QCOMPARE(verdict.File.OldContentLost, facts.Verdict.File.OldContentLost);
    QCOMPARE(verdict.SkinResult, facts.Verdict.SkinResult);
    QCOMPARE(verdict.LoadProblem, facts.Verdict.LoadProblem);
    // QCOMPARE takes a null and an empty QString as equal, so the difference is checked by itself.
    QCOMPARE(verdict.Detail.isNull(), facts.Verdict.Detail.isNull());
    QCOMPARE(verdict.ChecksumMismatch, facts.Verdict.ChecksumMismatch);
    QCOMPARE(verdict.StoredChecksum, facts.Verdict.StoredChecksum);
    QCOMPARE(verdict.ComputedChecksum, facts.Verdict.ComputedChecksum);
    QCOMPARE(found->Name, facts.Name);
    QCOMPARE(found->Author, facts.Author);
    QCOMPARE(found->Version, facts.Version);
    QCOMPARE(found->Comments, facts.Comments);
    QCOMPARE(found->ProgramId, facts.ProgramId);
    QCOMPARE(found->Valid(), facts.Valid());
    twFileIdentity changed = Identity();
    // One nanosecond, from -5 to -4, with the path and the other four numbers the same: that alone
    // must make the lookup miss.
    changed.ChangedNs += 1;
    QVERIFY(!read.Find(SkinPath, changed));

    const QString written = folder.filePath(QStringLiteral("written"));
    // A fresh cache on another path that loads nothing, so its bytes can come only from Put and
    // Save.
    TGalleryFactsCache write(written);
    write.Put(SkinPath, Identity(), facts);
    write.Save();
    QCOMPARE(FileBytes(written), bytes);
}

void GalleryFactsTest::damagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray entry = Entry({int(twFileProblem::None), 0, false, SkinOk}, QStringLiteral("Blue Steel"),
                                   QString(), QString(), QString(), 1);
    // Where the verdict starts in the entry: the path and the identity's five numbers.
    const qsizetype verdictStart = 4 + 2 * SkinPath.size() + 5 * 8;
    // Four 32-bit numbers and one flag make 17 bytes; two more end the file inside the detail.
    QTest::newRow("cut in the verdict's detail") << Header(1) + entry.left(verdictStart + 4 * 4 + 1 + 2);
    // With an empty detail the verdict takes 31 bytes, so 30 lack only the last byte of its last
    // number.
    QTest::newRow("cut in the verdict's computed checksum") << Header(1) + entry.left(verdictStart + 30);
    QTest::newRow("cut after the verdict") << Header(1) + entry.left(verdictStart + 31);
    QTest::newRow("the entry's last byte missing") << Header(1) + entry.chopped(1);
    // The one entry present is whole, yet it must not be found either: a wrong count empties the
    // cache.
    QTest::newRow("a second entry counted that is not there") << Header(2) + entry;
    // The record is complete and only its value is out of range. This counts on IsSymbolicLink
    // being the highest file problem, as the next row does on NotASkin for load problems; a value
    // added after them means changing the row.
    QTest::newRow("a file problem no version has")
        << Header(1) +
               Entry({int(twFileProblem::IsSymbolicLink) + 1}, QString(), QString(), QString(), QString(), 1);
    QTest::newRow("a load problem no version has")
        << Header(1) + Entry({0, 0, false, SkinCorrupt, int(twLoadProblem::NotASkin) + 1}, QString(),
                             QString(), QString(), QString(), 1);
}

void GalleryFactsTest::damagedFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("damaged"));
    QVERIFY(PutFile(path, bytes));
    TGalleryFactsCache cache(path);
    cache.Load();
    // Asks with the very path and identity the entry was built from, so a miss means that the file
    // was refused and not that the key differed.
    QVERIFY(!cache.Find(SkinPath, Identity()));
}

QTEST_GUILESS_MAIN(GalleryFactsTest)
#include "galleryfacts_test.moc"
