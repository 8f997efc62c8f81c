// Skin files and pictures by path: every write either replaces the file with all of its
// new bytes or leaves the old file byte for byte as it was, with nothing beside it, and
// every failure says why in plain words.
#include "layername.h"
#include "filefaults.h"
#include "inchild.h"
#include "safewrite.h"
#include "skinfile.h"
#include "whatthefileis.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The permission cases use this id both as user and as group when they hand a file to somebody
// other than the superuser.
constexpr uid_t Nobody = NobodyId;

// What a test writes: skins whose files are smaller and larger than QFile's 16 KiB write
// buffer, and pictures in both formats.
enum class Writer { SmallSkin, LargeSkin, Png, Bmp };

// The picture depends on its size alone, so two writes of the same size give the same bytes, which
// Expected counts on. Red follows x, green follows y and blue mixes both: pixel (10, 20) gets 10,
// 20 and 70 + 60 = 130.
QImage Pattern(int width, int height)
{
    // QImage leaves new pixels uninitialised, so the loops must set each one; a pixel left out
    // would make the bytes differ from run to run.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF));
    return image;
}

// Fills the skin from its size alone, so that two skins of one size save to the same bytes. A
// value that changed between calls, such as a time, would break each comparison with Expected.
void FillSkin(twJDSkin& skin, int width, int height)
{
    // Five characters are the four letters and the terminating null, so Signature has to hold at
    // least five.
    std::copy_n("twPK", 5, skin.Signature);
    skin.ProgramId = 1;
    skin.Width = width;
    skin.Height = height;
    skin.SkinName = u"Safe";
    // The picture gets its size before any pixel is set, and the same size as the skin's Width and
    // Height.
    skin.Picture->SetSize(width, height);
    // The largest value at 308 by 90 is 307 * 3 + 89 * 5 = 1,366, so the low two bytes of the
    // colour vary and the mask only matters for much larger sizes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            skin.Picture->SetPixel(x, y, static_cast<COLORREF>(x * 3 + y * 5) & 0xFFFFFF);
}

// Writes with the writer's public function; empty on success, the reason otherwise.
QString Write(Writer writer, const QString& path)
{
    TFileResult result;
    // Each kind goes through the same public function a caller would use, and the sizes are fixed
    // here so that Expected and the tested write agree.
    if (writer == Writer::SmallSkin || writer == Writer::LargeSkin) {
        twJDSkin skin;
        if (writer == Writer::SmallSkin)
            FillSkin(skin, 20, 20);  // 1,698 bytes
        else
            FillSkin(skin, 308, 90);  // 110,950 bytes
        result = SaveSkinFile(skin, path);
    } else if (writer == Writer::Png) {
        result = SaveImageFile(Pattern(100, 50), path, "png");
    } else {
        result = SaveImageFile(Pattern(200, 100), path, "bmp");
    }
    // Success and the reason are asked for separately and checked against each other. A success
    // with a reason and a failure without one both come back as text, so a test that compares with
    // an empty string, or with an exact reason, catches either contradiction.
    const bool ok = result.ok();
    const QString error = ReasonText(result);
    if (ok && !error.isEmpty())
        return QStringLiteral("succeeded but said \"%1\"").arg(error);
    return ok ? QString() : (error.isEmpty() ? QStringLiteral("failed without a reason") : error);
}

// A file that cannot be opened gives a marker instead of an error. TKept relies on this: a target
// that did not exist reads as the marker before and after, and one that appears in between shows
// up as changed bytes.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed check marks the running test as failed but returns only from this helper, so the caller
// goes on. The bytes may sit in QFile's buffer until the file object is destroyed at the end, so
// nothing should read the path earlier.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Neighbouring bytes differ, so old content put back at a wrong offset or cut short is seen. Byte
// 0 is 7, byte 19 is 254 and byte 20 wraps to 267 - 256 = 11; since 13 is odd, the pattern repeats
// only after 256 bytes.
QByteArray OldBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + 7);
    return bytes;
}

// A path that cannot be examined gives inode 0, which stands for no file, so callers can compare
// two results without checking for errors. With followLinks false, a symbolic link is described
// itself and not the file it leads to.
struct stat Status(const QString& path, bool followLinks = true)
{
    struct stat status = {};
    const QByteArray local = QFile::encodeName(path);
    if ((followLinks ? ::stat(local.constData(), &status) : ::lstat(local.constData(), &status)) != 0)
        status.st_ino = 0;
    return status;
}

// Hidden brings in dot files and System brings in pipes, sockets, devices and dangling links, so a
// temporary file left behind cannot go unseen. QDir sorts by name by default, which lets two lists
// be compared directly.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// What a failed write leaves as it was: the target's bytes and inode, and the folder's
// entries (no file left beside the target).
struct TKept
{
    // The order of these fields matters: members are initialised in the order they are declared,
    // and bytes, entries and inode are read through folder and target.
    QString folder;
    QString target;
    QByteArray bytes;
    QStringList entries;
    // This is 0 when there was no target, and must then still be 0 after the failed write.
    ino_t inode;

    // The snapshot is taken on construction, so build it after MakeOld and before the write under
    // test.
    TKept(const QString& folder_, const QString& target_)
        : folder(folder_), target(target_), bytes(ReadBytes(target)), entries(Entries(folder)),
          inode(Status(target).st_ino)
    {
    }
    // Empty when all is as it was.
    QByteArray Changes() const
    {
        // The checks stop at the first difference, and the text goes into the failure message.
        // Reading first also covers a target that was missing, through the marker ReadBytes
        // returns.
        if (ReadBytes(target) != bytes)
            return "the bytes changed";
        if (Entries(folder) != entries)
            return "entries " + Entries(folder).join(' ').toUtf8();
        // Equal bytes are not enough: a file replaced by a copy of itself has another inode, and
        // would have lost its other hard links.
        if (Status(target).st_ino != inode)
            return "another file";
        return {};
    }
};

// The old file a case starts from, in `folder`, named target.
enum class Old { None, Small, Large, HardLink, SymbolicLink };

// Expects a fresh folder. The two link kinds leave two entries in it, the plain files one and None
// nothing, and the tests' entry counts depend on that.
void MakeOld(const QString& folder, Old old)
{
    const QString target = folder + QStringLiteral("/target");
    switch (old) {
    case Old::None:
        break;
    case Old::Small:
        WriteBytes(target, OldBytes(1000));
        break;
    case Old::Large:
        // 40,000 bytes lie between the small skin's 1,698 and the large skin's 110,950, so the
        // same old file is cut short by one and extended by the other.
        WriteBytes(target, OldBytes(40000));
        break;
    case Old::HardLink:
        // Both names lead to one inode. Renaming a new file over target would leave the other name
        // with the old content, so this is the case in which the tests expect a write in place.
        WriteBytes(target, OldBytes(40000));
        QCOMPARE(
            ::link(QFile::encodeName(target).constData(), QFile::encodeName(folder + "/other").constData()),
            0);
        break;
    case Old::SymbolicLink:
        WriteBytes(folder + QStringLiteral("/real"), OldBytes(1000));
        // The link holds a relative name, which is resolved from the folder the link is in, so it
        // leads to the file written just before.
        QVERIFY(QFile::link(QStringLiteral("real"), target));
        break;
    }
}


}  // namespace

// QTest columns and QFETCH need these types known to the meta-type system. The macro specialises a
// Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Old)

class TestSafeWrite : public QObject
{
    Q_OBJECT

private:
    // Removes the whole tree when the test object is destroyed, so single tests need not clean up,
    // but they must leave their folders removable.
    QTemporaryDir root_;
    int case_ = 0;

    // A fresh folder for each case, which nobody may enter.
    QString NewFolder()
    {
        // The counter goes up with each call, and Expected takes a folder too, so one test row may
        // use several numbers.
        const QString folder = root_.filePath(QString::number(++case_));
        // The mode passed to mkdir is cut by the umask, so it is set again here; a child running
        // as nobody must be able to create files in the folder. The checks of QTest return without
        // a value and cannot be used in a function that returns one, hence the fatal error.
        if (!QDir().mkdir(folder) || ::chmod(QFile::encodeName(folder).constData(), 0777) != 0)
            qFatal("cannot make %s", qPrintable(folder));
        return folder;
    }

    // The bytes a successful write of `writer` makes.
    QByteArray Expected(Writer writer)
    {
        // The reference comes from the same writer, on a path where nothing existed. A match
        // therefore shows that the old file made no difference to the new bytes; it does not check
        // the format itself.
        const QString path = NewFolder() + QStringLiteral("/expected");
        const QString error = Write(writer, path);
        if (!error.isEmpty())
            qFatal("cannot write %s: %s", qPrintable(path), qPrintable(error));
        return ReadBytes(path);
    }

    // AddWriterRows streams its values in this order, so a change to one needs the same change to
    // the other. A test that needs further columns has to add its values to the rows as well.
    static void AddWriterColumns()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Old>("old");
    }
    // Makes one row for each writer and each wanted old file: a list of three gives 12 rows, a
    // list of five gives 20.
    static void AddWriterRows(const QList<Old>& olds)
    {
        const std::pair<const char*, Writer> writers[] = {{"small skin", Writer::SmallSkin},
                                                          {"large skin", Writer::LargeSkin},
                                                          {"png", Writer::Png},
                                                          {"bmp", Writer::Bmp}};
        // The order of rows comes from this table and not from the caller's list. A new value of
        // Old must be added here, or asking for it would silently give no rows.
        const std::pair<Old, const char*> names[] = {{Old::None, "new file"},
                                                     {Old::Small, "over 1,000 bytes"},
                                                     {Old::Large, "over 40,000 bytes"},
                                                     {Old::HardLink, "over a hard link, in place"},
                                                     {Old::SymbolicLink, "through a symbolic link"}};
        for (const auto& [writerName, writer] : writers)
            for (const auto& [old, oldName] : names)
                if (olds.contains(old))
                    QTest::addRow("%s, %s", writerName, oldName) << writer << old;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        // QTemporaryDir makes its folder for the owner alone. Without this, a child running as
        // nobody could not reach any path below it, and its writes would fail for the wrong
        // reason.
        QCOMPARE(::chmod(QFile::encodeName(root_.path()).constData(), 0755), 0);
        // Writes in place keep their journal here, never in the user's state folder.
        qputenv("HOME", QFile::encodeName(root_.filePath(QStringLiteral("home"))));
        // These are set before the first write, and child processes inherit them, so writes made
        // in a child keep to the same place.
        qputenv("XDG_STATE_HOME", QFile::encodeName(root_.filePath(QStringLiteral("state"))));
    }

    // Runs after each row, also when a failed check returned early between setting and clearing
    // the faults; otherwise the next row would inherit them.
    void cleanup() { SetFileFaults({}); }

    void reasons_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("ENOSPC") << ENOSPC << "disk full";
        QTest::newRow("EFBIG") << EFBIG << "file too large for this system's limit";
        QTest::newRow("EACCES") << EACCES << "permission denied";
        QTest::newRow("EPERM") << EPERM << "permission denied";
        QTest::newRow("ENOENT") << ENOENT << "no such file";
        QTest::newRow("EISDIR") << EISDIR << "is a directory";
        QTest::newRow("EROFS") << EROFS << "read-only file system";
        // The wording is glibc's own message with its first letter in lower case, so this row
        // depends on the C library and on English messages.
        QTest::newRow("others from the system, lower case") << EXDEV << "invalid cross-device link";
    }

    void reasons()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        QCOMPARE(ReasonText(twErrorFromSystem(error)), reason);
    }

    // Every reason a read or a write can give, from the file layer, the skin reader and
    // writer, and Qt, in the order a message takes them.
    void resultReasons_data()
    {
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<bool>("oldContentLost");
        QTest::addColumn<int>("skinResult");
        QTest::addColumn<int>("loadProblem");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, twFileProblem problem, int systemError, bool lost, int skinResult,
                            twLoadProblem loadProblem, const char* detail, const char* reason) {
            // The lambda takes real enum values, so a mixed-up argument does not compile, and
            // stores them as int, which QTest can hold without further declarations. The test
            // casts them back.
            QTest::newRow(name) << int(problem) << systemError << lost << skinResult << int(loadProblem)
                                << QString::fromUtf8(detail) << QString::fromUtf8(reason);
        };
        using P = twFileProblem;
        using L = twLoadProblem;
        row("nothing failed", P::None, 0, false, SkinOk, L::None, "", "");
        // The problem decides the words and not the system error beside it: ENOENT alone would
        // read as no such file.
        row("no such folder", P::NoSuchFolder, ENOENT, false, SkinException, L::None, "", "no such folder");
        row("not a regular file", P::NotRegularFile, 0, false, SkinException, L::None, "", "is not a regular file");
        row("changed while read", P::ChangedWhileRead, 0, false, SkinException, L::None, "",
            "the file changed while it was read");
        row("too large in place", P::TooLargeInPlace, 0, false, SkinException, L::None, "",
            "too large to be written in place");
        row("in use", P::InUse, EAGAIN, false, SkinException, L::None, "", "in use by another program");
        row("unknown", P::Unknown, 0, false, SkinException, L::None, "", "unknown error");
        row("other, in the system's words", P::Other, EXDEV, false, SkinException, L::None, "",
            "invalid cross-device link");
        // The lost old content is added after the reason and does not replace it, and the skin
        // result set here as well adds nothing, since the file problem is taken first.
        row("old bytes not put back", P::DiskFull, ENOSPC, true, SkinShortTransfer, L::None, "",
            "disk full; the old content could not be put back");
        row("the system's reason before Qt's", P::DiskFull, ENOSPC, false, SkinOk, L::None, "unknown error",
            "disk full");
        // With no file problem, the load problem comes next and is more exact than the skin result
        // that goes with it.
        row("load problem", P::None, 0, false, SkinCorrupt, L::ChecksumMismatch, "", "checksum does not match");
        row("refused save", P::None, 0, false, SkinBadLength, L::None, "", "too large");
        row("other skin result", P::None, 0, false, SkinException, L::None, "", "read or write failed");
        // Qt's own text is used only when neither the file layer nor the skin code has a reason,
        // as the row with disk full before Qt's text shows from the other side.
        row("only Qt knows", P::None, 0, false, SkinOk, L::None, "unsupported image format",
            "unsupported image format");
    }

    void resultReasons()
    {
        QFETCH(int, problem);
        QFETCH(int, systemError);
        QFETCH(bool, oldContentLost);
        QFETCH(int, skinResult);
        QFETCH(int, loadProblem);
        QFETCH(QString, detail);
        QFETCH(QString, reason);
        TFileResult result;
        result.File.Problem = twFileProblem(problem);
        result.File.SystemError = systemError;
        result.File.OldContentLost = oldContentLost;
        result.SkinResult = skinResult;
        result.LoadProblem = twLoadProblem(loadProblem);
        result.Detail = detail;
        QCOMPARE(ReasonText(result), reason);
        // A result counts as a success exactly when it has no reason; Write reports any breach of
        // this rule as a failure.
        QCOMPARE(result.ok(), reason.isEmpty());
    }

    void writesAndKeepsWhatTheFileIs_data()
    {
        AddWriterColumns();
        AddWriterRows({Old::None, Old::Small, Old::Large, Old::HardLink, Old::SymbolicLink});
    }

    void writesAndKeepsWhatTheFileIs()
    {
        QFETCH(Writer, writer);
        QFETCH(Old, old);
        // Made in a folder of its own, so the entries counted at the end are those of the tested
        // write alone.
        const QByteArray expected = Expected(writer);
        const QString folder = NewFolder();
        MakeOld(folder, old);
        const QString target = folder + QStringLiteral("/target");
        // An uncommon mode, unlike the 0600 or 0644 a newly created file usually gets, so it can
        // only match afterwards if it was carried over.
        if (old == Old::Small)
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0604), 0);
        const struct stat before = Status(target);

        QCOMPARE(Write(writer, target), QString());

        QCOMPARE(ReadBytes(target), expected);
        const struct stat after = Status(target);
        if (old == Old::Small)
            QCOMPARE(after.st_mode & 07777, mode_t(0604));
        // Same inode and still two names: the write went into the existing file, and the other
        // name shows the new bytes.
        if (old == Old::HardLink) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_nlink, nlink_t(2));
            QCOMPARE(ReadBytes(folder + QStringLiteral("/other")), expected);
        }
        // The link must still be a link, with the new bytes in the file it leads to. Replacing the
        // link itself would pass the check of the target's bytes but fail here.
        if (old == Old::SymbolicLink) {
            QVERIFY(S_ISLNK(Status(target, false).st_mode));
            QCOMPARE(ReadBytes(folder + QStringLiteral("/real")), expected);
        }
        // Two entries are the target and its partner from MakeOld, one is the target alone.
        // Anything more is a file the write left behind.
        QCOMPARE(Entries(folder).size(), old == Old::HardLink || old == Old::SymbolicLink ? 2 : 1);
    }

    // The write that reaches byte K fails as on a full disk, at the first and last byte, on
    // both sides of 16 KiB, and in the middle.
    void failureAtAnyByteLeavesTheOldFile_data()
    {
        AddWriterColumns();
        AddWriterRows({Old::None, Old::Small, Old::Large, Old::HardLink});
    }

    void failureAtAnyByteLeavesTheOldFile()
    {
        QFETCH(Writer, writer);
        QFETCH(Old, old);
        // The size is measured and not written down, since a PNG's length depends on the
        // compressor.
        const qint64 size = Expected(writer).size();
        // For the small skin of 1,698 bytes the places are 0, 1, 849 and 1,697. The last one is
        // size - 1 because a fault at size itself would never be reached.
        QList<qint64> places{0, 1, size / 2, size - 1};
        // Only a file longer than 16,385 bytes has a byte at each of the three places; in a
        // shorter one the write would succeed and the row would fail.
        if (size > 16385)
            places << 16383 << 16384 << 16385;
        // Each place starts from a fresh folder, so what one failure leaves cannot hide or cause a
        // difference at the next.
        for (const qint64 place : places) {
            const QString folder = NewFolder();
            MakeOld(folder, old);
            const QString target = folder + QStringLiteral("/target");
            const TKept kept(folder, target);

            // The fault is set after the old file and the snapshot are made and cleared before
            // anything is checked, so it touches only the write under test.
            SetFileFaults(FailWriteAt(place));
            const QString reason = Write(writer, target);
            SetFileFaults({});

            const QByteArray at = "failing at byte " + QByteArray::number(place);
            QVERIFY2(reason == QStringLiteral("disk full"), at + ": " + reason.toUtf8());
            QVERIFY2(kept.Changes().isEmpty(), at + ": " + kept.Changes());
        }
    }

    // A real limit on the file's size, below the new size, in a child that ignores SIGXFSZ:
    // half of it, and one byte short.
    void fileSizeLimitLeavesTheOldFile_data()
    {
        AddWriterColumns();
        AddWriterRows({Old::Small, Old::Large, Old::HardLink});
    }

    void fileSizeLimitLeavesTheOldFile()
    {
        QFETCH(Writer, writer);
        QFETCH(Old, old);
        const qint64 size = Expected(writer).size();
        // For the small skin the limits are 849 and 1,697 bytes, so the last byte alone is enough
        // to make the write fail.
        for (const qint64 limit : {size / 2, size - 1}) {
            const QString folder = NewFolder();
            MakeOld(folder, old);
            const QString target = folder + QStringLiteral("/target");
            const TKept kept(folder, target);

            // A child takes the limit because a lowered hard limit cannot be raised again without
            // privilege, and the test program itself would keep it for all later tests.
            const QString reason = InChild([&] { return Write(writer, target); },
                                           {[limit] {
                                                // By default the signal ends the process at the
                                                // first write past the limit. Ignored, that write
                                                // fails with EFBIG and the code under test can
                                                // report it.
                                                std::signal(SIGXFSZ, SIG_IGN);
                                                const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
                                                ::setrlimit(RLIMIT_FSIZE, &fileSize);
                                            },
                                            false});

            const QByteArray at = "limit " + QByteArray::number(limit);
            // In place, the journal entry (all the new bytes) meets the limit first.
            const bool refused = old == Old::HardLink
                                     ? reason.startsWith(QStringLiteral("it would be written in place, and its "
                                                                        "journal entry cannot be written in ")) &&
                                           reason.endsWith(QStringLiteral(": file too large for this system's limit"))
                                     : reason == QStringLiteral("file too large for this system's limit");
            QVERIFY2(refused, at + ": " + reason.toUtf8());
            QVERIFY2(kept.Changes().isEmpty(), at + ": " + kept.Changes());
        }
    }

    // The new bytes are all written and checked, then putting them in place fails: the
    // write must say so, and leave nothing beside the target.
    void failedCommitIsReported()
    {
        const QString folder = NewFolder();
        MakeOld(folder, Old::Small);
        const QString target = folder + QStringLiteral("/target");
        TFileFaults faults;
        // The hook makes the rename fail for real: a file cannot be renamed over a folder. The old
        // file has to go first, as no folder can be made under its name while it stands. The hook
        // holds target by reference, so it must be cleared before this function returns.
        faults.beforeRename = [&] {
            QFile::remove(target);
            QDir().mkpath(target + QStringLiteral("/inside"));
        };
        SetFileFaults(faults);
        const QString reason = Write(Writer::LargeSkin, target);
        SetFileFaults({});
        // The exact words are left open here. The second condition excludes the text Write makes
        // up for a success that came with a reason.
        QVERIFY2(!reason.isEmpty() && !reason.startsWith(QStringLiteral("succeeded")), qPrintable(reason));
        // Only the folder the hook made is left, so the temporary file with the new bytes was
        // removed.
        QCOMPARE(Entries(folder), QStringList{QStringLiteral("target")});
        QCOMPARE(Entries(target), QStringList{QStringLiteral("inside")});
    }

    // Every byte is written, then a later step fails: the old file stays byte for byte,
    // the same file, with nothing beside it.
    void failedStepLeavesTheOldFile_data()
    {
        QTest::addColumn<Old>("old");
        // Counts from 1, and 0 means that no sync fails. With syncsKeepFailing, the syncs after
        // the chosen one fail too, including those made while the old bytes are put back.
        QTest::addColumn<int>("failSync");
        QTest::addColumn<bool>("syncsKeepFailing");
        QTest::addColumn<bool>("failTruncate");
        QTest::addColumn<bool>("failRename");
        QTest::addColumn<QString>("reason");
        const QString io = QStringLiteral("input/output error");
        QTest::newRow("sync before the rename") << Old::Small << 1 << false << false << false << io;
        // A rename that fails with an input or output error ends the save. A refusal such as EXDEV
        // is different: saveTellsWhatItWrote expects the save to go on in place.
        QTest::newRow("rename") << Old::Small << 0 << false << false << true << io;
        QTest::newRow("rename of a new file") << Old::None << 0 << false << false << true << io;
        QTest::newRow("sync in place") << Old::HardLink << 1 << false << false << false << io;
        QTest::newRow("truncation in place") << Old::HardLink << 0 << false << true << false << io;
        // The first sync passes and the second fails, when the file has already been cut to its
        // new length, so the way back has to restore the length as well as the bytes.
        QTest::newRow("sync after the truncation") << Old::HardLink << 2 << false << false << false << io;
        // The old bytes are written back, and the check at the end of the test still finds them,
        // but as their sync fails too, the message must not promise that they are kept.
        QTest::newRow("every sync, so the way back is not sure either")
            << Old::HardLink << 1 << true << false << false
            << io + QStringLiteral("; the old content could not be put back");
    }

    void failedStepLeavesTheOldFile()
    {
        QFETCH(Old, old);
        QFETCH(int, failSync);
        QFETCH(bool, syncsKeepFailing);
        QFETCH(bool, failTruncate);
        QFETCH(bool, failRename);
        QFETCH(QString, reason);
        const QString folder = NewFolder();
        MakeOld(folder, old);
        const QString target = folder + QStringLiteral("/target");
        const TKept kept(folder, target);

        TFileFaults faults;
        faults.failSync = failSync;
        faults.syncsKeepFailing = syncsKeepFailing;
        faults.failTruncate = failTruncate;
        faults.failRename = failRename;
        SetFileFaults(faults);
        // A small skin over the 40,000 bytes of a hard-linked file cuts the file short.
        const QString got = Write(Writer::SmallSkin, target);
        SetFileFaults({});

        QCOMPARE(got, reason);
        QCOMPARE(kept.Changes(), QByteArray());
    }

    // A caller that commits after a write failed gets the write's failure, and the old file.
    // A write in place reaches the file only at the commit, which fails there.
    void commitAfterAFailedWrite_data()
    {
        QTest::addColumn<Old>("old");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("beside") << Old::Small << false;
        QTest::newRow("in place") << Old::HardLink << true;
    }

    void commitAfterAFailedWrite()
    {
        QFETCH(Old, old);
        QFETCH(bool, inPlace);
        const QString folder = NewFolder();
        MakeOld(folder, old);
        const QString target = folder + QStringLiteral("/target");
        const TKept kept(folder, target);

        // Uses the file class directly, since the save functions used by Write give no chance to
        // commit after a failed write.
        twSafeFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.writesInPlace(), inPlace);
        // Set after opening, so only the write of 100 bytes, which passes byte 10, can fail.
        SetFileFaults(FailWriteAt(10));
        // Beside the target, the bytes go out at once and the write returns -1. In place, all 100
        // are accepted, because the file is not touched before the commit.
        QCOMPARE(file.write(QByteArray(100, 'x')), inPlace ? qint64(100) : qint64(-1));
        QVERIFY(!file.commit());
        SetFileFaults({});

        // The commit must keep the first error and not put a later one over it, and it closes the
        // file even though it fails.
        QCOMPARE(ReasonText(file.fileError()), QStringLiteral("disk full"));
        QVERIFY(!file.isOpen());
        QCOMPARE(kept.Changes(), QByteArray());
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "is a directory";
        QTest::newRow("named pipe") << "pipe"
                                    << "is not a regular file";
        QTest::newRow("socket") << "socket"
                                << "is not a regular file";
        QTest::newRow("device") << "device"
                                << "is not a regular file";
        QTest::newRow("symbolic link to a named pipe") << "link to pipe"
                                                       << "is not a regular file";
        QTest::newRow("missing folder") << "missing folder"
                                        << "no such folder";
    }

    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString folder = NewFolder();
        QString target = folder + QStringLiteral("/target");
        // Taken from the first value of target; the branch for the missing folder changes target
        // later and does not use this.
        const QByteArray local = QFile::encodeName(target);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == QLatin1String("pipe")) {
            // Opening a pipe for writing normally waits until somebody reads from it, so a writer
            // that tried it would hang the test instead of failing.
            QCOMPARE(::mkfifo(local.constData(), 0666), 0);
        } else if (kind == QLatin1String("link to pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0666), 0);
            QVERIFY(QFile::link(QStringLiteral("pipe"), target));
        } else if (kind == QLatin1String("socket")) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // The strict comparison leaves room for the terminating null, which the zeroed
            // structure supplies. A long path to the temporary folder would fail here and not be
            // cut short.
            QVERIFY(std::size_t(local.size()) < sizeof address.sun_path);
            std::copy_n(local.constData(), local.size(), address.sun_path);
            // Binding creates the socket's entry in the folder, and it stays there after the
            // descriptor is closed, so the target exists when the write begins.
            QCOMPARE(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(socket);
        } else if (kind == QLatin1String("device")) {
            // CI runs as root, where this must work; another user cannot make a device node.
            if (::geteuid() != 0)
                QSKIP("only the superuser makes device nodes: run the tests as CI does to check this");
            QCOMPARE(::mknod(local.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        } else {
            target = folder + QStringLiteral("/missing/target");
        }
        // Looks at the link itself, so a link replaced by a file is noticed. For the missing
        // folder both results are all zero, which also checks that the write did not create the
        // path.
        const struct stat before = Status(target, false);
        const QStringList entries = Entries(folder);
        // One skin and one picture, so both save functions are shown to refuse the target.
        for (const Writer writer : {Writer::LargeSkin, Writer::Png}) {
            QCOMPARE(Write(writer, target), reason);
            const struct stat after = Status(target, false);
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(Entries(folder), entries);
        }
    }

    // As a user who may not write the folder, or owns neither the file nor the folder.
    void permissions_data()
    {
        QTest::addColumn<mode_t>("folderMode");
        QTest::addColumn<bool>("nobodysFile");
        QTest::addColumn<mode_t>("fileMode");  // 0: no old file
        QTest::addColumn<qint64>("failAtByte");
        QTest::addColumn<QString>("reason");  // empty: written in place

        // In a folder with mode 0555 no temporary file can be made, so the only way left is to
        // write into the file itself.
        QTest::newRow("own file in a folder that takes no new file: in place")
            << mode_t(0555) << true << mode_t(0644) << qint64(-1) << QString();
        // Replacing the file would make it nobody's, and an ordinary user cannot give it back to
        // its owner, so a write in place is the only one that keeps the owner.
        QTest::newRow("another user's file anyone may write: in place, owner kept")
            << mode_t(0777) << false << mode_t(0666) << qint64(-1) << QString();
        // Byte 20,000 lies inside both the old 40,000 bytes and the new 110,950, so half of the
        // old content would already be overwritten and must come back.
        QTest::newRow("disk full while written in place: old bytes back")
            << mode_t(0555) << true << mode_t(0644) << qint64(20000) << QString("disk full");
        QTest::newRow("disk full at the start of another user's file")
            << mode_t(0777) << false << mode_t(0666) << qint64(0) << QString("disk full");
        // The folder would let nobody rename a new file over this one, but the write must still
        // respect the file's own mode and refuse.
        QTest::newRow("file the user may not write")
            << mode_t(0777) << false << mode_t(0644) << qint64(-1) << QString("permission denied");
        // Mode 0200 allows writing but not reading. The old bytes cannot be saved first, so the
        // write is refused before it changes anything.
        QTest::newRow("writable file the user may not read, so no way back")
            << mode_t(0555) << true << mode_t(0200) << qint64(-1) << QString("permission denied");
        QTest::newRow("new file in a folder the user may not write")
            << mode_t(0555) << true << mode_t(0) << qint64(-1) << QString("permission denied");
    }

    void permissions()
    {
        QFETCH(mode_t, folderMode);
        QFETCH(bool, nobodysFile);
        QFETCH(mode_t, fileMode);
        QFETCH(qint64, failAtByte);
        QFETCH(QString, reason);
        // CI runs as the superuser, who alone can give a file to another user.
        if (::geteuid() != 0 && !nobodysFile)
            QSKIP("only the superuser gives files to another user: run the tests as CI does to check this");
        const QByteArray expected = Expected(Writer::LargeSkin);
        const QString folder = NewFolder();
        const QString target = folder + QStringLiteral("/target");
        const QByteArray local = QFile::encodeName(target);
        if (fileMode != 0) {
            MakeOld(folder, Old::Large);
            QCOMPARE(::chmod(local.constData(), fileMode), 0);
            if (nobodysFile && ::geteuid() == 0)
                QCOMPARE(::chown(local.constData(), Nobody, Nobody), 0);
        }
        const QByteArray oldBytes = ReadBytes(target);
        const struct stat before = Status(target);
        // Set last, because the old file above has to be created while the folder still takes new
        // entries.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);

        // The fault is set inside the child, so the test program never has it and need not clear
        // it. The rows with -1 use a place that no write reaches.
        const QString got = InChild(
            [&] {
                SetFileFaults(FailWriteAt(failAtByte));
                return Write(Writer::LargeSkin, target);
            },
            {{}, true});

        // Comes before the checks, since a failed one returns at once and would leave a folder
        // whose content an ordinary user could not remove.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        QCOMPARE(got, reason);
        QCOMPARE(Entries(folder).size(), fileMode != 0 ? 1 : 0);
        if (fileMode == 0)
            return;
        QCOMPARE(ReadBytes(target), reason.isEmpty() ? expected : oldBytes);
        const struct stat after = Status(target);
        // Whether the write succeeded in place or was refused, each row with an old file expects
        // the same inode, owner and mode.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
    }

    // A replacing save keeps the old file's mode, group, ACL and attributes, as root and as
    // nobody; where the group is not the writer's to give, it writes in place.
    void keepsWhatTheFileIs_data()
    {
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<mode_t>("mode");
        QTest::addColumn<gid_t>("group");  // 0: the owner's
        QTest::addColumn<bool>("aclAndAttributes");
        QTest::addColumn<bool>("inPlace");
        const gid_t users = 100;
        QTest::newRow("root: read-only") << false << mode_t(0444) << gid_t(0) << false << false;
        QTest::newRow("root: nothing") << false << mode_t(0000) << gid_t(0) << false << false;
        QTest::newRow("root: sticky") << false << mode_t(01644) << gid_t(0) << false << false;
        QTest::newRow("root: setgid, group users, ACL, attributes")
            << false << mode_t(02660) << users << true << false;
        QTest::newRow("nobody: setgid, ACL, attributes") << true << mode_t(02660) << gid_t(0) << true << false;
        QTest::newRow("nobody: group users, not theirs: in place") << true << mode_t(0664) << users << true << true;
    }

    void keepsWhatTheFileIs()
    {
        QFETCH(bool, asNobody);
        QFETCH(mode_t, mode);
        QFETCH(gid_t, group);
        QFETCH(bool, aclAndAttributes);
        QFETCH(bool, inPlace);
        if (::geteuid() != 0)
            QSKIP("only the superuser gives files to nobody and to group users: run the tests as CI does");
        const QByteArray expected = Expected(Writer::LargeSkin);
        const QString folder = NewFolder();
        const QString target = folder + QStringLiteral("/target");
        const QByteArray local = QFile::encodeName(target);
        MakeOld(folder, Old::Small);
        const uid_t owner = asNobody ? Nobody : 0;
        // The owner is changed before the mode, because changing the owner may clear the setuid
        // and setgid bits. With group 0 the file gets the group whose number equals the owner's.
        QCOMPARE(::chown(local.constData(), owner, group ? group : owner), 0);
        QCOMPARE(::chmod(local.constData(), mode), 0);
        if (aclAndAttributes) {
            // Comes after chmod, which on a file with an ACL changes the ACL's mask. The program
            // setfacl has to be installed; if it cannot be started, the call returns a negative
            // number and the row fails.
            QCOMPARE(QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:daemon:rw-"), target}), 0);
            // The lengths count the bytes of the value without a terminating null, 3 here and 25
            // on the next line, so a changed value needs a changed length.
            QCOMPARE(::setxattr(local.constData(), "user.xdg.tags", "red", 3, 0), 0);
            QCOMPARE(::setxattr(local.constData(), "user.xdg.origin.url", "https://example.org/a.tws", 25, 0), 0);
        }
        const QByteArray before = WhatTheFileIs(target);
        const ino_t inode = Status(target).st_ino;

        QCOMPARE(InChild([&] { return Write(Writer::LargeSkin, target); }, {{}, asNobody}), QString());

        QCOMPARE(WhatTheFileIs(target), before);
        // Tells the two ways of writing apart. A replacement is created while the old file still
        // exists, so it cannot have been given the same inode number by chance.
        QCOMPARE(Status(target).st_ino == inode, inPlace);
        QCOMPARE(ReadBytes(target), expected);
        QCOMPARE(Entries(folder), QStringList{QStringLiteral("target")});
    }

    void loadSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");

        twJDSkin skin;
        FillSkin(skin, 3, 2);
        twMemoryStream stream;
        QCOMPARE(skin.SaveToStream(stream), SkinOk);
        // Copies the bytes, so the rows stay valid after the stream is gone.
        const QByteArray good(reinterpret_cast<const char*>(stream.Bytes().data()),
                              qsizetype(stream.Bytes().size()));
        QByteArray mismatch = good;
        // Flips one bit and keeps the length, so the file is as long as it says and only the
        // checksum can tell.
        mismatch[mismatch.size() - 1] = char(mismatch[mismatch.size() - 1] ^ 1);
        QByteArray noFit = good;
        noFit[40] = 100;  // the name's count, after the length and the fixed part, reaches past the content

        // The length at the start decides how much belongs to the skin, so bytes after it are
        // allowed. They still count for the checksum in the facts.
        QTest::newRow("good") << good << "file" << 0 << QString();
        QTest::newRow("good, with bytes after it") << good + QByteArray("after", 5) << "file" << 0 << QString();
        QTest::newRow("three bytes") << good.left(3) << "file" << -2 << "file too short";
        // One byte less than the length promises gives -4, while three bytes, too few even for the
        // length itself, give -2.
        QTest::newRow("cut short") << good.chopped(1) << "file" << -4 << "file too short";
        QTest::newRow("checksum") << mismatch << "file" << -3 << "checksum does not match";
        QTest::newRow("does not fit") << noFit << "file" << -3 << "content does not fit its length";
        // Read as a little-endian length, the first four letters make 1,953,260,880. The row
        // expects -2 for this, not the -4 of a file that merely ends too early.
        QTest::newRow("text file") << QByteArray("Peltwright skins end in .tws\n") << "file" << -2
                                   << "not a skin file";
        QTest::newRow("start of a PNG")
            << QByteArray::fromHex("89504E470D0A1A0A0000000D49484452") << "file" << -2 << "not a skin file";
        // The length says 16 but only 8 bytes follow. The size is given because the literal
        // contains nulls, at which a plain conversion would stop.
        QTest::newRow("other file shorter than its length")
            << QByteArray("\x10\0\0\0ABCDEFGH", 12) << "file" << -4 << "not a skin file";
        QTest::newRow("empty file") << QByteArray() << "file" << -2 << "file too short";
        QTest::newRow("missing") << QByteArray() << "missing" << -1 << "no such file";
        QTest::newRow("folder") << QByteArray() << "folder" << -1 << "is a directory";
        QTest::newRow("named pipe") << QByteArray() << "pipe" << -1 << "is not a regular file";
        QTest::newRow("unreadable, for another user") << good << "unreadable" << -1 << "permission denied";
    }

    void loadSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(int, result);
        QFETCH(QString, reason);
        const QString path = NewFolder() + QStringLiteral("/skin.tws");
        const QByteArray local = QFile::encodeName(path);
        if (kind == QLatin1String("file") || kind == QLatin1String("unreadable"))
            WriteBytes(path, bytes);
        // The file stays with the user who runs the tests, and mode 0600 shuts out the child that
        // runs as nobody.
        if (kind == QLatin1String("unreadable"))
            QCOMPARE(::chmod(local.constData(), 0600), 0);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(local.constData(), 0666), 0);

        // The facts of a file read: what it was as opened, and the checksum of all its
        // bytes, those the reader left too; none for a file that was not opened.
        const auto load = [&] {
            // The lambda puts the whole outcome into one string, the form in which InChild hands
            // back a result, so the same check serves for a load in this process and in a child.
            twJDSkin skin;
            const TFileResult got = LoadSkinFile(path, skin);
            twFileIdentity file;
            twIdentityOfPath(LayerFileName(path), file);
            const QString facts =
                !got.Facts.Known() ? QStringLiteral("unknown")
                : got.Facts.Identity == file &&
                        got.Facts.Checksum == QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)
                    ? QStringLiteral("whole")
                    : QStringLiteral("other");
            // The last two texts are filled in by one call, so a percent sign in a reason could
            // not be taken for a placeholder.
            return QStringLiteral("%1 %2 %3, facts %4")
                .arg(got.SkinResult)
                .arg(got.opened())
                .arg(ReasonText(got), facts);
        };
        const QString got = kind == QLatin1String("unreadable") ? InChild(load, {{}, true}) : load();
        // The result -1 is the one for a file that could not be opened. All others, even for
        // content that is no skin, expect the facts of the whole file.
        const bool opened = result != -1;
        if (kind == QLatin1String("unreadable") && ::geteuid() != 0)
            QSKIP("the file is this user's own");
        QCOMPARE(got, QStringLiteral("%1 %2 %3, facts %4")
                          .arg(result)
                          .arg(opened)
                          .arg(reason, opened ? QStringLiteral("whole") : QStringLiteral("unknown")));
    }

    // A file's checksum is SHA-256 at every length, around the hash's blocks of 64 bytes and
    // the reads of 16 and 64 KiB, whichever pieces the bytes come in: whole, as the skin
    // reader takes them and then the rest.
    void checksumOfEveryLength_data()
    {
        QTest::addColumn<int>("size");
        // SHA-256 pads with one byte and an eight-byte length: 55 bytes fill a block of 64 exactly
        // and 56 need a second one, and 119 and 120 are the same edge one block later. The last
        // size takes several reads of 64 KiB.
        for (const int size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, 16383, 16384, 16385, 65535,
                               65536, 65537, 200003})
            QTest::addRow("%d bytes", size) << size;
    }

    void checksumOfEveryLength()
    {
        QFETCH(int, size);
        const QString path = NewFolder() + QStringLiteral("/bytes");
        // For 1,000 bytes the length becomes 996 / 3 = 332, so the reader takes 4 + 332 = 336
        // bytes and 664 are left to be hashed after it. Sizes below 4 have no room for a length
        // and keep the plain pattern.
        QByteArray bytes = OldBytes(size);
        // A skin's length first, a third of what follows: the reader takes that much, and
        // the rest is read after it.
        if (size >= 4)
            qToLittleEndian<quint32>(quint32((size - 4) / 3), bytes.data());
        WriteBytes(path, bytes);
        // Computed after the length was put in, since these are the bytes in the file.
        const QByteArray expected = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        QCOMPARE(ReadFileFacts(path).Checksum, expected);
        twJDSkin skin;
        // The result of the load is not checked, because the bytes are not made to be a valid
        // skin; the checksum must be right all the same.
        QCOMPARE(LoadSkinFile(path, skin).Facts.Checksum, expected);
    }

    // A skin saved says what it wrote: the checksum of the bytes now in the file and the
    // file as it is once in place, however it was written; nothing when the save failed.
    void saveTellsWhatItWrote_data()
    {
        QTest::addColumn<Old>("old");
        QTest::addColumn<QString>("fault");
        QTest::newRow("new file") << Old::None << QString();
        QTest::newRow("over a file") << Old::Large << QString();
        QTest::newRow("over a hard link, in place") << Old::HardLink << QString();
        QTest::newRow("through a symbolic link") << Old::SymbolicLink << QString();
        // The old file has a single name, so the write starts as a replacement. EXDEV makes the
        // rename fail, and the save must still succeed by writing into the file.
        QTest::newRow("in place after the replacement was refused") << Old::Large << "rename refused";
        QTest::newRow("a failed sync") << Old::Large << "sync";
        QTest::newRow("a failed sync in place") << Old::HardLink << "sync";
    }

    void saveTellsWhatItWrote()
    {
        QFETCH(Old, old);
        QFETCH(QString, fault);
        const QString folder = NewFolder();
        MakeOld(folder, old);
        const QString target = folder + QStringLiteral("/target");
        // With no old file this is the marker from ReadBytes; only the two sync rows use it, and
        // both have an old file.
        const QByteArray before = ReadBytes(target);
        if (fault == QLatin1String("rename refused"))
            SetFileFaults(FailRename(EXDEV));
        else if (fault == QLatin1String("sync"))
            SetFileFaults(FailSync(1));
        twJDSkin skin;
        FillSkin(skin, 308, 90);
        const TFileResult saved = SaveSkinFile(skin, target);
        SetFileFaults({});

        // A failed save must not pass on facts, since they would describe bytes the file does not
        // hold.
        if (fault == QLatin1String("sync")) {
            QVERIFY(!saved.ok());
            QVERIFY(!saved.Facts.Known());
            QCOMPARE(ReadBytes(target), before);
            return;
        }
        QVERIFY2(saved.ok(), qPrintable(ReasonText(saved)));
        QVERIFY(saved.Facts.Known());
        QCOMPARE(saved.Facts.Checksum, QCryptographicHash::hash(ReadBytes(target), QCryptographicHash::Sha256));
        // The identity is taken from the path after the save, so facts that still described the
        // replaced file would not match.
        twFileIdentity now;
        QVERIFY(!twIdentityOfPath(QFile::encodeName(target).toStdString(), now).Failed());
        QVERIFY(saved.Facts.Identity == now);
        // Read again, the file gives the same facts.
        const TFileFacts read = ReadFileFacts(target);
        QVERIFY(read.Identity == now);
        QCOMPARE(read.Checksum, saved.Facts.Checksum);
    }
};

// No window system is needed, as QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
