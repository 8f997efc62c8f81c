// peltwright-skin run as a user runs it: every command, its errors, and what it leaves
// on disk. Fixtures are written with the skin library itself.

#include "fileresult.h"
#include "filefaults.h"
#include "inchild.h"
#include "skinfile.h"
#include "skinimage.h"
#include "skinstream.h"
#include "twskin.h"
#include "whatthefileis.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <grp.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The path comes from the build as a macro. Tests that run the tool as another user start a copy
// of it instead, by setting Start::program.
const QString Tool = QStringLiteral(PELTWRIGHT_SKIN_TOOL);

// What one run of the tool left behind. Both streams are raw bytes, because several tests compare
// output that is not valid text or that a conversion to QString would change.
struct Outcome
{
    // Stays -1 when the run timed out or ended by a signal. The tool's own codes checked here are
    // 0 to 3, so -1 fails every comparison with an expected code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// How the tool is started: the build's, in the test's environment, unless told otherwise.
struct Start
{
    QString program = Tool;
    // Copied when the Start is made, so whatever initTestCase put into this process's environment
    // is passed on. A test that inserts or removes a variable changes it for its own run alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Called between fork and exec, so it should do no more than plain system calls such as
    // setuid, mkdir or setrlimit; what it changes does not touch the test process.
    std::function<void()> inChild;  // runs in the started process before the tool
    // When set, QProcess sends the output to this file and Outcome::out stays empty.
    QString outputFile;             // takes the tool's standard output
    QByteArray input;               // the tool's standard input, which ends after it
};

// Starts one process, feeds it, waits for it and collects both streams. The other overload and
// RunWithBytes end here, so the time limit and the meaning of -1 are the same for every test.
Outcome Run(const QStringList& arguments, const QString& folder, const Start& start)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(start.environment);
    if (start.inChild)
        process.setChildProcessModifier(start.inChild);
    if (!start.outputFile.isEmpty())
        process.setStandardOutputFile(start.outputFile);
    process.start(start.program, arguments);
    process.write(start.input);
    // Without the end of input a command that reads standard input would wait until the time
    // limit. With an empty input the tool sees an empty stream at once.
    process.closeWriteChannel();
    Outcome outcome;
    if (!process.waitForFinished(60000)) {
        // A tool that hangs is killed and waited for, so that it does not outlive the test; the
        // Outcome goes back untouched, with exit code -1 and both streams empty.
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    // QProcess gives no meaningful exit code for a process that crashed, so a crash is turned into
    // -1 and cannot pass for a code of the tool.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// `inChild` runs in the started process before the tool (a limit on its file sizes);
// `outputFile` takes the tool's standard output.
Outcome Run(const QStringList& arguments, const QString& folder, const std::function<void()>& inChild = {},
            const QString& outputFile = QString())
{
    // The short form for tests that need no environment, program or input of their own; everything
    // not named here keeps the defaults of Start.
    Start start;
    start.inChild = inChild;
    start.outputFile = outputFile;
    return Run(arguments, folder, start);
}

// Runs the tool with arguments that are bytes, as a shell passes them: QProcess would take
// each argument for text and turn bytes that are not UTF-8 into other bytes.
Outcome RunWithBytes(const QList<QByteArray>& arguments, const QString& folder, Start start = Start())
{
    // Builds a shell command in pure ASCII, which QProcess passes on unchanged, and lets printf
    // turn it back into bytes. `$0` is the tool, and exec puts the tool in the shell's place, so
    // the exit code and both streams are the tool's own.
    QString command = QStringLiteral("exec \"$0\"");
    for (const QByteArray& argument : arguments) {
        QString octal;
        // Three octal digits for each byte: 0xFF becomes \377 and the letter a becomes \141.
        // Quotes, blanks and dollar signs are encoded too, so the shell gives none of them a
        // meaning. Command substitution drops line feeds at the end, so an argument must not end
        // in one.
        for (const char byte : argument)
            octal += QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8, QLatin1Char('0'));
        command += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
    }
    // Taken out before the program is replaced by the shell, since a copied tool given by the
    // caller has to be the one that `$0` names.
    const QString tool = start.program;
    start.program = QStringLiteral("/bin/sh");
    return Run({QStringLiteral("-c"), command, tool}, folder, start);
}

// Looks a file up by the bytes of its name, which QFile cannot do for names that are not UTF-8.
// stat follows links, so a link that leads nowhere counts as absent.
bool Exists(const QString& folder, const QByteArray& name)
{
    struct stat status = {};
    return ::stat((QFile::encodeName(folder) + '/' + name).constData(), &status) == 0;
}

// A file that cannot be opened reads as empty. Comparisons with a non-empty expected content
// therefore fail by themselves, but two absent files would look equal.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Cuts an existing file to nothing and writes it anew under the same inode, so its hard links see
// the new bytes as well. A failed QVERIFY or QCOMPARE in here returns from this helper only: the
// test is marked as failed, but its next line still runs.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Takes the record by reference that is not const, since saving also leaves the checksum in
// skin.Checksum, which infoJsonFields relies on. A save that fails gives an empty array, which no
// test expects as content.
QByteArray SaveSkin(twJDSkin& skin)
{
    twMemoryStream stream;
    if (skin.SaveToStream(stream) != SkinOk)
        return {};
    return QByteArray(reinterpret_cast<const char*>(stream.Bytes().data()),
                      static_cast<qsizetype>(stream.Bytes().size()));
}

// Reads through the skin library and not through the tool, so what the tool wrote is checked by a
// second reader. A missing file arrives as zero bytes and comes back as an error code.
std::int32_t LoadSkin(const QString& path, twJDSkin& skin)
{
    const QByteArray bytes = ReadBytes(path);
    twMemoryStream stream(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return skin.LoadFromStream(stream);
}

// Every field set to something no default would give, Param3 and Param4 included.
// Every key of an object of info --json and verify --json, sorted.
QStringList InfoJsonKeys()
{
    // One list for files that are good, refused or unreadable: a key added to the JSON, or left
    // out of it in just one of these cases, shows as a difference from this list.
    QStringList keys{"format",      "file",         "fileNameEscaped",  "status",
                     "errorCode",   "error",        "result",           "fileSize",
                     "signature",   "programId",    "param1",           "param2",
                     "width",       "height",       "param3",           "param4",
                     "transparentColor", "transparentColorText", "skinName", "skinVersion",
                     "authorName",  "authorEmail",  "icqNumber",        "comments",
                     "storedChecksum", "computedChecksum"};
    // QJsonObject::keys() gives its keys in sorted order, so the list must be sorted to be
    // compared with it.
    keys.sort();
    return keys;
}

// The record behind good.tws and most expected results. Tests change a field of a second filled
// record and compare, so every field needs a value that can be told from a default or from a
// neighbouring field.
void FillSample(twJDSkin& skin)
{
    // Five characters, the terminating zero included; the comparisons look at the first four.
    std::copy_n("twPK", 5, skin.Signature);
    skin.ProgramId = 2;
    skin.Param1 = 7;
    skin.Param2 = 8;
    skin.Width = 308;
    skin.Height = 90;
    skin.Param3 = 0x1234;
    skin.Param4 = -5;
    skin.TransparentColor = 0x00ABCDEF;
    skin.SkinName = u"Sample";
    skin.SkinVersion = u"2.1";
    skin.AuthorName = u"Åsa";
    skin.AuthorEmail = u"asa@example.org";
    skin.ICQNumber = u"123456";
    skin.Comments = u"first\r\nsecond";
    skin.Picture->SetSize(308, 90);
    // x needs 9 bits and y stands above it, so no two pixels are alike and a shifted or swapped
    // row shows. At x = 300, y = 2 the parts are 0x12C, 0x400 and 0x12E0000, together 0x12E052C,
    // and the mask leaves 0x2E052C. The mask also keeps the top byte zero.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 308; ++x)
            skin.Picture->SetPixel(x, y, static_cast<COLORREF>(x | y << 9 | (x ^ y) << 16) & 0xFFFFFF);
}

// Made afresh on each call, with the same bytes each time, so tests use it both to write a file
// and, later, to check that the file is still untouched.
QByteArray SampleBytes()
{
    twJDSkin skin;
    FillSample(skin);
    return SaveSkin(skin);
}

// Compares field by field, so that a failure names the field that differs; the texts go through
// QString to be readable in the message. The checksum is not compared, as it follows from the
// rest. A failure returns from this helper only, so it is best called last.
void ExpectSameFields(const twJDSkin& actual, const twJDSkin& expected)
{
    QCOMPARE(QByteArray(actual.Signature, 4), QByteArray(expected.Signature, 4));
    QCOMPARE(actual.ProgramId, expected.ProgramId);
    QCOMPARE(actual.Param1, expected.Param1);
    QCOMPARE(actual.Param2, expected.Param2);
    QCOMPARE(actual.Width, expected.Width);
    QCOMPARE(actual.Height, expected.Height);
    QCOMPARE(actual.Param3, expected.Param3);
    QCOMPARE(actual.Param4, expected.Param4);
    QCOMPARE(actual.TransparentColor, expected.TransparentColor);
    QCOMPARE(QStringFromSkinText(actual.SkinName), QStringFromSkinText(expected.SkinName));
    QCOMPARE(QStringFromSkinText(actual.SkinVersion), QStringFromSkinText(expected.SkinVersion));
    QCOMPARE(QStringFromSkinText(actual.AuthorName), QStringFromSkinText(expected.AuthorName));
    QCOMPARE(QStringFromSkinText(actual.AuthorEmail), QStringFromSkinText(expected.AuthorEmail));
    QCOMPARE(QStringFromSkinText(actual.ICQNumber), QStringFromSkinText(expected.ICQNumber));
    QCOMPARE(QStringFromSkinText(actual.Comments), QStringFromSkinText(expected.Comments));
    QVERIFY(*actual.Picture == *expected.Picture);
}

// A picture whose every pixel differs from its neighbours, so that an offset shows.
QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The masks wrap into a byte: at x = 300, y = 10 red is 44, green 10 and blue (2100 + 30) &
    // 0xFF = 82. Cutting from the wrong corner or swapping colours gives another picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF));
    return image;
}

// The picture the editor's save makes from `image`: its top-left 308 × 90, white beyond.
twSkinPicture ExpectedPicture(const QImage& image)
{
    twSkinPicture picture;
    picture.SetSize(308, 90);
    // Worked out apart from the tool's own code. For the 10 x 5 picture 50 pixels come from the
    // image and the other 27,670 of 27,720 are white; for 400 x 200 every pixel comes from the
    // image.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 308; ++x)
            picture.SetPixel(x, y,
                             x < image.width() && y < image.height() ? ColorRefFromRgb(image.pixel(x, y))
                                                                     : WhiteColor);
    return picture;
}

// Names of the broken files that `Fixtures` writes, with what the reader says of them.
struct BrokenFile
{
    const char* name;
    // The whole file, length prefix included, ready to be written as it stands.
    QByteArray bytes;
};

// The order is part of the contract: tests take mismatch.tws as the first and nofit.tws as the
// second by position, so new entries belong at the end.
QList<BrokenFile> BrokenFiles()
{
    // A whole, well-formed sample with a single bit changed. All lengths and counts still agree,
    // so the reader can take every field apart and only the checksum tells that something is
    // wrong.
    QByteArray mismatch = SampleBytes();
    mismatch[44] = static_cast<char>(mismatch[44] ^ 0x01);  // a unit of the name, covered by the checksum
    QByteArray noFit(4 + 40, '\0');
    // The prefix says 40 and exactly 40 bytes follow, so the file is not too short. The fault
    // shows only inside the content, where the first text count is followed by nothing although
    // more fields are due.
    noFit[0] = 40;  // the fixed part and one text count, then nothing
    noFit.replace(4, 4, "twPK");
    QByteArray shortContent = SampleBytes();
    // The prefix stays as it was and so promises ten bytes more than the file has.
    shortContent.chop(10);
    // tiny.tws has two bytes where the length prefix needs four, zero.tws has none. huge.tws has a
    // complete prefix whose value is one above 16,777,216, so it is refused without needing any
    // content after it.
    return {
        {"mismatch.tws", mismatch},
        {"nofit.tws", noFit},
        {"short.tws", shortContent},
        {"tiny.tws", QByteArray("\x01\x02", 2)},
        {"huge.tws", QByteArray("\x01\x00\x00\x01", 4)},  // N = 16,777,217
        {"zero.tws", QByteArray()},
        {"text.tws", QByteArray("Peltwright skins end in .tws\n")},
    };
}

// What verify says of mismatch.tws: the checksum the file stores and the one its bytes give.
QByteArray MismatchVerdict()
{
    const QByteArray bytes = BrokenFiles().first().bytes;
    twMemoryStream stream(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    twJDSkin skin;
    // The text returned here matches no line of the tool, so a fixture that is no longer refused
    // for its checksum fails the comparison and shows the reason in its message.
    if (skin.LoadFromStream(stream) != SkinCorrupt)
        return "(mismatch.tws is not refused for its checksum)";
    // The checksum is a signed number; the cast makes a negative one print as its 32 bits. -1
    // gives 0xFFFFFFFF and 255 gives 0x000000FF, eight digits in either case.
    const auto hex = [](std::int32_t value) {
        return "0x" + QByteArray::number(static_cast<std::uint32_t>(value), 16).toUpper().rightJustified(8, '0');
    };
    return "checksum mismatch (stored " + hex(skin.Checksum) + ", computed " + hex(skin.LastComputedChecksum()) +
           ")";
}

// Writes `bytes` as the file `name` (bytes, '/' between folders) under `root`, making the
// folders on the way.
void PutFile(const QString& root, const QByteArray& name, const QByteArray& bytes)
{
    // Works on the bytes of the name with system calls, because Qt's file classes would alter a
    // name that is not UTF-8.
    const QByteArray path = QFile::encodeName(root) + '/' + name;
    // Starts at 1 to pass over the leading slash, then makes each part of the path in turn. For
    // /tmp/a and sub/x.tws these are /tmp, /tmp/a and /tmp/a/sub. A folder that is there already
    // is fine.
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1))
        QVERIFY2(::mkdir(path.left(slash).constData(), 0755) == 0 || errno == EEXIST, path.left(slash).constData());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    // One write for the whole content; a short write fails the comparison. As with WriteBytes, a
    // failure here does not stop the calling test by itself.
    QCOMPARE(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), ssize_t(bytes.size()));
    QCOMPARE(::close(fd), 0);
}

// Tells a replaced file from one written in place: a rename brings a new inode, a write in place
// keeps the old one. A file that cannot be looked at gives 0.
ino_t Inode(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Started as the user nobody.
void AsNobody()
{
    // The order matters: groups and group first, the user last, since after setuid the process no
    // longer has the right to change the others. The exit code 126 is none of the tool's, so a
    // failure here is not taken for a result of the tool. _exit skips the cleanup that belongs to
    // the test process.
    if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
        ::_exit(126);
}

// The sample skin at `path`, with a second name beside it, so that saves write it in place.
void LinkedSample(const QString& path)
{
    WriteBytes(path, SampleBytes());
    const QString other = QFileInfo(path).dir().filePath("other.tws");
    // Replacing the file by rename would leave the second name with the old content, so a file
    // with two names is written in place. That is the kind of save that needs a journal entry.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
}

// A save in place of `path` with `skin`, ended by a kill halfway through the file.
QString KilledSave(const QString& path, twJDSkin& skin)
{
    // The save runs in a child process, so the fault that ends it leaves the test alive. A save
    // cut short comes back as the text InChild gives for the child's status, which the callers
    // compare with the status they expect.
    return InChild([&] {
        // After whole pages, as a kill ends a write.
        SetFileFaults(ExitBefore("pwrite", 1, QFileInfo(path).size() / 2 / 4096 * 4096));
        // Reached only if the fault did not strike. The text then differs from the expected one
        // and carries the result of the save, so the test fails with a reason.
        const TFileResult result = SaveSkinFile(skin, path);
        return QStringLiteral("not ended: ") + ReasonText(result);
    });
}

// Changes a test makes to the sample record to get the record it expects.
using Edit = std::function<void(twJDSkin&)>;

}  // namespace

// QTest passes table values through QVariant, so types of one's own need this before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(std::u16string)
Q_DECLARE_METATYPE(Edit)

class TestSkinTool : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and filled once. Tests that write here use file names of
    // their own and leave good.tws and the broken files as they are; tests that need to count or
    // damage files make a folder for themselves.
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // The folder holds good.tws, the broken files, a directory, a named pipe and two pictures.
    void WriteFixtures()
    {
        // The broken files keep the names given in BrokenFiles, and the tables below refer to them
        // by these names.
        WriteBytes(Path("good.tws"), SampleBytes());
        for (const BrokenFile& file : BrokenFiles())
            WriteBytes(Path(file.name), file.bytes);
        QVERIFY(QDir(dir_.path()).mkpath("folder.tws"));
        // A pipe nobody writes to would make a plain open for reading wait for ever, so it shows
        // whether the tool looks at the kind of file before it opens it.
        QCOMPARE(mkfifo(QFile::encodeName(Path("pipe.tws")).constData(), 0600), 0);
        // One picture smaller than 308 x 90 and one larger, in two formats, so that padding and
        // cutting are both met.
        QVERIFY(Pattern(10, 5).save(Path("small.bmp"), "BMP"));
        QVERIFY(Pattern(400, 200).save(Path("large.png"), "PNG"));
        WriteBytes(Path("notimage.bmp"), "BM but nothing else");
    }

private slots:
    void initTestCase()
    {
        // The environment is changed before any tool is started, because Start copies it. The
        // children of KilledSave inherit it too, so the entry they leave lies in the same journal
        // that the tool then reads.
        QVERIFY(dir_.isValid());
        QVERIFY2(QFile::exists(Tool), qPrintable(Tool));
        // The tool, started from here, keeps its journal here, never in the user's state folder.
        qputenv("HOME", QFile::encodeName(Path("home")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(Path("state")));
        WriteFixtures();
    }

    // A save in place that a kill cut short waits in the journal: commands that only read
    // say so and change nothing; `journal` lists it and writes it out; a command that
    // writes the file finishes it first. One whose file was replaced since is set aside,
    // listed with its reason, written out and discarded on request.
    void journalOfInterruptedSaves()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("skin.tws");
        LinkedSample(path);
        // Messages about entries name the file by its canonical path, while messages about an
        // argument name it as it was typed. The temporary folder may itself lie behind a link, so
        // the canonical form is asked for and not put together.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The tool's folder below XDG_STATE_HOME, which initTestCase points to the shared test
        // folder. Entries left behind here would be seen by later tests, so each test clears its
        // own.
        const QString journal = Path("state/peltwright/journal");
        twJDSkin skin;
        FillSample(skin);
        skin.SkinName = u"Finished by set";
        // The complete content the interrupted save was meant to write. The journal must be able
        // to give exactly these bytes back.
        const QByteArray expected = SaveSkin(skin);
        // A wait status holds the exit code in its second byte, hence the shift by 8. Any other
        // end of the child gives another text and fails the comparison.
        const QString killed = QStringLiteral("(child failed with status %1)").arg(ExitedByFault << 8);
        // A snapshot of names and contents. QDir lists by name, so equal folders give equal bytes.
        // A folder inside counts by its name alone, since ReadBytes gives nothing for it.
        const auto journalBytes = [&] {
            QByteArray all;
            for (const QFileInfo& entry : QDir(journal).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
                all += entry.fileName().toUtf8() + ':' + ReadBytes(entry.filePath()) + ';';
            return all;
        };

        QCOMPARE(KilledSave(path, skin), killed);
        const QByteArray broken = ReadBytes(path);
        // The file must be neither the old nor the new content, otherwise the kill did not leave a
        // half-written file and the rest of the test would show nothing.
        QVERIFY(broken != expected && broken != SampleBytes());
        const QStringList entries = QDir(journal).entryList({"*.entry"}, QDir::Files);
        QCOMPARE(entries.size(), 1);
        const QByteArray before = journalBytes();
        // The note uses the name as typed on the command line and comes before anything else the
        // command has to say.
        const QByteArray waits = "peltwright-skin: skin.tws: an interrupted save of this file waits in the journal; "
                                 "the editor or \"peltwright-skin journal --finish\" finishes it\n";
        const QList<QStringList> readers = {{"info", "skin.tws"},
                                            {"verify", "skin.tws"},
                                            {"export", "skin.tws", "out.png"},
                                            {"thumbnail", "skin.tws", "thumb.png"}};
        // The half-written file may be refused by these commands, so only the start of the error
        // output is checked and the exit code is left open. After each command both the file and
        // the journal must be byte for byte as before.
        for (const QStringList& reader : readers) {
            const Outcome outcome = Run(reader, folder.path());
            QVERIFY2(outcome.err.startsWith(waits), outcome.err.constData());
            QCOMPARE(ReadBytes(path), broken);
            QCOMPARE(journalBytes(), before);
        }

        // A save that waits is something for the user to do: the listing fails.
        Outcome listed = Run({"journal"}, folder.path());
        QCOMPARE(listed.exitCode, 1);
        // The entry's name stands on a line of its own with its details below it. The time after
        // "saved:" changes from run to run, so the text is checked in two parts around it.
        QVERIFY2(listed.out.contains(entries[0].toUtf8() + "\n  file: " + canonical.toUtf8() + "\n  saved: ") &&
                     listed.out.contains("\n  waits to be finished\n"),
                 listed.out.constData());
        // Exporting copies the new content out of the entry and leaves the entry where it is,
        // which the snapshot two lines on confirms.
        QCOMPARE(Run({"journal", "--export", entries[0], "back.tws"}, folder.path()).exitCode, 0);
        QCOMPARE(ReadBytes(folder.filePath("back.tws")), expected);
        QCOMPARE(journalBytes(), before);

        // The waiting save must be finished before the record is read. Were the order the other
        // way round, set would start from a broken file, or the name given by the interrupted save
        // would be lost.
        Outcome outcome = Run({"set", "skin.tws", "--author", "Colleague"}, folder.path());
        QCOMPARE(outcome.err, QByteArray("peltwright-skin: " + canonical.toUtf8() + ": an interrupted save was finished\n"));
        QCOMPARE(outcome.exitCode, 0);
        // Expected is the finished save with the new author on top of it: both the name "Finished
        // by set" and the author "Colleague".
        skin.AuthorName = u"Colleague";
        QCOMPARE(ReadBytes(path), SaveSkin(skin));
        // A finished save leaves no entry, so the next command has nothing to report.
        QCOMPARE(QDir(journal).entryList({"*.entry"}, QDir::Files), QStringList());

        // Killed again; then another program puts a file of its own in its place.
        QCOMPARE(KilledSave(path, skin), killed);
        const QByteArray replacement = SampleBytes();
        WriteBytes(folder.filePath("new.tws"), replacement);
        // The rename puts another inode under the name. The waiting entry describes the old file,
        // and writing its content into the new one would destroy what the other program put there.
        QVERIFY(::rename(QFile::encodeName(folder.filePath("new.tws")).constData(), QFile::encodeName(path).constData()) == 0);
        outcome = Run({"journal", "--finish"}, folder.path());
        const QByteArray start = canonical.toUtf8() + ": an interrupted save was set aside in " +
                                 QFile::encodeName(journal + "/set-aside/");
        // The name of the entry is not known beforehand, so the line is checked by its start, its
        // end and the number of line feeds, which also proves that it is the only one.
        QVERIFY2(outcome.out.startsWith(start) && outcome.out.endsWith(".entry: the file was replaced since\n") &&
                     outcome.out.count('\n') == 1,
                 outcome.out.constData());
        // Set aside is not finished.
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(ReadBytes(path), replacement);
        // An entry that was set aside is not tried again, so a second --finish has nothing to say.
        QCOMPARE(Run({"journal", "--finish"}, folder.path()).out, QByteArray());
        const QStringList aside = QDir(journal + "/set-aside").entryList({"*.entry"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // Entries set aside are listed, exported and discarded under a name that includes their
        // subfolder.
        const QString name = "set-aside/" + aside[0];
        listed = Run({"journal"}, folder.path());
        QVERIFY2(listed.out.contains(name.toUtf8() + "\n  file: " + canonical.toUtf8()) &&
                     listed.out.contains("\n  set aside: the file was replaced since\n"),
                 listed.out.constData());
        QCOMPARE(Run({"journal", "--export", name, "aside.tws"}, folder.path()).exitCode, 0);
        // Setting an entry aside keeps its content whole, so the user can still get back what the
        // interrupted save held.
        QCOMPARE(ReadBytes(folder.filePath("aside.tws")), SaveSkin(skin));
        QCOMPARE(Run({"journal", "--discard", name}, folder.path()).exitCode, 0);
        QVERIFY(Run({"journal"}, folder.path()).out.endsWith("\nNo interrupted saves.\n"));
        outcome = Run({"journal", "--discard", name}, folder.path());
        QCOMPARE(outcome.exitCode, 1);
        // Discarding the same name twice fails the second time with the system's reason; the
        // command does not pretend to have removed something.
        QCOMPARE(outcome.err, "peltwright-skin: " + name.toUtf8() + ": no such file\n");
        // Only names of entries: nothing outside the journal.
        QCOMPARE(Run({"journal", "--discard", "../../../skin.tws"}, folder.path()).exitCode, 1);
        // A name that steps out of a folder with ".." is refused for --export as it is for
        // --discard, even when it starts with the permitted subfolder.
        QCOMPARE(Run({"journal", "--export", "set-aside/../x.entry", "x.tws"}, folder.path()).exitCode, 1);
        // Neither --finish nor the two refused names touched the file that replaced the skin.
        QCOMPARE(ReadBytes(path), replacement);
    }

    // What the journal could not do is said, and fails the command: a save that cannot be
    // finished, a journal other users may write; a damaged entry is written out only when
    // asked, and said to be unchecked; create finishes its file's waiting save first.
    void journalSaysWhatItCouldNotDo()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("skin.tws");
        LinkedSample(path);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const QString journal = Path("state/peltwright/journal");
        twJDSkin skin;
        FillSample(skin);
        skin.SkinName = u"Waiting";
        const QString killed = QStringLiteral("(child failed with status %1)").arg(ExitedByFault << 8);

        QCOMPARE(KilledSave(path, skin), killed);
        // create does not need the old content, yet it finishes the waiting save first. Otherwise
        // the entry would stay behind and a later --finish could act on a file that was made anew
        // since.
        Outcome outcome = Run({"create", "skin.tws", "--name", "Made anew"}, folder.path());
        QCOMPARE(outcome.err, "peltwright-skin: " + canonical.toUtf8() + ": an interrupted save was finished\n");
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(QDir(journal).entryList({"*.entry"}, QDir::Files), QStringList());

        // Its name now loops: the file cannot be looked at, and the save waits.
        QCOMPARE(KilledSave(path, skin), killed);
        QCOMPARE(::unlink(QFile::encodeName(path).constData()), 0);
        // A link that points to itself makes every lookup end with "too many symbolic links". The
        // tool cannot tell whether the file was replaced, so the entry keeps waiting and is
        // neither finished nor set aside.
        QCOMPARE(::symlink("skin.tws", QFile::encodeName(path).constData()), 0);
        outcome = Run({"journal", "--finish"}, folder.path());
        QCOMPARE(outcome.out, canonical.toUtf8() + ": an interrupted save could not be finished: too many symbolic "
                                                   "links\n");
        QCOMPARE(outcome.exitCode, 1);
        const QStringList entries = QDir(journal).entryList({"*.entry"}, QDir::Files);
        QCOMPARE(entries.size(), 1);

        // A bit of its new content flipped.
        const QString entryPath = journal + "/" + entries[0];
        QByteArray entry = ReadBytes(entryPath);
        // A single bit near the end, in the content the entry carries. The entry keeps its length,
        // so the damage shows only when its bytes are checked.
        entry[entry.size() - 10] = static_cast<char>(entry[entry.size() - 10] ^ 1);
        WriteBytes(entryPath, entry);
        QVERIFY(Run({"journal"}, folder.path())
                    .out.contains("(damaged or incomplete: --export --force writes what it holds, unchecked)"));
        // Without --force a damaged entry gives an error and no output file at all, so nobody
        // mistakes a doubtful copy for a good one.
        outcome = Run({"journal", "--export", entries[0], "copy.tws"}, folder.path());
        QCOMPARE(outcome.err, "peltwright-skin: " + entries[0].toUtf8() +
                                  ": the journal entry is damaged or incomplete; --force writes what it holds, "
                                  "unchecked\n");
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY(!QFile::exists(folder.filePath("copy.tws")));
        outcome = Run({"journal", "--export", entries[0], "copy.tws", "--force"}, folder.path());
        QCOMPARE(outcome.exitCode, 0);
        // Both numbers in the message are the same here, as a bit was flipped and nothing was cut
        // off. A shortened entry would be one where they differ.
        const QByteArray size = QByteArray::number(SaveSkin(skin).size());
        QCOMPARE(outcome.err, "peltwright-skin: copy.tws: written unchecked: " + size + " bytes of the " + size +
                                  " its entry gives; the content may be damaged\n");
        // Only the size is compared: the copy carries the flipped bit and so cannot equal the
        // saved skin.
        QCOMPARE(ReadBytes(folder.filePath("copy.tws")).size(), SaveSkin(skin).size());
        // --force belongs to --export, and alone it is a usage error.
        QCOMPARE(Run({"journal", "--force"}, folder.path()).exitCode, 2);

        // Nothing of a journal other users may write is used.
        QCOMPARE(::chmod(QFile::encodeName(journal).constData(), 0777), 0);
        // Restores the mode even if a comparison below returns early. The journal folder is
        // shared, and later tests could not use one that stays open to other users.
        const auto closed = qScopeGuard([&] { ::chmod(QFile::encodeName(journal).constData(), 0700); });
        // Listing, finishing, discarding and exporting are all refused alike, before any entry is
        // looked at.
        for (const QStringList& command : QList<QStringList>{{"journal"},
                                                              {"journal", "--finish"},
                                                              {"journal", "--discard", entries[0]},
                                                              {"journal", "--export", entries[0], "again.tws"}}) {
            outcome = Run(command, folder.path());
            QCOMPARE(outcome.err, "peltwright-skin: " + QFile::encodeName(journal) +
                                      ": other users may write it, so nothing in it is used\n");
            // A journal that cannot be used is one that could not be read.
            QCOMPARE(outcome.exitCode, 3);
        }
        // The refused --discard and --finish changed nothing.
        QCOMPARE(ReadBytes(entryPath), entry);
        QCOMPARE(::chmod(QFile::encodeName(journal).constData(), 0700), 0);
        // With the mode back at 0700 the same entry can be discarded, which also leaves the
        // journal empty for the tests that follow.
        QCOMPARE(Run({"journal", "--discard", entries[0]}, folder.path()).exitCode, 0);
    }

    // A journal folder that cannot be read is not an empty one: `journal` fails and says why.
    // Made and read as the user nobody when run as root, who reads every folder.
    void journalThatCannotBeRead()
    {
        const TNobodysFolder place;
        QVERIFY2(place.isValid(), qPrintable(place.path()));
        const bool root = ::geteuid() == 0;
        Start start;
        // The build may lie in a folder that the user nobody cannot enter, so a copy of the tool
        // in a reachable place is started.
        start.program = place.CopyProgram(Tool);
        QVERIFY(!start.program.isEmpty());
        // Given to the user the tool will run as, with access for nobody else, as a state folder
        // usually is.
        const QString state = place.NewFolder("state", root ? NobodyId : ::geteuid(), 0700);
        QVERIFY(!state.isEmpty());
        start.environment.insert("XDG_STATE_HOME", state);
        // The paths are put together as bytes in the parent, so that the code in the child needs
        // nothing beyond its system calls.
        const QByteArray made = QFile::encodeName(state + "/peltwright");
        const QByteArray journal = made + "/journal";
        // Drops to nobody first and makes the folders afterwards, so that they belong to the user
        // who will try to read them. Mode 0300 allows entering and writing but not listing, so
        // opening the folder for its names fails. Exit code 125 keeps a failed mkdir apart from
        // the 126 of AsNobody.
        start.inChild = [root, made, journal] {
            if (root)
                AsNobody();
            if (::mkdir(made.constData(), 0700) != 0 || ::mkdir(journal.constData(), 0300) != 0)
                ::_exit(125);
        };
        const Outcome outcome = Run({"journal"}, place.path(), start);
        // An empty journal would give exit code 0 and a cheerful line; this one must be told apart
        // from it with the path, the reason and the code for something unreadable.
        QCOMPARE(outcome.err, "peltwright-skin: " + journal + ": permission denied\n");
        QCOMPARE(outcome.exitCode, 3);
    }

    // A file that must be written in place, and no journal entry can be kept: set refuses
    // and says why and where, unless told to go on without it.
    void noJournalNoWriteInPlace()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("skin.tws");
        WriteBytes(path, SampleBytes());
        // The second name forces a write in place, the case for which the journal entry is
        // required.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath("other.tws")).constData()), 0);
        // A file where the state folder would be.
        WriteBytes(folder.filePath("state"), "x");
        Start start;
        // Every path below this variable now runs through a plain file, so no folder for the
        // journal can be made. The change holds for the runs that use this Start.
        start.environment.insert("XDG_STATE_HOME", folder.filePath("state"));

        Outcome outcome = Run({"set", "skin.tws", "--author", "Nobody"}, folder.path(), start);
        QCOMPARE(outcome.exitCode, 1);
        // The whole message is compared, as it has to tell the user four things: which file, where
        // the entry should have gone, why that failed, and which option goes on without it.
        QCOMPARE(outcome.err, "peltwright-skin: skin.tws: it would be written in place, and its journal entry cannot "
                              "be written in " +
                                  QFile::encodeName(folder.filePath("state/peltwright/journal")) +
                                  ": a part of the path is not a folder; nothing was written (--no-journal "
                                  "writes it without protection against a crash)\n");
        // The refusal comes before the first byte is written, so the old skin is still complete.
        QCOMPARE(ReadBytes(path), SampleBytes());

        // The same command and the same unusable state folder; the option alone makes the
        // difference.
        outcome = Run({"set", "skin.tws", "--author", "Nobody", "--no-journal"}, folder.path(), start);
        QCOMPARE(outcome.exitCode, 0);
        twJDSkin skin;
        FillSample(skin);
        // Built from the sample and not from the file, so that a change to any other field would
        // show in the comparison.
        skin.AuthorName = u"Nobody";
        QCOMPARE(ReadBytes(path), SaveSkin(skin));
    }

    // Two sets of one hard-linked file at once, one growing it and one cutting it short:
    // the second waits for the first, or says the file is in use; never two successes and a
    // broken file.
    void twoSetsAtOnce()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("skin.tws");
        WriteBytes(path, SampleBytes());
        // The two commands name the same file by different names. Waiting for one another
        // therefore has to work by the file itself, as a lock tied to the name would let both in.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath("other.tws")).constData()), 0);
        // One comment text is 2,000,000 characters long and the other 10, so the file grows by far
        // in one save and shrinks in the other. Writes that mix would leave a long tail or a cut
        // content.
        WriteBytes(folder.filePath("long.txt"), QByteArray(2000000, 'l'));
        WriteBytes(folder.filePath("short.txt"), QByteArray(10, 's'));
        // How the two processes meet depends on timing, so the race is repeated. The file is not
        // reset between rounds: each one starts from what the round before left.
        for (int round = 0; round < 8; ++round) {
            QProcess sets[2];
            const QStringList arguments[2] = {{"set", "skin.tws", "--name", "long", "--comments-file", "long.txt"},
                                              {"set", "other.tws", "--name", "short", "--comments-file", "short.txt"}};
            // Both are started before either is waited for, otherwise they would run one after the
            // other.
            for (int i = 0; i < 2; ++i) {
                sets[i].setWorkingDirectory(folder.path());
                sets[i].start(Tool, arguments[i]);
            }
            for (QProcess& set : sets) {
                QVERIFY(set.waitForFinished(60000));
                const QByteArray err = set.readAllStandardError();
                // Exit code 1 is accepted only with the message that the file is in use; any other
                // failure is a failure of the test.
                QVERIFY2(set.exitCode() == 0 || (set.exitCode() == 1 && err.contains(": in use by another program")),
                         err.constData());
            }
            // Loading checks the checksum over the whole content, so a mixture of the two saves
            // does not get past this line. The name then tells whose save came last.
            twJDSkin skin;
            QCOMPARE(LoadSkin(path, skin), SkinOk);
            const QString name = QStringFromSkinText(skin.SkinName);
            QVERIFY2(name == "long" || name == "short", qPrintable(QStringLiteral("round %1: %2").arg(round).arg(name)));
        }
    }

    // Two sets of one file at once, each changing another field, by rename and in place:
    // the second waits for the first and changes what it wrote, or fails saying why; never
    // both successes with one change lost.
    void twoSetsKeepBothChanges_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("replaced by rename") << false;
        QTest::newRow("written in place") << true;
    }
    void twoSetsKeepBothChanges()
    {
        QFETCH(bool, inPlace);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("skin.tws");
        for (int round = 0; round < 10; ++round) {
            WriteBytes(path, SampleBytes());
            // A link of the round before is removed first: link() fails if the name exists, and
            // the rows without a link need a file with a single name.
            QFile::remove(folder.filePath("link.tws"));
            if (inPlace)
                QCOMPARE(::link(QFile::encodeName(path).constData(),
                                QFile::encodeName(folder.filePath("link.tws")).constData()),
                         0);
            // The values carry the number of the round, so a value left from an earlier round
            // cannot be taken for a change made in this one.
            const QString name = QStringLiteral("name %1").arg(round);
            const QString author = QStringLiteral("author %1").arg(round);
            QProcess sets[2];
            const QStringList arguments[2] = {{"set", "skin.tws", "--name", name},
                                              {"set", "skin.tws", "--author", author}};
            for (int i = 0; i < 2; ++i) {
                sets[i].setWorkingDirectory(folder.path());
                sets[i].start(Tool, arguments[i]);
            }
            // Counts how the two runs ended. The check that both changes are there makes sense
            // only if both reported success.
            bool both = true;
            for (QProcess& set : sets) {
                QVERIFY(set.waitForFinished(60000));
                const QByteArray err = set.readAllStandardError();
                // Two refusals are allowed: the file was in use, or it was changed by the other
                // run after this one had read it. In either case the user learns that the change
                // was not made.
                QVERIFY2(set.exitCode() == 0 || (set.exitCode() == 1 && (err.contains(": in use by another program") ||
                                                                         err.contains("since it was read"))),
                         err.constData());
                both = both && set.exitCode() == 0;
            }
            twJDSkin skin;
            QCOMPARE(LoadSkin(path, skin), SkinOk);
            // If set read the record before it waited, the second save would bring back the old
            // value of the other field, and one of these two comparisons would fail. If one run
            // was refused, no claim is made about its field.
            if (both) {
                QCOMPARE(QStringFromSkinText(skin.SkinName), name);
                QCOMPARE(QStringFromSkinText(skin.AuthorName), author);
            }
        }
    }

    // Names that are not UTF-8 reach the system byte for byte: two such names stay two
    // files, and every command shows the name with \xNN escapes.
    void namesThatAreNotText_data()
    {
        // These arguments go through RunWithBytes, so each is a list of bytes and not of strings.
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");  // a part of the standard output
        QTest::addColumn<QByteArray>("err");  // a part of the standard error
        QTest::addColumn<QByteArray>("made");  // a file the command makes
        using L = QList<QByteArray>;
        // The set row has no output to check; it shows that writing one of the two files leaves
        // the other alone, which the test compares at its end.
        QTest::newRow("set") << L{"set", "x\xff.tws", "--author", "ff"} << 0 << QByteArray() << QByteArray()
                             << QByteArray();
        QTest::newRow("info") << L{"info", "x\xff.tws"} << 0 << QByteArray("x\\xff.tws\n") << QByteArray()
                              << QByteArray();
        // Inside JSON the backslash of the escape is itself escaped, so the output holds two
        // backslashes before xff. fileNameEscaped tells a script that the name is shown in this
        // form and is not the name on disk.
        QTest::newRow("info --json") << L{"info", "--json", "x\xff.tws"} << 0
                                     << QByteArray("\"file\":\"x\\\\xff.tws\",\"fileNameEscaped\":true,") << QByteArray()
                                     << QByteArray();
        // Error messages show the name with the same escapes as the normal output does.
        QTest::newRow("info, missing") << L{"info", "y\xff.tws"} << 3 << QByteArray()
                                       << QByteArray("y\\xff.tws: cannot open: no such file") << QByteArray();
        QTest::newRow("verify") << L{"verify", "x\xff.tws", "x\xfe.tws"} << 0
                                << QByteArray("x\\xff.tws: OK\nx\\xfe.tws: OK\n") << QByteArray() << QByteArray();
        QTest::newRow("export") << L{"export", "x\xff.tws", "p\xff.png"} << 0 << QByteArray() << QByteArray()
                                << QByteArray("p\xff.png");
        QTest::newRow("thumbnail") << L{"thumbnail", "x\xfe.tws", "t\xfe.png"} << 0 << QByteArray()
                                   << QByteArray() << QByteArray("t\xfe.png");
    }
    void namesThatAreNotText()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, made);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The two names differ in one byte that is invalid in UTF-8. A conversion to text would
        // turn both bytes into the same replacement character and so make one file of them.
        for (const char* name : {"x\xff.tws", "x\xfe.tws"}) {
            const Outcome created = RunWithBytes({"create", name, "--name", "Named"}, folder.path());
            QCOMPARE(created.exitCode, 0);
        }
        // These three bytes are the replacement character in UTF-8. A file of this name would mean
        // that the name went through text on its way to the system.
        QVERIFY(!Exists(folder.path(), "x\xef\xbf\xbd.tws"));
        // Reads through the library's function for byte names, since QFile would not find a file
        // of such a name.
        const auto rawBytes = [&](const QByteArray& name) {
            std::string bytes;
            twReadWholeFile((QFile::encodeName(folder.path()) + '/' + name).toStdString(), 1 << 20, bytes);
            return QByteArray::fromStdString(bytes);
        };
        // Taken before the command runs and compared after it: whatever the row does to x\xff.tws
        // or writes elsewhere, this neighbour must keep its bytes.
        const QByteArray other = rawBytes("x\xfe.tws");
        QVERIFY(!other.isEmpty());

        const Outcome outcome = RunWithBytes(arguments, folder.path());
        QVERIFY2(outcome.exitCode == exitCode, outcome.err.constData());
        QVERIFY2(outcome.out.contains(out), outcome.out.constData());
        QVERIFY2(outcome.err.contains(err), outcome.err.constData());
        // Empty in the rows whose command makes no new file.
        if (!made.isEmpty())
            QVERIFY(Exists(folder.path(), made));
        QCOMPARE(rawBytes("x\xfe.tws"), other);
    }

    // A set that replaces the file keeps its mode, group, ACL and attributes, as root and
    // as nobody (a file of theirs in a folder they may write). Both run a copy of the tool,
    // each with a home of its own, in a folder that nobody may enter wherever the build is.
    void setKeepsWhatTheFileIs_data()
    {
        QTest::addColumn<bool>("asNobody");
        QTest::newRow("root") << false;
        QTest::newRow("nobody") << true;
    }

    void setKeepsWhatTheFileIs()
    {
        QFETCH(bool, asNobody);
        // Changing a file's owner needs the superuser, so for other users the test is skipped and
        // does not fail.
        if (::geteuid() != 0)
            QSKIP("only the superuser gives files to nobody and to group users: run the tests as CI does");
        const TNobodysFolder place;
        QVERIFY2(place.isValid(), qPrintable(place.path()));
        Start start;
        start.program = place.CopyProgram(Tool);
        QVERIFY(!start.program.isEmpty());
        const uid_t user = asNobody ? NobodyId : 0;
        const QString home = place.NewFolder("home", user, 0700);
        const QString state = place.NewFolder("state", user, 0700);
        // Open to everybody, since replacing a file by rename needs the right to make files in its
        // folder and not only to write the file.
        const QString folder = place.NewFolder("skins", 0, 0777);
        QVERIFY(!home.isEmpty() && !state.isEmpty() && !folder.isEmpty());
        start.environment.insert("HOME", home);
        start.environment.insert("XDG_STATE_HOME", state);
        if (asNobody)
            start.inChild = AsNobody;
        const QString path = folder + "/skin.tws";
        const QByteArray local = QFile::encodeName(path);
        WriteBytes(path, SampleBytes());
        // As root the group is 100, which differs from root's own; a new file would get another
        // group by itself, so a lost group shows. The nobody case uses nobody's own group, as
        // AsNobody drops every other one.
        QCOMPARE(::chown(local.constData(), user, asNobody ? NobodyId : 100), 0);
        // Set after the owner, because a change of owner may clear the set-group-ID bit that is
        // part of this mode.
        QCOMPARE(::chmod(local.constData(), 02640), 0);
        // Needs the setfacl program; if it is missing, the result is not 0 and the test stops
        // here.
        QCOMPARE(QProcess::execute("setfacl", {"-m", "u:daemon:rw-", path}), 0);
        // The length is that of the value without a terminating zero: 3 for "red".
        QCOMPARE(::setxattr(local.constData(), "user.xdg.tags", "red", 3, 0), 0);
        QCOMPARE(::setxattr(local.constData(), "user.xdg.origin.url", "https://example.org/a.tws", 25, 0), 0);
        // Taken once everything is in place, so that the comparison after the run covers mode,
        // owner, list and attributes together.
        const QByteArray before = WhatTheFileIs(path);
        const ino_t inode = Inode(path);

        const Outcome outcome = Run({"set", "skin.tws", "--name", "Kept"}, folder, start);

        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(WhatTheFileIs(path), before);
        // A new inode proves that the file was replaced. Had it been written in place, it would
        // have kept everything by itself and the comparison above would say nothing.
        QVERIFY(Inode(path) != inode);
        twJDSkin skin;
        QCOMPARE(LoadSkin(path, skin), SkinOk);
        // The skin has to carry the change as well; a command that did nothing would also keep all
        // that the file is.
        QCOMPARE(QStringFromSkinText(skin.SkinName), QStringLiteral("Kept"));
    }

    // A file of nobody's that nobody may write but not read: its attributes cannot be read
    // either, and create, which would replace it without them, refuses; --no-journal
    // replaces it knowingly, without them.
    void createOverUnreadableAttributes()
    {
        if (::geteuid() != 0)
            QSKIP("only the superuser gives files to nobody: run the tests as CI does");
        const TNobodysFolder place;
        QVERIFY2(place.isValid(), qPrintable(place.path()));
        Start start;
        start.program = place.CopyProgram(Tool);
        QVERIFY(!start.program.isEmpty());
        // nobody gets a home of its own, because the tool keeps its state there when no other
        // folder is named.
        const QString home = place.NewFolder("home", NobodyId, 0700);
        const QString folder = place.NewFolder("skins", 0, 0777);
        QVERIFY(!home.isEmpty() && !folder.isEmpty());
        start.environment.insert("HOME", home);
        // The variable set in initTestCase names a folder inside the test's own, which nobody may
        // be unable to enter; without it HOME decides.
        start.environment.remove("XDG_STATE_HOME");
        start.inChild = AsNobody;
        const QString path = folder + "/skin.tws";
        const QByteArray local = QFile::encodeName(path);
        WriteBytes(path, SampleBytes());
        QCOMPARE(::chown(local.constData(), NobodyId, NobodyId), 0);
        // The owner may write and not read. create needs no old content, so the missing right
        // shows only when the file's attributes are to be carried over.
        QCOMPARE(::chmod(local.constData(), 0200), 0);
        QCOMPARE(::setxattr(local.constData(), "user.xdg.tags", "red", 3, 0), 0);
        const QByteArray before = WhatTheFileIs(path);

        Outcome outcome = Run({"create", "skin.tws", "--name", "New"}, folder, start);
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.err, QByteArray("peltwright-skin: skin.tws: the file has extended attributes this user cannot "
                                         "read, which its new copy would lack; nothing was written (--no-journal "
                                         "writes it without them)\n"));
        // The test runs as root and so can still look at a file with mode 0200 and compare it in
        // full.
        QCOMPARE(WhatTheFileIs(path), before);
        QCOMPARE(ReadBytes(path), SampleBytes());

        outcome = Run({"create", "skin.tws", "--name", "New", "--no-journal"}, folder, start);
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        twJDSkin skin;
        QCOMPARE(LoadSkin(path, skin), SkinOk);
        QCOMPARE(QStringFromSkinText(skin.SkinName), QStringLiteral("New"));
        // The attribute is really gone from the new file. The call is made as root, so the -1 does
        // not come from a missing right.
        QCOMPARE(::getxattr(local.constData(), "user.xdg.tags", nullptr, 0), ssize_t(-1));
    }

    void usage_data()
    {
        // Every row ends in 0 or 2: either help or version was asked for, or the command line is
        // wrong. The message is a part of the text only, so the wording around it may change.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");  // in stdout for exit 0, in stderr otherwise

        // Holds the tool's version, so it has to change together with it.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("peltwright-skin 1.2.0");
        QTest::newRow("--help lists the commands") << QStringList{"--help"} << 0 << QByteArray("thumbnail");
        QTest::newRow("command --help")
            << QStringList{"set", "--help"} << 0 << QByteArray("--version, --skin-version <T>");
        // A row for the help of most commands, each looking for the start of its own description,
        // so that one command's help is not shown for another.
        QTest::newRow("info --help") << QStringList{"info", "--help"} << 0 << QByteArray("Shows every field");
        QTest::newRow("verify --help")
            << QStringList{"verify", "--help"} << 0 << QByteArray("Checks skin files");
        QTest::newRow("export --help, no operands needed")
            << QStringList{"export", "--help"} << 0 << QByteArray("Writes the skin's picture");
        // --program 4 would be a usage error by itself, as a later row shows; with --help on the
        // line the help wins.
        QTest::newRow("create --help before its values are checked")
            << QStringList{"create", "new.tws", "--program", "4", "--help"} << 0
            << QByteArray("Makes a skin file");
        QTest::newRow("thumbnail --help before its size is checked")
            << QStringList{"thumbnail", "-s", "0", "--help"} << 0 << QByteArray("Draws the skin's picture");
        QTest::newRow("no command") << QStringList{} << 2 << QByteArray("no command");
        QTest::newRow("unknown command") << QStringList{"show", "good.tws"} << 2 << QByteArray("show");
        QTest::newRow("unknown option")
            << QStringList{"info", "--bogus", "good.tws"} << 2 << QByteArray("bogus");
        // --version sets the skin's version with set and create and prints the tool's version when
        // no command is given. After info it is neither, so it is an unknown option.
        QTest::newRow("info takes no --version")
            << QStringList{"info", "--version", "good.tws"} << 2 << QByteArray("version");
        QTest::newRow("info without file") << QStringList{"info"} << 2 << QByteArray("FILE");
        QTest::newRow("verify -r without operand")
            << QStringList{"verify", "-r"} << 2 << QByteArray("FILE|FOLDER...");
        QTest::newRow("export with three operands")
            << QStringList{"export", "good.tws", "a.png", "b.png"} << 2 << QByteArray("FILE.tws OUT");
        QTest::newRow("export to an unknown format")
            << QStringList{"export", "good.tws", "new.jpg"} << 2 << QByteArray(".png");
        // Three ways for a colour to be wrong: a letter past F among six characters, five digits,
        // and eight characters with a prefix. The first message shows the value itself, the others
        // the expected form.
        QTest::newRow("transparent with a non-hex digit")
            << QStringList{"create", "new.tws", "--transparent", "12345G"} << 2 << QByteArray("12345G");
        QTest::newRow("transparent with five digits")
            << QStringList{"create", "new.tws", "--transparent", "12345"} << 2 << QByteArray("BBGGRR");
        QTest::newRow("transparent with a 0x prefix")
            << QStringList{"set", "good.tws", "--transparent", "0x123456"} << 2 << QByteArray("BBGGRR");
        // 4 and 0 are the values next to the range on either side, so both ends are checked.
        QTest::newRow("program out of range")
            << QStringList{"create", "new.tws", "--program", "4"} << 2 << QByteArray("--program");
        QTest::newRow("program 0, below the range")
            << QStringList{"create", "new.tws", "--program", "0"} << 2 << QByteArray("--program");
        QTest::newRow("both kinds of comments")
            << QStringList{"create", "new.tws", "--comments", "a", "--comments-file", "good.tws"} << 2
            << QByteArray("--comments-file");
        QTest::newRow("thumbnail size 0")
            << QStringList{"thumbnail", "-s", "0", "good.tws", "new.png"} << 2 << QByteArray("--size");
        QTest::newRow("thumbnail size not a number")
            << QStringList{"thumbnail", "-s", "big", "good.tws", "new.png"} << 2 << QByteArray("--size");
        // The three journal rows cover two actions at once, an action without its output file, and
        // an output file without the action it belongs to.
        QTest::newRow("journal with two actions")
            << QStringList{"journal", "--finish", "--discard", "x"} << 2 << QByteArray("one of");
        QTest::newRow("journal --export without OUT.tws")
            << QStringList{"journal", "--export", "x"} << 2 << QByteArray("OUT.tws");
        QTest::newRow("journal OUT.tws without --export")
            << QStringList{"journal", "new.tws"} << 2 << QByteArray("OUT.tws");
    }

    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        // Two rows give good.tws to commands that could write it or read it into something, so its
        // content is noted before each run.
        const QByteArray before = ReadBytes(Path("good.tws"));
        const Outcome outcome = Run(arguments, dir_.path());
        QCOMPARE(outcome.exitCode, exitCode);
        // Help and version go to standard output, errors to standard error; a message on the wrong
        // stream fails the row.
        QVERIFY2((exitCode == 0 ? outcome.out : outcome.err).contains(message), outcome.err.constData());
        // Every usage error points to the help.
        if (exitCode == 2)
            QVERIFY2(outcome.err.endsWith("\nTry \"peltwright-skin --help\".\n"), outcome.err.constData());
        // Wrong usage is caught before any file is touched.
        QVERIFY(!QFile::exists(Path("new.tws")) && !QFile::exists(Path("new.png")) &&
                !QFile::exists(Path("new.jpg")));
        // Covers the row that calls set on good.tws with a wrong colour: the value is checked
        // before the file is opened for writing.
        QCOMPARE(ReadBytes(Path("good.tws")), before);
    }

    void infoJson_data()
    {
        QTest::addColumn<QString>("file");
        // The number is the library's result code, while exitCode is what the tool returns to the
        // shell. The rows from -2 to -4 all end in exit code 1 and those with -1 in 3.
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("fields");  // the content was taken apart completely
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("errorCode");  // empty: null
        QTest::addColumn<int>("exitCode");

        QTest::newRow("good") << "good.tws" << 0 << true << "ok" << "" << 0;
        // This row and the next share the result -3, and only errorCode tells them apart. Here all
        // fields were read and are shown; there the content could not be taken apart, so they are
        // null.
        QTest::newRow("checksum mismatch keeps every field")
            << "mismatch.tws" << -3 << true << "invalid" << "checksum-mismatch" << 1;
        QTest::newRow("content does not fit its length")
            << "nofit.tws" << -3 << false << "invalid" << "does-not-fit" << 1;
        QTest::newRow("shorter than its length") << "short.tws" << -4 << false << "invalid" << "short-content" << 1;
        // Two bytes and no bytes both lack the complete length prefix, so both give "no-length"
        // although one of them is empty.
        QTest::newRow("length prefix missing") << "tiny.tws" << -2 << false << "invalid" << "no-length" << 1;
        QTest::newRow("empty file, its size 0 still told")
            << "zero.tws" << -2 << false << "invalid" << "no-length" << 1;
        QTest::newRow("length above the limit")
            << "huge.tws" << -2 << false << "invalid" << "length-out-of-range" << 1;
        // The first four letters read as a length give 0x746C6550, far above the limit, so the
        // number is the same -2 as for huge.tws. The error code still names it as another kind of
        // file.
        QTest::newRow("text file") << "text.tws" << -2 << false << "invalid" << "not-a-skin" << 1;
        // The three rows that end in 3 concern files that were never read: nothing there, a
        // folder, and a pipe. Their status is "unreadable" and not "invalid".
        QTest::newRow("missing file") << "missing.tws" << -1 << false << "unreadable" << "no-such-file" << 3;
        QTest::newRow("directory") << "folder.tws" << -1 << false << "unreadable" << "is-a-folder" << 3;
        QTest::newRow("named pipe, which would block a read")
            << "pipe.tws" << -1 << false << "unreadable" << "not-a-regular-file" << 3;
    }

    // The same keys whatever the file, so that a script can read any of them without
    // asking first; what is not known is null.
    void infoJson()
    {
        QFETCH(QString, file);
        QFETCH(int, result);
        QFETCH(bool, fields);
        QFETCH(QString, status);
        QFETCH(QString, errorCode);
        QFETCH(int, exitCode);
        const Outcome outcome = Run({"info", "--json", file}, dir_.path());
        QCOMPARE(outcome.exitCode, exitCode);
        // One object on one line, so that a script can read the output line by line.
        QCOMPARE(outcome.out.count('\n'), 1);
        QVERIFY(outcome.out.endsWith("}\n"));
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(outcome.out, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, outcome.out.constData());
        // Compares the names of all keys, so a key that is missing in just one kind of failure is
        // found.
        QCOMPARE(json.keys(), InfoJsonKeys());
        QCOMPARE(json.value("format").toInt(), 1);
        // -99 stands in when the key is absent or no number, and no row expects it; without it an
        // absent result would read as 0 and pass for a good file.
        QCOMPARE(json.value("result").toInt(-99), result);
        QCOMPARE(json.value("status").toString(), status);
        // An empty errorCode in the table stands for null. error and errorCode are either both
        // null or both filled.
        QCOMPARE(json.value("errorCode").isNull(), errorCode.isEmpty());
        QCOMPARE(json.value("error").isNull(), errorCode.isEmpty());
        if (!errorCode.isEmpty()) {
            QCOMPARE(json.value("errorCode").toString(), errorCode);
            QVERIFY(!json.value("error").toString().isEmpty());
        }
        // Three keys stand for all fields of the content: they are null together when the content
        // could not be taken apart, and filled together when it could.
        QCOMPARE(json.value("signature").isNull(), !fields);
        QCOMPARE(json.value("computedChecksum").isNull(), !fields);
        QCOMPARE(json.value("transparentColorText").isNull(), !fields);
        // The size comes from the file system and not from the content, so refused files have one
        // too, and zero.tws has 0 and not null. Folders, pipes and missing files have null.
        if (QFileInfo(Path(file)).isFile())
            QCOMPARE(json.value("fileSize").toInteger(-1), QFileInfo(Path(file)).size());
        else
            QVERIFY(json.value("fileSize").isNull());
        // Met only by mismatch.tws: the content was read whole and still refused, so the two
        // checksums must differ.
        if (fields && result != 0)
            QVERIFY(json.value("storedChecksum").toInteger() != json.value("computedChecksum").toInteger());
    }

    void infoJsonFields()
    {
        const Outcome outcome = Run({"info", "--json", "good.tws"}, dir_.path());
        QCOMPARE(outcome.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(outcome.out).object();
        twJDSkin skin;
        FillSample(skin);
        // Called for what it leaves in skin.Checksum; the bytes it returns are not needed.
        SaveSkin(skin);
        // The whole object is compared, so a key too many fails as well as a wrong value.
        // Checksums are shown as unsigned numbers, hence the cast to 32 bits without a sign before
        // the one to 64 bits.
        const QJsonObject expected{
            {"result", 0},
            {"signature", "twPK"},
            {"programId", 2},
            {"param1", 7},
            {"param2", 8},
            {"width", 308},
            {"height", 90},
            {"param3", 0x1234},
            {"param4", -5},
            {"transparentColor", 0xABCDEF},
            {"transparentColorText", "ABCDEF"},
            {"skinName", "Sample"},
            {"skinVersion", "2.1"},
            {"authorName", QString::fromUtf8("Åsa")},
            {"authorEmail", "asa@example.org"},
            {"icqNumber", "123456"},
            {"comments", "first\r\nsecond"},
            {"storedChecksum", static_cast<qint64>(static_cast<std::uint32_t>(skin.Checksum))},
            {"computedChecksum", static_cast<qint64>(static_cast<std::uint32_t>(skin.Checksum))},
            {"fileSize", QFileInfo(Path("good.tws")).size()},
            {"file", "good.tws"},
            {"fileNameEscaped", false},
            {"format", 1},
            {"status", "ok"},
            {"errorCode", QJsonValue::Null},
            {"error", QJsonValue::Null},
        };
        QCOMPARE(json, expected);
    }

    // QJsonDocument would turn these units into replacement characters, so the raw
    // output is compared.
    void infoJsonKeepsEveryCodeUnit()
    {
        twJDSkin skin;
        FillSample(skin);
        // Copied by count, as the second byte is zero and would end a string. The signature's
        // bytes are shown as Latin-1 characters: 0xFF becomes U+00FF, which is C3 BF in the
        // output.
        std::copy_n("t\0\xFFK", 4, skin.Signature);
        // The explicit length keeps the zero in the middle. The two halves of a surrogate pair are
        // kept apart by an x, so each stands alone and has to be written as an escape, while the
        // complete pair after them is written as plain UTF-8.
        skin.Comments = std::u16string(u"a\0b", 3) + u'\xD800' + u"x" + u'\xDC00' + u"\U0001F600\"\\\x01";
        skin.TransparentColor = 0xFFFFFFFF;  // a top byte only a file can bring
        WriteBytes(Path("units.tws"), SaveSkin(skin));
        const Outcome outcome = Run({"info", "--json", "units.tws"}, dir_.path());
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY2(outcome.out.contains("\"signature\":\"t\\u0000\xC3\xBFK\""), outcome.out.constData());
        QVERIFY2(
            outcome.out.contains("\"comments\":\"a\\u0000b\\ud800x\\udc00\xF0\x9F\x98\x80\\\"\\\\\\u0001\""),
            outcome.out.constData());
        // The value is written without a sign and with its top byte, 0xFFFFFFFF being
        // 4,294,967,295; read as signed it would be -1.
        QVERIFY(outcome.out.contains("\"transparentColor\":4294967295,"));
    }

    void infoText()
    {
        const Outcome good = Run({"info", "good.tws"}, dir_.path());
        QCOMPARE(good.exitCode, 0);
        // 4660 is 0x1234, the sample's Param3. The two lines of the comments are looked for
        // separately, since each has to end in a plain line feed.
        for (const char* expected : {"2 (Rally Desk)", "4660, -5", "308 \u00D7 90", "ABCDEF", "Sample",
                                     "\xC3\x85sa", "asa@example.org", "first\n", "second\n", "OK"})
            QVERIFY2(good.out.contains(expected), expected);
        // A checksum mismatch still shows the fields, and says why it is refused.
        const Outcome mismatch = Run({"info", "mismatch.tws"}, dir_.path());
        QCOMPARE(mismatch.exitCode, 1);
        // The fields go to standard output and the reason to standard error, so output that is
        // sent on to another program holds no message.
        QVERIFY(mismatch.out.contains("Rally Desk"));
        QVERIFY(mismatch.err.contains("checksum mismatch"));
        // Another kind of file is named for what it is.
        const Outcome text = Run({"info", "text.tws"}, dir_.path());
        QCOMPARE(text.exitCode, 1);
        QVERIFY2(text.err.contains("text.tws: refused: not a skin file"), text.err.constData());
    }

    void verify()
    {
        // Nine arguments in an order that the line numbers below depend on; a new one belongs at
        // the end.
        const Outcome outcome = Run({"verify", "good.tws", "mismatch.tws", "nofit.tws", "short.tws",
                                     "tiny.tws", "missing.tws", "folder.tws", "pipe.tws", "text.tws"},
                                    dir_.path());
        // Files that cannot be read outweigh those refused.
        QCOMPARE(outcome.exitCode, 3);
        const QList<QByteArray> lines = outcome.out.trimmed().split('\n');
        // One line for each argument, in the order given, whether the file is good, refused or
        // unreadable.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QByteArray("good.tws: OK"));
        QVERIFY(lines[1].startsWith("mismatch.tws: checksum mismatch (stored 0x"));
        QCOMPARE(lines[2], QByteArray("nofit.tws: content does not fit its length"));
        // This file and the next are told apart in JSON by their error codes, but the text for the
        // user is the same.
        QCOMPARE(lines[3], QByteArray("short.tws: file too short"));
        QCOMPARE(lines[4], QByteArray("tiny.tws: file too short"));
        QCOMPARE(lines[5], QByteArray("missing.tws: cannot open: no such file"));
        // A folder is checked as a folder: this one holds no skin file.
        QCOMPARE(lines[6], QByteArray("folder.tws: no skin files"));
        QCOMPARE(lines[7], QByteArray("pipe.tws: cannot open: is not a regular file"));
        QCOMPARE(lines[8], QByteArray("text.tws: not a skin file"));
        // The editor says the same of each refused file, in the same words.
        for (const int line : {2, 3, 4, 8}) {
            // Everything before the first colon is the file's name, which holds no colon in these
            // fixtures.
            const QByteArray name = lines[line].left(lines[line].indexOf(':'));
            twJDSkin skin;
            // Reads the file as the editor does and builds the line from that reason. If the
            // wording changes in one place only, this comparison fails.
            const TFileResult read = LoadSkinFile(dir_.filePath(QString::fromUtf8(name)), skin);
            QCOMPARE(lines[line], name + ": " + ReasonText(read).toUtf8());
        }
    }

    // Bytes after a skin's content (the length prefix names how many there are) are no
    // part of the skin: info and verify read only the skin's bytes, also of a file of
    // 2 GiB more (sparse, so it takes no disk), and say that the rest is ignored, which
    // refuses nothing. What the tool read is the shell's count after waiting for it
    // (/proc/PID/io adds a child's reads to its parent once it has ended).
    void bytesPastTheContent_data()
    {
        // The bytes of the skin come first in the file, and the test adds the zeros after them by
        // making the file longer.
        QTest::addColumn<QByteArray>("skin");
        QTest::addColumn<qint64>("after");  // bytes after the skin, zeros
        QTest::addColumn<QByteArray>("verdict");
        QTest::addColumn<bool>("noted");
        const QByteArray sample = SampleBytes();
        const QByteArray mismatch = BrokenFiles().first().bytes;
        QTest::newRow("nothing after") << sample << qint64(0) << QByteArray("OK") << false;
        QTest::newRow("one byte after") << sample << qint64(1) << QByteArray("OK") << true;
        // 2 GiB is 2,147,483,648, one more than a signed 32-bit number holds, so a size or
        // position kept in such a number would go wrong here. The cast comes before the shift, so
        // the table value is not worked out in int either.
        QTest::newRow("2 GiB after") << sample << (qint64(2) << 30) << QByteArray("OK") << true;
        QTest::newRow("refused for its checksum, 2 GiB after")
            << mismatch << (qint64(2) << 30) << QByteArray("checksum mismatch") << true;
        // Where another kind of file would end is not known.
        QTest::newRow("not a skin, 2 GiB after")
            << QByteArray("Peltwright skins end in .tws\n") << (qint64(2) << 30) << QByteArray("not a skin file")
            << false;
    }

    void bytesPastTheContent()
    {
        QFETCH(QByteArray, skin);
        QFETCH(qint64, after);
        QFETCH(QByteArray, verdict);
        QFETCH(bool, noted);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("padded.tws");
        WriteBytes(path, skin);
        // Making a file longer fills it with zeros that take no room on the disk where the file
        // system allows holes.
        QVERIFY(QFile::resize(path, skin.size() + after));
        // For a skin of S bytes and A bytes after it the note says that the skin ends at byte S of
        // S + A. Without extra bytes, or with a file that is not a skin, there is no note.
        const QByteArray note = !noted ? QByteArray()
                                       : "peltwright-skin: padded.tws: the skin ends at byte " +
                                             QByteArray::number(skin.size()) + " of " +
                                             QByteArray::number(skin.size() + after) +
                                             "; the rest of the file is ignored\n";
        const int exitCode = verdict == "OK" ? 0 : 1;
        for (const char* command : {"verify", "info"}) {
            Start start;
            start.program = QStringLiteral("/bin/sh");
            // The shell keeps the tool's exit code before it runs cat, which would replace it, and
            // gives it back at the end. It must not exec the tool, since the count is read from
            // the shell's own entry after the tool has ended.
            const Outcome outcome =
                Run({"-c", "\"$0\" \"$1\" padded.tws; status=$?; cat /proc/$$/io > io.txt; exit $status", Tool,
                     command},
                    folder.path(), start);
            QCOMPARE(outcome.exitCode, exitCode);
            if (command == QByteArray("verify"))
                QVERIFY2(outcome.out.startsWith("padded.tws: " + verdict), outcome.out.constData());
            else
                QVERIFY2((outcome.out + outcome.err).contains(verdict), outcome.out.constData());
            // A refusal follows the note; info prints it, verify's line says it.
            QVERIFY2(outcome.err.startsWith(note) && !outcome.err.mid(note.size()).contains("ignored"),
                     outcome.err.constData());
            // For a skin that is accepted the note is all there is on standard error, so ignoring
            // the rest does not count as a failure.
            if (exitCode == 0)
                QCOMPARE(outcome.err, note);
            const QByteArray io = ReadBytes(folder.filePath("io.txt"));
            const qsizetype at = io.indexOf("rchar: ");
            QVERIFY2(at >= 0, io.constData());
            // Cuts the digits out between the label, which is 7 characters long, and the end of
            // its line: in "rchar: 123" with the label at 0 and the line feed at 10 the length is
            // 10 - 0 - 7 = 3.
            const qint64 read = io.mid(at + 7, io.indexOf('\n', at) - at - 7).toLongLong();
            // The count includes what the processes read to start up, so it is above the size of
            // the skin. 16 MiB leave ample room for that and are still far below the 2 GiB that
            // reading the whole file would add.
            QVERIFY2(read > skin.size() && read < skin.size() + (qint64(16) << 20),
                     qPrintable(QStringLiteral("%1 read %2 bytes").arg(command).arg(read)));
        }
    }

    // Any refused file makes the exit 1, wherever it stands.
    void verifyExit_data()
    {
        // The exit code is the highest of the single results, wherever they stand: 3 for a file
        // that cannot be read outweighs 1 for one refused, and a good file after them does not
        // bring it back to 0.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("one good") << QStringList{"good.tws"} << 0;
        QTest::newRow("good twice") << QStringList{"good.tws", "good.tws"} << 0;
        QTest::newRow("refused, then good") << QStringList{"mismatch.tws", "good.tws"} << 1;
        QTest::newRow("missing, then good") << QStringList{"missing.tws", "good.tws"} << 3;
        QTest::newRow("refused, then missing") << QStringList{"mismatch.tws", "missing.tws"} << 3;
        QTest::newRow("good, refused, good") << QStringList{"good.tws", "tiny.tws", "good.tws"} << 1;
        QTest::newRow("good, then refused") << QStringList{"good.tws", "short.tws"} << 1;
    }

    void verifyExit()
    {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        const Outcome outcome = Run(QStringList{"verify"} + files, dir_.path());
        QCOMPARE(outcome.exitCode, exitCode);
        // Each argument gets its line, also a file that is named twice; checking goes on after a
        // failure.
        QCOMPARE(outcome.out.count('\n'), files.size());
    }

    // Folders: each .tws file in any letter case (links to files too) in the byte order of
    // the names, one line each as for a file given alone; with -r then each subfolder's, in
    // the same order, never through a link to a folder. A folder without skin files says
    // so and fails nothing; one that cannot be read fails the command. The tool runs as
    // nobody (as root, who reads everything; otherwise as this user), for whom the closed
    // folders and the locked file are closed.
    void verifyFolders_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("exitCode");
        using L = QList<QByteArray>;
        // Names are ordered by their bytes: the capitals G, M and U come before small letters, and
        // a name that starts with the byte C3 comes last. A byte that is not UTF-8 is shown as an
        // escape, while valid characters outside ASCII stay as they are.
        const L mixed{
            "mixed/Good Copy [1]; final.tws: OK",
            "mixed/Mixed.Tws: OK",
            "mixed/UPPER.TWS: OK",
            "mixed/bad\\xff.tws: OK",
            "mixed/good.tws: OK",
            "mixed/huge.tws: length out of range",
            "mixed/link.tws: OK",
            "mixed/locked.tws: cannot open: permission denied",
            "mixed/mismatch.tws: " + MismatchVerdict(),
            "mixed/nofit.tws: content does not fit its length",
            "mixed/short.tws: file too short",
            "mixed/text.tws: not a skin file",
            "mixed/tiny.tws: file too short",
            "mixed/zero.tws: file too short",
            "mixed/\xc3\x84rger \xe3\x82\xb9\xe3\x82\xad\xe3\x83\xb3.tws: OK",
            // A link that leads nowhere is said, after the files.
            "mixed/dangling.tws: cannot open: no such file",
        };
        // Subfolders come after the files of the folder itself, each one's own files before those
        // of its subfolders.
        const L mixedSubfolders{"mixed/sub/inner.tws: OK", "mixed/sub/deep/deeper.TWS: OK"};
        // B is 0x42 and a is 0x61, so B.TWS stands first; an order that ignores case would turn
        // the two round.
        const L clean{"clean/B.TWS: OK", "clean/a.tws: OK"};
        // The folder holds files that are refused and files that cannot be opened, and the latter
        // decide: 3 and not 1.
        QTest::newRow("every kind of file") << L{"verify", "mixed"} << mixed << 3;
        QTest::newRow("with subfolders") << L{"verify", "-r", "mixed"} << mixed + mixedSubfolders << 3;
        QTest::newRow("good files") << L{"verify", "clean"} << clean << 0;
        QTest::newRow("good files, -r") << L{"verify", "-r", "clean"} << clean + L{"clean/sub/c.tws: OK"} << 0;
        QTest::newRow("--recursive after the folder")
            << L{"verify", "clean", "--recursive"} << clean + L{"clean/sub/c.tws: OK"} << 0;
        QTest::newRow("no skin files") << L{"verify", "none"} << L{"none: no skin files"} << 0;
        // The folder itself has no skin, but a subfolder has one, so the line about no skin files
        // does not appear. It is said only when the whole search found nothing.
        QTest::newRow("skin files in a subfolder only") << L{"verify", "-r", "none"} << L{"none/sub/x.tws: OK"} << 0;
        QTest::newRow("empty folder") << L{"verify", "-r", "empty"} << L{"empty: no skin files"} << 0;
        // A folder that cannot be listed is not taken for an empty one: it gets the reason and the
        // exit code 3.
        QTest::newRow("folder that cannot be read")
            << L{"verify", "closed"} << L{"closed: cannot open: permission denied"} << 3;
        // Without -r nobody tries to enter the subfolder, so that it is closed neither shows nor
        // counts; the next row does the same with -r.
        QTest::newRow("subfolder that cannot be read, not looked at")
            << L{"verify", "withclosed"} << L{"withclosed/a.tws: OK"} << 0;
        QTest::newRow("subfolder that cannot be read")
            << L{"verify", "-r", "withclosed"}
            << L{"withclosed/a.tws: OK", "withclosed/shut: cannot open: permission denied"} << 3;
        // Arguments are handled in the order given, files and folders mixed. A folder without
        // skins fails nothing, and a file named twice is checked twice.
        QTest::newRow("files and folders")
            << L{"verify", "clean/a.tws", "none", "mixed/good.tws", "empty", "clean/a.tws"}
            << L{"clean/a.tws: OK", "none: no skin files", "mixed/good.tws: OK", "empty: no skin files",
                 "clean/a.tws: OK"}
            << 0;
        QTest::newRow("a refused file, then a good folder")
            << L{"verify", "mixed/text.tws", "clean"} << L{"mixed/text.tws: not a skin file"} + clean << 1;
        QTest::newRow("a good folder, then a missing file")
            << L{"verify", "clean", "missing.tws"} << clean + L{"missing.tws: cannot open: no such file"} << 3;
        // The slash at the end is not doubled in the names shown.
        QTest::newRow("written with a slash at the end")
            << L{"verify", "clean/"} << clean << 0;
        QTest::newRow("written as a path") << L{"verify", "./clean"} << L{"./clean/B.TWS: OK", "./clean/a.tws: OK"}
                                          << 0;
        // A link to a folder is followed when the user names it; links found on the way through a
        // folder are not.
        QTest::newRow("a link to a folder, given") << L{"verify", "linked"}
                                                  << L{"linked/B.TWS: OK", "linked/a.tws: OK"} << 0;
        // Both the folder's name and the file's hold a byte that is not UTF-8, and each is escaped
        // in the line shown.
        QTest::newRow("a name that is not UTF-8")
            << L{"verify", "-r", "dir\xff"} << L{"dir\\xff/x\\xfe.tws: OK", "dir\\xff/sub/y.tws: OK"} << 0;
    }

    void verifyFolders()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, exitCode);
        const TNobodysFolder place;
        QVERIFY2(place.isValid(), qPrintable(place.path()));
        Start start;
        start.program = place.CopyProgram(Tool);
        QVERIFY(!start.program.isEmpty());
        // Root reads every file whatever its mode, so as root the tool is started as nobody; any
        // other user is held back by the closed modes already.
        const bool root = ::geteuid() == 0;
        const uid_t user = root ? NobodyId : ::geteuid();
        const QString home = place.NewFolder("home", user, 0700);
        const QString state = place.NewFolder("state", user, 0700);
        // Belongs to the user who runs the test, who has to fill it. Others may read and enter it
        // but not write, which is all that verify needs.
        const QString folder = place.NewFolder("skins", ::geteuid(), 0755);
        QVERIFY(!home.isEmpty() && !state.isEmpty() && !folder.isEmpty());
        start.environment.insert("HOME", home);
        start.environment.insert("XDG_STATE_HOME", state);
        if (root)
            start.inChild = AsNobody;
        // Qt removes no file whose name is not UTF-8, nor what is in a closed folder.
        const auto removeFolder =
            qScopeGuard([&] { QProcess::execute("sh", {"-c", "chmod -R u+rwx \"$0\"; rm -rf \"$0\"", folder}); });

        const QByteArray good = SampleBytes();
        // Four spellings of the extension, a name with blanks, brackets and a semicolon, one with
        // characters outside ASCII, one that is not UTF-8, and files one and two folders down.
        for (const char* name : {"good.tws", "Good Copy [1]; final.tws", "UPPER.TWS", "Mixed.Tws",
                                 "\xc3\x84rger \xe3\x82\xb9\xe3\x82\xad\xe3\x83\xb3.tws", "bad\xff.tws",
                                 "locked.tws", "sub/inner.tws", "sub/deep/deeper.TWS"})
            PutFile(folder + "/mixed", name, good);
        for (const BrokenFile& file : BrokenFiles())
            PutFile(folder + "/mixed", file.name, file.bytes);
        // Skins by their content, not by their names: none of these is checked.
        for (const char* name : {"notes.txt", "good.tws.bak", "tws", "good.twsx", "good-tws", "good.t ws"})
            PutFile(folder + "/mixed", name, good);
        // A folder whose name ends in .tws. It is empty and gets no line, as what matters is the
        // kind of entry and not the name alone.
        QVERIFY(QDir(folder).mkpath("mixed/folder.tws"));
        const QByteArray mixed = QFile::encodeName(folder) + "/mixed/";
        // Written before and closed now; for the tool the file can be found but not opened, so it
        // is listed with its reason.
        QCOMPARE(::chmod(mixed + "locked.tws", 0000), 0);
        QCOMPARE(::symlink("good.tws", mixed + "link.tws"), 0);
        // Of the links in this folder, the one to a file counts as that file, the one that leads
        // nowhere is reported, and the two to a folder are passed over, although the name of one
        // ends like a skin's.
        QCOMPARE(::symlink("missing.tws", mixed + "dangling.tws"), 0);
        QCOMPARE(::symlink("sub", mixed + "folder link.tws"), 0);
        QCOMPARE(::symlink("sub", mixed + "folder link"), 0);
        QCOMPARE(::symlink("..", mixed + "sub/up"), 0);  // a loop, were it followed
        // Has the right extension but is no regular file. It is missing from the expected lines,
        // and opening it would keep the tool waiting.
        QCOMPARE(::mkfifo(mixed + "pipe.tws", 0644), 0);

        for (const char* name : {"a.tws", "B.TWS", "sub/c.tws"})
            PutFile(folder + "/clean", name, good);
        PutFile(folder + "/clean", "sub/d.txt", good);
        // A folder with files but no skin at its top, which the rows use both without -r and with
        // it.
        PutFile(folder + "/none", "readme.txt", "skins: none yet");
        PutFile(folder + "/none", "sub/x.tws", good);
        QVERIFY(QDir(folder).mkdir("empty"));
        PutFile(folder + "/closed", "inside.tws", good);
        PutFile(folder + "/withclosed", "a.tws", good);
        PutFile(folder + "/withclosed", "shut/b.tws", good);
        PutFile(folder, "dir\xff/x\xfe.tws", good);
        PutFile(folder, "dir\xff/sub/y.tws", good);
        QCOMPARE(::symlink("clean", QFile::encodeName(folder) + "/linked"), 0);
        // Closed only after the files inside are written, since a user other than root could no
        // longer make them.
        QCOMPARE(::chmod(QFile::encodeName(folder) + "/closed", 0000), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder) + "/withclosed/shut", 0000), 0);

        // A failure in PutFile returns from PutFile only. Without this line the test would go on
        // with an incomplete folder and report confusing differences.
        QVERIFY(!QTest::currentTestFailed());

        const Outcome outcome = RunWithBytes(arguments, folder, start);
        QCOMPARE(outcome.err, QByteArray());
        // The complete output is compared, so a line too many, such as one for a file that is not
        // a skin or for a linked folder, fails the row too.
        QCOMPARE(outcome.out, lines.join('\n') + '\n');
        QCOMPARE(outcome.exitCode, exitCode);
    }

    // Standard output that cannot be written fails the command, with a message.
    void standardOutputFull_data()
    {
        // Commands that print, in their different ways: fields, JSON, verdicts, help and version.
        // Each has to notice that its output got lost.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("info --json") << QStringList{"info", "--json", "good.tws"};
        QTest::newRow("info") << QStringList{"info", "good.tws"};
        QTest::newRow("verify") << QStringList{"verify", "good.tws"};
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("command --help") << QStringList{"set", "--help"};
        QTest::newRow("--version") << QStringList{"--version"};
    }

    void standardOutputFull()
    {
        QFETCH(QStringList, arguments);
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        // First the same command with an output that takes everything. Only if this gives 0 does
        // the failure below come from the full device.
        QCOMPARE(Run(arguments, dir_.path(), {}, "/dev/null").exitCode, 0);
        // Every write to /dev/full fails as on a full disk. Small outputs are often buffered and
        // written at the very end, so the tool has to check that last write too.
        const Outcome outcome = Run(arguments, dir_.path(), {}, "/dev/full");
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains("standard output: disk full"), outcome.err.constData());
    }

    // Standard output or error that fails part-way, or that is not open at all, fails the
    // run; a failed output is said on standard error with the system's reason, and what the
    // command does to files is done whole all the same.
    void standardStreamsThatFail_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("redirection");  // as the shell takes it
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");  // a part of the standard error
        QTest::addColumn<QString>("written");      // a file the command makes anyway
        // The comments of this skin are 100,000 characters, so the output fails while it is being
        // written and not only at the end.
        const QStringList large{"info", "large.tws"};
        QTest::newRow("info of a skin larger than the output's buffer, output full")
            << large << ">/dev/full" << 1 << QByteArray("peltwright-skin: standard output: disk full\n") << QString();
        QTest::newRow("info --json of a large skin, output full")
            << QStringList{"info", "--json", "large.tws"} << ">/dev/full" << 1
            << QByteArray("peltwright-skin: standard output: disk full\n") << QString();
        // ">&-" closes the output altogether. The system's reason is not given in the table, so
        // the message stops after the colon and is looked for as a part.
        QTest::newRow("info, output closed") << large << ">&-" << 1 << QByteArray("peltwright-skin: standard output: ")
                                             << QString();
        QTest::newRow("--version, output closed")
            << QStringList{"--version"} << ">&-" << 1 << QByteArray("peltwright-skin: standard output: ") << QString();
        QTest::newRow("journal listing, output full")
            << QStringList{"journal"} << ">/dev/full" << 1 << QByteArray("standard output: disk full") << QString();
        // create prints nothing, so a full output harms nothing: the exit code is 0 and the file
        // is made.
        QTest::newRow("create, output full: nothing to print, the file is written")
            << QStringList{"create", "made.tws"} << ">/dev/full" << 0 << QByteArray() << "made.tws";
        // A note that cannot be given has nowhere else to go: the exit code says so.
        QTest::newRow("verify with a note, error full")
            << QStringList{"verify", "padded.tws"} << "2>/dev/full" << 1 << QByteArray() << QString();
        // The message is lost, but the code stays 2 for wrong usage and does not turn into the 1
        // of a failed write.
        QTest::newRow("usage error, error full")
            << QStringList{"frobnicate"} << "2>/dev/full" << 2 << QByteArray() << QString();
        QTest::newRow("create, error full with nothing to say")
            << QStringList{"create", "made.tws"} << "2>/dev/full" << 0 << QByteArray() << "made.tws";
    }

    void standardStreamsThatFail()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, redirection);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QFETCH(QString, written);
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        twJDSkin large;
        large.Comments = std::u16string(100000, u'c');
        WriteBytes(folder.filePath("large.tws"), SaveSkin(large));
        // A sample with 13 bytes after its end, so that verify accepts it and has a note to give
        // on standard error.
        WriteBytes(folder.filePath("padded.tws"), SampleBytes() + "past the skin");
        Start start;
        start.program = QStringLiteral("/bin/sh");
        // The redirection is added to the command as shell text, while the arguments pass through
        // "$@" unchanged. exec leaves the tool with the streams as the shell has set them up.
        const Outcome outcome =
            Run(QStringList{"-c", "exec \"$0\" \"$@\" " + redirection, Tool} + arguments, folder.path(), start);
        QVERIFY2(outcome.exitCode == exitCode, outcome.err.constData());
        // A message in the table that ends in a line feed stands for the whole of standard error,
        // any other for a part of it.
        if (message.endsWith('\n'))
            QCOMPARE(outcome.err, message);
        else
            QVERIFY2(outcome.err.contains(message), outcome.err.constData());
        // Where a file is expected it has to load as a complete skin; that it exists would not be
        // enough.
        if (!written.isEmpty()) {
            twJDSkin made;
            QCOMPARE(LoadSkin(folder.filePath(written), made), 0);
        }
    }

    void exportPicture_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << "picture.bmp" << QByteArray("BMP");
        QTest::newRow("png") << "picture.png" << QByteArray("PNG");
        // The kind of picture is taken from the extension in any letter case. The name differs
        // from the other rows', so the picture read is the one this row wrote.
        QTest::newRow("upper-case extension") << "picture2.PNG" << QByteArray("PNG");
    }

    void exportPicture()
    {
        QFETCH(QString, out);
        QFETCH(QByteArray, format);
        QCOMPARE(Run({"export", "good.tws", out}, dir_.path()).exitCode, 0);
        QImage image;
        // The format is named, so a PNG written under the name of a BMP would not be accepted
        // because of what is found inside.
        QVERIFY(image.load(Path(out), format.constData()));
        twJDSkin skin;
        FillSample(skin);
        // A loaded picture may have another pixel format than the one made from the skin. Both are
        // brought to the same format, as QImage compares formats as well as colours.
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), SkinPictureToImage(*skin.Picture));
    }

    void createDefaults()
    {
        // No option at all, so every field has to come from the tool.
        QCOMPARE(Run({"create", "plain.tws"}, dir_.path()).exitCode, 0);
        twJDSkin skin;
        QCOMPARE(LoadSkin(Path("plain.tws"), skin), 0);
        twJDSkin expected;
        std::copy_n("twPK", 5, expected.Signature);
        // What a skin holds when nothing was asked for: program 1, both parameters 1, size 308 x
        // 90 and a name that stands for none. The fields not named here keep the values of a new
        // record.
        expected.ProgramId = 1;
        expected.Param1 = expected.Param2 = 1;
        expected.Width = 308;
        expected.Height = 90;
        expected.SkinName = u"[no name]";
        expected.Picture->SetSize(308, 90);  // white
        ExpectSameFields(skin, expected);
        // The exact size in bytes, so that a change in how the default skin is stored is noticed
        // even if the library's reader still accepts it.
        QCOMPARE(QFileInfo(Path("plain.tws")).size(), 110966);
    }

    void createFields_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("picture");  // empty: none given
        QTest::addColumn<std::u16string>("name");
        QTest::addColumn<std::u16string>("comments");

        // The options that are the same in every row. All values differ from the defaults, so a
        // field that is not taken over shows.
        const QStringList all{"--program", "2",     "--skin-version", "v1", "--author",      "Ann",
                              "--email",   "a@b.c", "--icq",          "42", "--transparent", "0000ff"};
        // A line feed alone and a CR LF both end up as CR LF: "one\ntwo\r\nthree" is stored with
        // two CR LF, and the pair that was there already is not doubled.
        QTest::newRow("smaller BMP padded with white, typed line breaks become CR LF")
            << all +
                   QStringList{"--picture", "small.bmp", "--name", "Blue", "--comments", "one\ntwo\r\nthree"}
            << "small.bmp" << std::u16string(u"Blue") << std::u16string(u"one\r\ntwo\r\nthree");
        QTest::newRow("larger PNG cut to its top-left, empty name stored as [no name]")
            << all + QStringList{"--picture", "large.png", "--name", ""} << "large.png"
            << std::u16string(u"[no name]") << std::u16string();
        // Unlike typed comments, a file keeps its single line feed, its mark at the start and its
        // pair for the character beyond 16 bits. The row gives no name and no picture, so it also
        // checks these two defaults.
        QTest::newRow("comments file taken exactly")
            << all + QStringList{"--comments-file", "comments.txt"} << QString()
            << std::u16string(u"[no name]") << std::u16string(u"\xFEFFline\nnext\r\n\x00C5 \U0001F600");
    }

    void createFields()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, picture);
        QFETCH(std::u16string, name);
        QFETCH(std::u16string, comments);
        // Written for every row, although only one uses it. The text goes from UTF-16 to UTF-8
        // here and has to come back from the tool unit for unit.
        WriteBytes(Path("comments.txt"),
                   QStringFromSkinText(u"\xFEFFline\nnext\r\n\x00C5 \U0001F600").toUtf8());
        QCOMPARE(Run(QStringList{"create", "made.tws"} + arguments, dir_.path()).exitCode, 0);

        twJDSkin skin;
        QCOMPARE(LoadSkin(Path("made.tws"), skin), 0);
        twJDSkin expected;
        std::copy_n("twPK", 5, expected.Signature);
        expected.ProgramId = 2;
        expected.Param1 = expected.Param2 = 1;
        expected.Width = 308;
        expected.Height = 90;
        // The typed 0000ff is read as BBGGRR, which is the order of the stored number, so no bytes
        // change places.
        expected.TransparentColor = 0x000000FF;
        expected.SkinName = name;
        expected.SkinVersion = u"v1";
        expected.AuthorName = u"Ann";
        expected.AuthorEmail = u"a@b.c";
        expected.ICQNumber = u"42";
        expected.Comments = comments;
        // Without a picture the expected one is of the standard size and white; with one it is
        // worked out by ExpectedPicture from the fixture.
        if (picture.isEmpty())
            expected.Picture->SetSize(308, 90);
        else
            *expected.Picture = ExpectedPicture(QImage(Path(picture)));
        ExpectSameFields(skin, expected);
    }

    void setKeepsOtherFields_data()
    {
        // Each row pairs options with the one change they should make. The test applies that
        // change to a fresh sample, so any other field the tool touches shows as a difference.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Edit>("edit");

        QTest::newRow("program") << QStringList{"--program", "1"}
                                 << Edit([](twJDSkin& s) { s.ProgramId = 1; });
        QTest::newRow("name") << QStringList{"--name", "New"}
                              << Edit([](twJDSkin& s) { s.SkinName = u"New"; });
        // An empty name is stored as "[no name]", as create does it, while the empty e-mail two
        // rows on stays empty.
        QTest::newRow("empty name") << QStringList{"--name", ""}
                                    << Edit([](twJDSkin& s) { s.SkinName = u"[no name]"; });
        QTest::newRow("version") << QStringList{"--version", "3"}
                                 << Edit([](twJDSkin& s) { s.SkinVersion = u"3"; });
        // Both spellings of the option set the same field; the row before uses the short one.
        QTest::newRow("version by its long name")
            << QStringList{"--skin-version", "4"} << Edit([](twJDSkin& s) { s.SkinVersion = u"4"; });
        QTest::newRow("author and e-mail")
            << QStringList{"--author", "Bo", "--email", ""} << Edit([](twJDSkin& s) {
                   s.AuthorName = u"Bo";
                   s.AuthorEmail.clear();
               });
        QTest::newRow("icq") << QStringList{"--icq", "7"} << Edit([](twJDSkin& s) { s.ICQNumber = u"7"; });
        QTest::newRow("comments") << QStringList{"--comments", "x\ny"}
                                  << Edit([](twJDSkin& s) { s.Comments = u"x\r\ny"; });
        QTest::newRow("transparent") << QStringList{"--transparent", "010203"}
                                     << Edit([](twJDSkin& s) { s.TransparentColor = 0x010203; });
        // Holds `this` to reach Path. The picture is read when the test calls the function and not
        // when the table is made.
        QTest::newRow("picture") << QStringList{"--picture", "small.bmp"} << Edit([this](twJDSkin& s) {
            *s.Picture = ExpectedPicture(QImage(Path("small.bmp")));
        });
    }

    void setKeepsOtherFields()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Edit, edit);
        // A fresh file for every row, so that the changes of the rows before do not add up.
        WriteBytes(Path("edit.tws"), SampleBytes());
        QCOMPARE(Run(QStringList{"set", "edit.tws"} + arguments, dir_.path()).exitCode, 0);
        twJDSkin skin;
        QCOMPARE(LoadSkin(Path("edit.tws"), skin), 0);
        twJDSkin expected;
        FillSample(expected);
        // The expected record comes from the sample and the edit alone; nothing of what the tool
        // wrote goes into it.
        edit(expected);
        ExpectSameFields(skin, expected);
    }

    void setKeepsAnOddPictureSize()
    {
        twJDSkin skin;
        FillSample(skin);
        // Size fields and picture are set together, as they have to agree. With no --picture
        // given, set must keep the 3 x 2 picture and not bring it to 308 x 90.
        skin.Width = 3;
        skin.Height = 2;
        skin.Picture->SetSize(3, 2);
        WriteBytes(Path("odd.tws"), SaveSkin(skin));
        QCOMPARE(Run({"set", "odd.tws", "--name", "Odd"}, dir_.path()).exitCode, 0);
        twJDSkin read;
        QCOMPARE(LoadSkin(Path("odd.tws"), read), 0);
        // The record that was written also serves as the expected one, with the name as its single
        // change.
        skin.SkinName = u"Odd";
        ExpectSameFields(read, skin);
    }

    // A failed command leaves the file it would have written byte for byte as it was,
    // with no temporary file beside it.
    void failureLeavesFilesAlone_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("exitCode");  // 3 where a file could not be read, 1 where it was refused

        QTest::newRow("create, picture missing")
            << QStringList{"create", "target.tws", "--picture", "missing.png"} << "target.tws"
            << QByteArray("missing.png") << 3;
        // The reader takes the header's size from bytes 14 to 17 of the file. In the fixture's
        // text these are a blank and "els", the bytes 20 65 6C 73, which read with the lowest
        // first give 0x736C6520 = 1,936,483,616. Changing the fixture's text changes this number.
        QTest::newRow("create, picture not an image")
            << QStringList{"create", "target.tws", "--picture", "notimage.bmp"} << "target.tws"
            << QByteArray("peltwright-skin: notimage.bmp: Bitmap image is not valid: notimage.bmp has a header of "
                          "1936483616 bytes, which is none of the known sizes\n") << 1;
        // A regular file whose read fails at its start: this process's memory at address 0.
        QTest::newRow("create, comments file that fails to read")
            << QStringList{"create", "target.tws", "--comments-file", "/proc/self/mem"} << "target.tws"
            << QByteArray("peltwright-skin: /proc/self/mem: input/output error\n") << 3;
        // 8,388,600 characters take 16,777,200 bytes, 16 below the limit of 16,777,216. The rest
        // of the content goes past it, so the file can be read and only the finished skin is too
        // large.
        QTest::newRow("create, content beyond the reader's limit")
            << QStringList{"create", "target.tws", "--comments-file", "big.txt"} << "target.tws"
            << QByteArray("target.tws") << 1;
        QTest::newRow("create, comments file larger than any skin, refused unread")
            << QStringList{"create", "target.tws", "--comments-file", "huge.txt"} << "target.tws"
            << QByteArray("huge.txt: too large") << 1;
        // The bound is 16,777,216 / 2 * 3 = 25,165,824 bytes, and this file has one more. It is
        // refused by its size, and the message names the comments file.
        QTest::newRow("create, comments file one byte past what can fit, refused unread")
            << QStringList{"create", "target.tws", "--comments-file", "past.txt"} << "target.tws"
            << QByteArray("past.txt: too large") << 1;
        // At exactly the bound the file is read. Its zeros make one unit each and so far too large
        // a skin, hence the message names the target and not the comments file.
        QTest::newRow("create, comments file at the size that is read")
            << QStringList{"create", "target.tws", "--comments-file", "bound.txt"} << "target.tws"
            << QByteArray("target.tws: too large") << 1;
        QTest::newRow("create, comments file not UTF-8")
            << QStringList{"create", "target.tws", "--comments-file", "latin1.txt"} << "target.tws"
            << QByteArray("UTF-8") << 1;
        // target.tws holds the content of mismatch.tws here. set cannot change a record it refuses
        // to read, and it must not repair the checksum in passing.
        QTest::newRow("set, skin refused") << QStringList{"set", "target.tws", "--name", "x"} << "target.tws"
                                           << QByteArray("checksum mismatch") << 1;
        // The new name alone would be fine, but the picture is missing; no part of the change may
        // be written.
        QTest::newRow("set, picture missing")
            << QStringList{"set", "good-copy.tws", "--name", "x", "--picture", "missing.png"}
            << "good-copy.tws" << QByteArray("missing.png") << 3;
        QTest::newRow("export, skin refused") << QStringList{"export", "mismatch.tws", "target.png"}
                                              << "target.png" << QByteArray("mismatch.tws") << 1;
        QTest::newRow("thumbnail, skin refused")
            << QStringList{"thumbnail", "nofit.tws", "target.png"} << "target.png" << QByteArray("nofit.tws") << 1;
        // This skin loads without an error and has nothing to draw, which is a refusal of its own
        // and gives exit code 1.
        QTest::newRow("thumbnail, skin without a picture")
            << QStringList{"thumbnail", "empty.tws", "target.png"} << "target.png"
            << QByteArray("no picture") << 1;
    }

    void failureLeavesFilesAlone()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        QFETCH(QByteArray, message);
        QFETCH(int, exitCode);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto put = [&](const QString& name, const QByteArray& bytes) {
            WriteBytes(folder.filePath(name), bytes);
        };
        // The same bytes serve as the old target for create, which would replace whatever is
        // there, and as the refused input for set.
        put("target.tws", BrokenFiles()[0].bytes);
        put("target.png", "an existing file");
        put("good-copy.tws", SampleBytes());
        put("mismatch.tws", BrokenFiles()[0].bytes);
        put("nofit.tws", BrokenFiles()[1].bytes);
        put("notimage.bmp", "BM but nothing else");
        // E9 begins a character of three bytes in UTF-8, and here nothing follows it, so the text
        // is invalid.
        put("latin1.txt", "caf\xE9");
        twJDSkin empty;
        // A record with nothing filled in, saved as it is: the skin without a picture.
        put("empty.tws", SaveSkin(empty));
        // 8,388,600 units of comments put the content just past what a reader accepts.
        put("big.txt", QByteArray(8388600, 'c'));
        // Zero bytes, valid UTF-8, without taking the disk. A file of 1 GiB read whole would
        // also break the memory cap. Three bytes of UTF-8 can make one 16-bit unit, so up
        // to 3 / 2 × 16 MiB bytes are read.
        const auto sparse = [&](const QString& name, qint64 size) {
            // The size is set without writing anything, so even 1 GiB takes no time and, where
            // holes are possible, no room.
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        };
        sparse("huge.txt", qint64(1) << 30);
        sparse("bound.txt", qint64(MaxContentSize) / 2 * 3);
        sparse("past.txt", qint64(MaxContentSize) / 2 * 3 + 1);
        // The list of names is taken before the run and compared after it, so a file left over
        // beside the target shows.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        const QByteArray bytes = ReadBytes(folder.filePath(target));

        const Outcome outcome = Run(arguments, folder.path());
        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY2(outcome.err.contains(message), outcome.err.constData());
        QCOMPARE(ReadBytes(folder.filePath(target)), bytes);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before);
    }

    // Folders, named pipes, sockets and devices are refused before anything is written,
    // and stay what they are.
    void notARegularFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("message");

        // In every command the target is the last argument, which the test relies on to know where
        // to put the folder, pipe, socket or device.
        const QList<std::pair<const char*, QStringList>> commands{
            {"create", {"create", "target"}},
            {"set", {"set", "--name", "x", "target"}},
            {"export", {"export", "good.tws", "target.png"}},
            {"thumbnail", {"thumbnail", "good.tws", "target"}},
        };
        // Four commands with four kinds make 16 rows. A folder has a message of its own, and the
        // other three share one.
        for (const auto& [name, arguments] : commands) {
            QTest::addRow("%s onto a folder", name) << arguments << "folder" << QByteArray("is a directory");
            for (const char* kind : {"pipe", "socket", "device"})
                QTest::addRow("%s onto a %s", name, kind)
                    << arguments << kind << QByteArray("is not a regular file");
        }
    }

    void notARegularFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, kind);
        QFETCH(QByteArray, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteBytes(folder.filePath("good.tws"), SampleBytes());
        const QString target = folder.filePath(arguments.last());
        const QByteArray local = QFile::encodeName(target);
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(target));
        } else if (kind == "pipe") {
            QCOMPARE(mkfifo(local.constData(), 0600), 0);
        } else if (kind == "socket") {
            // bind makes the entry in the folder, and closing the descriptor leaves it there, so
            // the tool meets a socket that nobody listens to.
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // The field for the path is short, and the structure was filled with zeros, so a path
            // that is shorter than the field is also terminated.
            QVERIFY(std::size_t(local.size()) < sizeof address.sun_path);
            std::copy_n(local.constData(), local.size(), address.sun_path);
            QCOMPARE(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(socket);
        } else {
            // CI runs as the superuser, where this must work; another user cannot.
            if (geteuid() != 0)
                QSKIP("only the superuser makes device nodes: run the tests as CI does to check this");
            QCOMPARE(mknod(local.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        }
        // lstat looks at the entry itself and does not open it, which for a pipe could wait.
        struct stat before = {};
        QCOMPARE(lstat(local.constData(), &before), 0);
        const QStringList entries = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const Outcome outcome = Run(arguments, folder.path());
        // set reads the file first, and cannot; the others cannot write it.
        QCOMPARE(outcome.exitCode, arguments[0] == "set" ? 3 : 1);
        // The message starts with the name as it was typed and ends with the reason. What stands
        // between them differs from command to command, so it is left open.
        QVERIFY2(outcome.err.startsWith("peltwright-skin: " + arguments.last().toUtf8() + ": ") &&
                     outcome.err.contains(": " + message + "\n"),
                 outcome.err.constData());
        struct stat after = {};
        QCOMPARE(lstat(local.constData(), &after), 0);
        // The mode includes the kind of file. Together with the inode it shows that the entry was
        // neither replaced nor turned into a regular file.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        // Nothing was added to the folder either, such as a new file that was meant to take the
        // target's place.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
    }

    // A limit on the file size below the new file's size stops every writer part way, over
    // old files smaller and larger than QFile's 16 KiB buffer and over a hard link (written
    // in place). The tool itself ignores SIGXFSZ, so the limit fails the write rather than
    // ending the tool with a file left half written.
    void fileSizeLimit_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("oldBytes");
        QTest::addColumn<bool>("hardLink");

        // The sample with a picture of 20 x 20, so that set has a valid skin that is smaller than
        // the buffer of 16 KiB.
        twJDSkin small;
        FillSample(small);
        small.Width = small.Height = 20;
        small.Picture->SetSize(20, 20);
        const QByteArray smallSkin = SaveSkin(small);  // 1,706 bytes
        const QList<std::pair<const char*, QStringList>> commands{
            {"create", {"create", "target"}},
            {"set", {"set", "target", "--name", "Limited"}},
            {"export", {"export", "good.tws", "target.bmp"}},
            {"thumbnail", {"thumbnail", "good.tws", "target.png"}},
        };
        for (const auto& [name, arguments] : commands) {
            // set has to read the old file, so it gets real skins of both sizes. The others
            // replace whatever is there, and plain letters are easier to recognise.
            const bool set = QByteArray(name) == "set";
            QTest::addRow("%s over a file under 16 KiB", name)
                << arguments << (set ? smallSkin : QByteArray(1000, 'o')) << false;
            QTest::addRow("%s over a file over 16 KiB", name)
                << arguments << (set ? SampleBytes() : QByteArray(40000, 'o')) << false;
            QTest::addRow("%s over a hard-linked file, in place", name) << arguments << SampleBytes() << true;
        }
    }

    void fileSizeLimit()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, oldBytes);
        QFETCH(bool, hardLink);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteBytes(folder.filePath("good.tws"), SampleBytes());
        // For set the target is the second word, followed by its options; for the others it is the
        // last.
        const QString target = folder.filePath(arguments[arguments[0] == "set" ? 1 : arguments.size() - 1]);
        const QString link = folder.filePath("link");

        // The size the command writes, without a limit.
        WriteBytes(target, oldBytes);
        // A run without a limit gives the size of the finished file, from which the limits below
        // are worked out. It also shows that the command succeeds when nothing stops it.
        QCOMPARE(Run(arguments, folder.path()).exitCode, 0);
        const qint64 size = QFileInfo(target).size();

        // Half the size stops the write in the middle. One byte less than the size stops it at the
        // very last byte, which is missed if only the first writes are checked.
        for (const qint64 limit : {size / 2, size - 1}) {
            // Target and link are both removed and made again, so each limit starts from the same
            // old file and link() finds its name free.
            QFile::remove(target);
            QFile::remove(link);
            WriteBytes(target, oldBytes);
            if (hardLink)
                QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
                         0);
            const QStringList entries = QDir(folder.path()).entryList(QDir::Files);

            // The limit is set in the started process, so the test itself can go on writing its
            // files. Soft and hard limit are the same, so the tool cannot raise it again.
            const Outcome outcome = Run(arguments, folder.path(), [limit] {
                const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
                setrlimit(RLIMIT_FSIZE, &fileSize);
            });

            // Goes in front of each message, so that a failure tells which of the two limits it
            // belongs to.
            const QByteArray at = "limit " + QByteArray::number(limit) + ": ";
            QVERIFY2(outcome.exitCode == 1, at + outcome.err);
            QVERIFY2(outcome.err.contains(": file too large for this system's limit"), at + outcome.err);
            // Also for the hard-linked file, which is written in place: after the failed write the
            // old bytes have to be back, at their full length.
            QVERIFY2(ReadBytes(target) == oldBytes, at.constData());
            QVERIFY2(QDir(folder.path()).entryList(QDir::Files) == entries, at.constData());
            if (hardLink)
                QVERIFY2(ReadBytes(link) == oldBytes, at.constData());
        }
    }

    void thumbnail_data()
    {
        // The longer side gets the size asked for and the other follows, rounded down: 90 * 64 /
        // 308 = 18.7 gives 18, and 90 * 512 / 308 = 149.6 gives 149. For 2001 x 601 the boxes of 7
        // leave a last column and row 6 pixels wide, and 601 * 128 / 2001 = 38.4 gives 38.
        QTest::addColumn<QStringList>("size");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("default 128") << QStringList{} << QSize(308, 90) << QSize(128, 37);
        QTest::newRow("-s 64") << QStringList{"-s", "64"} << QSize(308, 90) << QSize(64, 18);
        QTest::newRow("--size 512 enlarges")
            << QStringList{"--size", "512"} << QSize(308, 90) << QSize(512, 149);
        // Reduced box by box first: 7 × 7 boxes, the last column and row of boxes narrower.
        QTest::newRow("2001 x 601, boxes cut at the edges")
            << QStringList{} << QSize(2001, 601) << QSize(128, 38);
        // Here the height is the longer side: 300 * 64 / 1200 = 16 is the width.
        QTest::newRow("tall 300 x 1200") << QStringList{"-s", "64"} << QSize(300, 1200) << QSize(16, 64);
    }

    void thumbnail()
    {
        QFETCH(QStringList, size);
        QFETCH(QSize, picture);
        QFETCH(QSize, expected);
        // Left half in the transparent colour, right half red.
        twJDSkin skin;
        FillSample(skin);
        // The pixels below hold 0x00112233 and the field 0xFF112233; they must still count as the
        // same colour.
        skin.TransparentColor = 0xFF112233;  // the top byte counts for nothing
        skin.Width = picture.width();
        skin.Height = picture.height();
        skin.Picture->SetSize(skin.Width, skin.Height);
        // The columns below half the width get the transparent colour. The lowest byte of a
        // COLORREF is red, so 0x000000FF is pure red and appears as 255, 0, 0 in the picture.
        for (int y = 0; y < skin.Height; ++y)
            for (int x = 0; x < skin.Width; ++x)
                skin.Picture->SetPixel(x, y, x < skin.Width / 2 ? 0x00112233 : 0x000000FF);
        WriteBytes(Path("halves.tws"), SaveSkin(skin));

        QCOMPARE(Run(QStringList{"thumbnail"} + size + QStringList{"halves.tws", "thumb.out"}, dir_.path())
                     .exitCode,
                 0);
        QImage image;
        QVERIFY(image.load(Path("thumb.out"), "PNG"));  // PNG whatever the name
        QCOMPARE(image.size(), expected);
        // Points on the outer edges only, at the top, in the middle and at the bottom. Near the
        // line between the halves, scaling may mix the two colours, so nothing is said about it.
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const QPoint point : {QPoint(0, 0), QPoint(0, bottom / 2), QPoint(0, bottom)})
            QCOMPARE(qAlpha(image.pixel(point)), 0);
        for (const QPoint point : {QPoint(right, 0), QPoint(right, bottom / 2), QPoint(right, bottom)})
            QCOMPARE(image.pixel(point), qRgba(255, 0, 0, 255));
    }

    // "-" reads standard input and, as an output, writes standard output; a picture read
    // there is the one a file gives.
    void standardStreams_data()
    {
        // Input names a file of the test's folder whose bytes are sent to the tool; empty means
        // that standard input ends at once.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("input");  // the fixture given on standard input
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");  // how standard output starts
        QTest::addColumn<QByteArray>("err");  // a part of standard error

        // For the user the input is called "standard input", while JSON in the next row keeps the
        // "-" of the command line, which is the same in every language.
        QTest::newRow("info -") << QStringList{"info", "-"} << "good.tws" << 0
                                << QByteArray("File:                standard input\n") << QByteArray();
        QTest::newRow("info --json -") << QStringList{"info", "--json", "-"} << "good.tws" << 0
                                       << QByteArray("{\"format\":1,\"file\":\"-\",") << QByteArray();
        QTest::newRow("info - refused") << QStringList{"info", "-"} << "mismatch.tws" << 1 << QByteArray("File:")
                                        << QByteArray("peltwright-skin: standard input: refused: checksum mismatch");
        // An empty input is a refused skin with exit code 1, like the empty file, and not
        // something unreadable.
        QTest::newRow("info - of nothing") << QStringList{"info", "-"} << "" << 1 << QByteArray()
                                           << QByteArray("standard input: refused: file too short");
        // Standard input can be read only once, so for the second "-" the tool has to use the
        // bytes it already has. Reading again would find nothing and refuse it.
        QTest::newRow("verify -, twice the same bytes")
            << QStringList{"verify", "-", "good.tws", "-"} << "good.tws" << 0
            << QByteArray("standard input: OK\ngood.tws: OK\nstandard input: OK\n") << QByteArray();
        QTest::newRow("verify - refused") << QStringList{"verify", "-"} << "text.tws" << 1
                                          << QByteArray("standard input: not a skin file\n") << QByteArray();
        QTest::newRow("export - to bmp") << QStringList{"export", "--format", "bmp", "-", "-"} << "good.tws" << 0
                                         << QByteArray("BM") << QByteArray();
        QTest::newRow("export to png on standard output")
            << QStringList{"export", "good.tws", "-", "--format", "png"} << "" << 0 << QByteArray("\x89PNG\r\n\x1a\n")
            << QByteArray();
        // With a file the format follows from the extension; "-" has none, so --format is required
        // and its absence is a usage error.
        QTest::newRow("export - without --format") << QStringList{"export", "good.tws", "-"} << "" << 2
                                                   << QByteArray() << QByteArray("standard output: --format");
        QTest::newRow("export --format of another kind")
            << QStringList{"export", "--format", "jpg", "good.tws", "-"} << "" << 2 << QByteArray()
            << QByteArray("--format takes bmp or png, not \"jpg\"");
        QTest::newRow("thumbnail - -") << QStringList{"thumbnail", "-", "-"} << "good.tws" << 0
                                       << QByteArray("\x89PNG\r\n\x1a\n") << QByteArray();
        QTest::newRow("thumbnail - refused") << QStringList{"thumbnail", "-", "t.png"} << "nofit.tws" << 1
                                             << QByteArray() << QByteArray("standard input: refused");
        QTest::newRow("create --comments-file -")
            << QStringList{"create", "new.tws", "--comments-file", "-"} << "comments.txt" << 0 << QByteArray()
            << QByteArray();
        QTest::newRow("create --comments-file - not UTF-8")
            << QStringList{"create", "new.tws", "--comments-file", "-"} << "latin1.txt" << 1 << QByteArray()
            << QByteArray("peltwright-skin: standard input: not valid UTF-8\n");
        QTest::newRow("create --picture -") << QStringList{"create", "new.tws", "--picture", "-"} << "small.bmp"
                                            << 0 << QByteArray() << QByteArray();
        QTest::newRow("create --picture - not a picture")
            << QStringList{"create", "new.tws", "--picture", "-"} << "notimage.bmp" << 1 << QByteArray()
            << QByteArray("peltwright-skin: standard input: Bitmap image is not valid");
        QTest::newRow("set --picture -") << QStringList{"set", "edit.tws", "--picture", "-"} << "small.bmp" << 0
                                         << QByteArray() << QByteArray();
        // Two options cannot share one stream, as the first would leave nothing for the second, so
        // this is refused as wrong usage.
        QTest::newRow("both read standard input")
            << QStringList{"create", "new.tws", "--picture", "-", "--comments-file", "-"} << "small.bmp" << 2
            << QByteArray() << QByteArray("cannot both read standard input");
    }
    void standardStreams()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The row's files are copied into a new folder, so whatever a row writes neither meets the
        // fixtures nor the next row.
        for (const QString& name : {"good.tws", "mismatch.tws", "nofit.tws", "text.tws", "small.bmp", "notimage.bmp"})
            QVERIFY(QFile::copy(Path(name), folder.filePath(name)));
        WriteBytes(folder.filePath("edit.tws"), SampleBytes());
        // Comments in valid UTF-8 with a CR LF; latin1.txt starts with C5, which in UTF-8 needs a
        // following byte of another range than the letter s.
        WriteBytes(folder.filePath("comments.txt"), "\xC3\x85sa\r\nline");
        WriteBytes(folder.filePath("latin1.txt"), "\xC5sa");
        Start start;
        if (!input.isEmpty())
            start.input = ReadBytes(folder.filePath(input));
        const Outcome outcome = Run(arguments, folder.path(), start);
        QVERIFY2(outcome.exitCode == exitCode, outcome.err.constData());
        QVERIFY2(outcome.out.startsWith(out), outcome.out.left(200).constData());
        QVERIFY2(outcome.err.contains(err), outcome.err.constData());
        // "-" is never a file's name.
        QVERIFY(!QFile::exists(folder.filePath("-")));
        // When the output looks like a picture it has to load as one. A message or line mixed into
        // the same stream would spoil it.
        if (outcome.out.startsWith("\x89PNG") || outcome.out.startsWith("BM")) {
            QImage image;
            QVERIFY(image.loadFromData(outcome.out));
            QVERIFY(!image.isNull());
        }
        // No file may be left by a command that failed, whichever of the two output names the row
        // uses.
        if (exitCode != 0)
            QVERIFY(!QFile::exists(folder.filePath("new.tws")) && !QFile::exists(folder.filePath("t.png")));
        twJDSkin made;
        if (input == "comments.txt") {
            QCOMPARE(LoadSkin(folder.filePath("new.tws"), made), 0);
            QCOMPARE(QStringFromSkinText(made.Comments), QString::fromUtf8("\xC3\x85sa\r\nline"));
        }
        // Both rows with this input name the skin as the second word: new.tws for create and
        // edit.tws for set. Only the pictures are compared, as the other fields of the two differ.
        if (input == "small.bmp" && exitCode == 0) {
            const QString target = folder.filePath(arguments[1]);
            QCOMPARE(LoadSkin(target, made), 0);
            twJDSkin expected;
            FillSample(expected);
            *expected.Picture = ExpectedPicture(QImage(Path("small.bmp")));
            QVERIFY(*made.Picture == *expected.Picture);
        }
    }

    // The same keys for a file that is good, refused or unreadable, and for a folder that
    // cannot be read; the error code in every language the same, its message translated.
    void jsonKeys_data()
    {
        // One code for each object in the order of the output, so their number is also the number
        // of lines expected.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("codes");  // each object's errorCode, "" for null
        QTest::newRow("info, one of each")
            << QStringList{"info", "--json", "good.tws", "tiny.tws", "mismatch.tws", "missing.tws", "pipe.tws"}
            << QStringList{"", "no-length", "checksum-mismatch", "no-such-file", "not-a-regular-file"};
        QTest::newRow("verify, one of each")
            << QStringList{"verify", "--json", "good.tws", "text.tws", "missing.tws", "nowhere/"}
            << QStringList{"", "not-a-skin", "no-such-file", "no-such-file"};
        // The folder is empty, so there is no file to report and no object is printed; the command
        // still ends with 0.
        QTest::newRow("verify, a folder") << QStringList{"verify", "--json", "folder.tws"} << QStringList{};
    }
    void jsonKeys()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, codes);
        // Outputs by language in the order of the loop: 0 is English, 1 German, 2 Russian. The
        // comparisons at the end use these positions.
        QList<QList<QJsonObject>> runs;
        for (const char* language : {"en", "de", "ru"}) {
            Start start;
            // Three variables, since LC_ALL comes before LANG and LANGUAGE can name the language
            // of messages by itself. Setting all of them leaves nothing of the surrounding user's
            // choice.
            start.environment.insert("LANG", QStringLiteral("%1_%2.UTF-8").arg(language, QString(language).toUpper()));
            start.environment.insert("LC_ALL", QStringLiteral("%1_%2.UTF-8").arg(language, QString(language).toUpper()));
            start.environment.insert("LANGUAGE", language);
            const Outcome outcome = Run(arguments, dir_.path(), start);
            // The two rows that name a missing file end in 3, and the one with the empty folder in
            // 0.
            QCOMPARE(outcome.exitCode, codes.contains("no-such-file") ? 3 : 0);
            QList<QJsonObject> objects;
            // One object on each line.
            for (const QByteArray& line : outcome.out.split('\n')) {
                if (line.isEmpty())
                    continue;
                QJsonParseError error;
                objects.append(QJsonDocument::fromJson(line, &error).object());
                QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
                QCOMPARE(objects.last().keys(), InfoJsonKeys());
            }
            QCOMPARE(objects.size(), codes.size());
            for (qsizetype i = 0; i < codes.size(); ++i) {
                // The text is compared first, then whether it is null; toString() gives an empty
                // string for null as well, so the first line alone would accept "" in its place.
                QCOMPARE(objects[i].value("errorCode").toString(), codes[i]);
                QCOMPARE(objects[i].value("errorCode").isNull(), codes[i].isEmpty());
            }
            runs.append(objects);
        }
        for (const QList<QJsonObject>& run : runs)
            for (qsizetype i = 0; i < run.size(); ++i) {
                // The codes and the status are meant for scripts, so they must not follow the
                // language.
                QCOMPARE(run[i].value("errorCode"), runs[0][i].value("errorCode"));
                QCOMPARE(run[i].value("status"), runs[0][i].value("status"));
            }
        // The message is the user's language's: "file too short" is translated.
        if (arguments.contains("tiny.tws"))
            QVERIFY(runs[1][1].value("error") != runs[0][1].value("error"));
    }

    void journalJson()
    {
        const Outcome outcome = Run({"journal", "--json"}, dir_.path());
        // 0 needs a journal without waiting saves. The tests before this one use the same journal
        // and clear it at their end.
        QCOMPARE(outcome.exitCode, 0);
        const QJsonObject json = QJsonDocument::fromJson(outcome.out).object();
        QStringList keys{"format", "folder", "folderNameEscaped", "status", "errorCode", "error", "entries"};
        // Sorted like the keys of a QJsonObject, to which the list is compared.
        keys.sort();
        QCOMPARE(json.keys(), keys);
        QCOMPARE(json.value("format").toInt(), 1);
        QVERIFY(json.value("entries").isArray());
        // --json belongs to the listing and does not go together with an action.
        QCOMPARE(Run({"journal", "--json", "--finish"}, dir_.path()).exitCode, 2);
        // With no folder to keep it in, the same keys, the entries null.
        Start start;
        // Both variables have to go, since either of them would give the tool a place for its
        // journal.
        start.environment.remove("HOME");
        start.environment.remove("XDG_STATE_HOME");
        const Outcome none = Run({"journal", "--json"}, dir_.path(), start);
        QCOMPARE(none.exitCode, 3);
        const QJsonObject missing = QJsonDocument::fromJson(none.out).object();
        QCOMPARE(missing.keys(), keys);
        // Null says that the entries are not known, while an empty array would say that there are
        // none.
        QVERIFY(missing.value("entries").isNull());
        QCOMPARE(missing.value("status").toString(), QString("unreadable"));
    }

    // One table for every command: 0 all good, 1 refused or a write failed, 2 usage,
    // 3 could not be read; of several, the highest.
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Shortens the table to one line for each case: name, command line, code.
        const auto row = [](const char* name, const QStringList& arguments, int code) {
            QTest::newRow(name) << arguments << code;
        };
        row("info good", {"info", "good.tws"}, 0);
        row("info refused", {"info", "mismatch.tws"}, 1);
        row("info missing", {"info", "missing.tws"}, 3);
        // The good file comes last and the missing one first, so neither the order nor a later
        // success may lower the result.
        row("info refused and missing", {"info", "missing.tws", "mismatch.tws", "good.tws"}, 3);
        row("info folder", {"info", "folder.tws"}, 3);
        row("verify refused and good", {"verify", "good.tws", "tiny.tws"}, 1);
        row("verify pipe", {"verify", "pipe.tws"}, 3);
        row("export good", {"export", "good.tws", "out.png"}, 0);
        row("export refused", {"export", "nofit.tws", "out.png"}, 1);
        row("export missing", {"export", "missing.tws", "out.png"}, 3);
        // Something that cannot be written is a 1, whereas a missing input in the row before is a
        // 3.
        row("export into a missing folder", {"export", "good.tws", "nowhere/out.png"}, 1);
        row("export as jpg", {"export", "good.tws", "out.jpg"}, 2);
        row("create", {"create", "new.tws"}, 0);
        row("create into a missing folder", {"create", "nowhere/new.tws"}, 1);
        // The same difference for a second input file: a picture that is not there gives 3, one
        // that is no picture gives 1.
        row("create, picture missing", {"create", "new.tws", "--picture", "missing.png"}, 3);
        row("create, picture refused", {"create", "new.tws", "--picture", "notimage.bmp"}, 1);
        row("create, comments file missing", {"create", "new.tws", "--comments-file", "missing.txt"}, 3);
        row("set", {"set", "edit.tws", "--name", "x"}, 0);
        row("set refused", {"set", "mismatch.tws", "--name", "x"}, 1);
        row("set missing", {"set", "missing.tws", "--name", "x"}, 3);
        row("set without fields", {"set", "edit.tws"}, 2);
        row("thumbnail", {"thumbnail", "good.tws", "t.png"}, 0);
        row("thumbnail missing", {"thumbnail", "missing.tws", "t.png"}, 3);
        // Together with the next row this needs a journal with no waiting entry, so tests that
        // leave one must clear it.
        row("journal, empty", {"journal"}, 0);
        row("journal --finish, nothing to do", {"journal", "--finish"}, 0);
        row("journal --discard, no such entry", {"journal", "--discard", "x.entry"}, 1);
        row("unknown command", {"frob"}, 2);
        row("unknown option", {"info", "--frob", "good.tws"}, 2);
        row("missing value", {"set", "edit.tws", "--name"}, 2);
        row("quiet and good", {"verify", "--quiet", "good.tws"}, 0);
    }
    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // A new folder for every row, so that rows which write do not depend on their order.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString& name : {"good.tws", "mismatch.tws", "nofit.tws", "tiny.tws", "notimage.bmp"})
            QVERIFY(QFile::copy(Path(name), folder.filePath(name)));
        QVERIFY(QDir(folder.path()).mkpath("folder.tws"));
        // Made here and not copied with the others, because copying would try to read the pipe.
        QCOMPARE(mkfifo(QFile::encodeName(folder.filePath("pipe.tws")).constData(), 0600), 0);
        WriteBytes(folder.filePath("edit.tws"), SampleBytes());
        const Outcome outcome = Run(arguments, folder.path());
        QVERIFY2(outcome.exitCode == exitCode, outcome.err.constData());
        // Every message has one shape.
        for (const QByteArray& line : outcome.err.split('\n'))
            QVERIFY2(line.isEmpty() || line.startsWith("peltwright-skin: ") || line.startsWith("Try "), line.constData());
        // verify says of each file on standard output; other commands say only failures.
        if (arguments[0] != "verify")
            QVERIFY(outcome.err.isEmpty() == (exitCode == 0));
    }

    // set with nothing to change is a usage error and leaves the file alone, even its time.
    void setWithoutFields_data()
    {
        // None of these options changes a field, so each has to be treated like a command line
        // without options.
        QTest::addColumn<QStringList>("options");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("--no-journal alone") << QStringList{"--no-journal"};
        QTest::newRow("--quiet alone") << QStringList{"--quiet"};
    }
    void setWithoutFields()
    {
        QFETCH(QStringList, options);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath("edit.tws");
        WriteBytes(path, SampleBytes());
        // A time far in the past. If the file were written, even with the same bytes, its time
        // would jump to the present and show.
        struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        const Outcome outcome = Run(QStringList{"set", "edit.tws"} + options, folder.path());
        QCOMPARE(outcome.exitCode, 2);
        QCOMPARE(outcome.err, QByteArray("peltwright-skin: set takes at least one field to change\n"
                                         "Try \"peltwright-skin --help\".\n"));
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // The inode would change if the file were replaced, the time if it were written in place;
        // both are compared along with the bytes.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(ReadBytes(path), SampleBytes());
    }

    // A text option that is not UTF-8 is refused as a comments file is, and nothing is written.
    void textOptionsNotUtf8_data()
    {
        QTest::addColumn<QByteArray>("option");
        // All options that take text, with both spellings of the version.
        for (const char* option : {"--name", "--version", "--skin-version", "--author", "--email", "--icq", "--comments"})
            QTest::newRow(option) << QByteArray(option);
    }
    void textOptionsNotUtf8()
    {
        QFETCH(QByteArray, option);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteBytes(folder.filePath("edit.tws"), SampleBytes());
        // --skin-version is another name for the same option, and messages use --version for both.
        const QByteArray shown = option == "--skin-version" ? "--version" : option;
        // Each option is tried on a command that changes a file and on one that makes a new file.
        for (const QList<QByteArray>& command : QList<QList<QByteArray>>{{"set", "edit.tws"}, {"create", "new.tws"}}) {
            // The literal is in two parts because b is a hexadecimal digit: written together, the
            // compiler would read it as a part of the escape. The byte FF occurs nowhere in UTF-8.
            const Outcome outcome = RunWithBytes(command + QList<QByteArray>{option, "a\xff" "b"}, folder.path());
            QCOMPARE(outcome.exitCode, 2);
            // The message names the option and not the value, which could not be shown as text.
            QVERIFY2(outcome.err.startsWith("peltwright-skin: " + shown + ": not valid UTF-8\n"), outcome.err.constData());
        }
        // Neither the existing skin nor a new one was written by the refused commands.
        QCOMPARE(ReadBytes(folder.filePath("edit.tws")), SampleBytes());
        QVERIFY(!QFile::exists(folder.filePath("new.tws")));
        // Text that is UTF-8 goes in as it is.
        QCOMPARE(RunWithBytes({"set", "edit.tws", option, "\xC3\x85"}, folder.path()).exitCode, 0);
    }

    // A backslash in a text is shown as two, so that no text passes for an escape.
    void backslashesEscaped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("shown");
        // A single backslash is doubled in the output, so a reader can tell it from the start of
        // an escape.
        QTest::newRow("a backslash") << QString("a\\b") << QByteArray("a\\\\b");
        QTest::newRow("text that looks like an escape") << QString("x\\u0001") << QByteArray("x\\\\u0001");
        QTest::newRow("a control character") << QString("x\x01") << QByteArray("x\\u0001");
        QTest::newRow("a backslash, then a control character")
            << QString("\\\x01") << QByteArray("\\\\\\u0001");
    }
    void backslashesEscaped()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, shown);
        twJDSkin skin;
        FillSample(skin);
        // Set through the library, so that the name reaches the file exactly and no command line
        // takes part in it.
        skin.SkinName = name.toStdU16String();
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        WriteBytes(folder.filePath("b.tws"), SaveSkin(skin));
        const Outcome outcome = Run({"info", "b.tws"}, folder.path());
        QCOMPARE(outcome.exitCode, 0);
        // The label and the line feed enclose the value, so nothing may stand before or after the
        // expected text.
        QVERIFY2(outcome.out.contains("Skin name:           " + shown + "\n"), outcome.out.constData());
    }

    // Qt's refusals of options come in the tool's shape, in the user's language or not.
    void optionErrorsInOneShape_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("start");
        // A message of this form has three parts: the tool, the option or command concerned, and
        // the reason. The table holds the first two, as the reason depends on the language.
        QTest::newRow("unknown long option") << QStringList{"info", "--frob", "good.tws"}
                                             << QByteArray("peltwright-skin: --frob: ");
        QTest::newRow("unknown short option") << QStringList{"verify", "-z", "good.tws"}
                                              << QByteArray("peltwright-skin: -z: ");
        QTest::newRow("before the command") << QStringList{"--frob", "info"} << QByteArray("peltwright-skin: --frob: ");
        // With a missing value it is the command that is named in front, not the option.
        QTest::newRow("missing value") << QStringList{"set", "good.tws", "--name"}
                                       << QByteArray("peltwright-skin: set: ");
    }
    void optionErrorsInOneShape()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, start);
        // The locale is German in both rounds and LANGUAGE alone chooses the language, so the form
        // is checked with and without a translation.
        for (const char* language : {"en", "de"}) {
            Start how;
            how.environment.insert("LANG", "de_DE.UTF-8");
            how.environment.insert("LC_ALL", "de_DE.UTF-8");
            how.environment.insert("LANGUAGE", language);
            const Outcome outcome = Run(arguments, dir_.path(), how);
            QCOMPARE(outcome.exitCode, 2);
            QVERIFY2(outcome.err.startsWith(start), outcome.err.constData());
            // Two lines: the message and the hint to the help. A longer text of Qt's own in
            // between would be noticed.
            QCOMPARE(outcome.err.count('\n'), 2);
        }
    }

    // --quiet: failures only.
    void quiet()
    {
        // Good files stand on both sides of the refused one, so only its line may remain, while
        // the exit code is the same as without the option.
        const Outcome outcome = Run({"verify", "--quiet", "good.tws", "tiny.tws", "good.tws"}, dir_.path());
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.out, QByteArray("tiny.tws: file too short\n"));
        // The short form, with nothing but a good file, prints nothing at all.
        QCOMPARE(Run({"verify", "-q", "good.tws"}, dir_.path()).out, QByteArray());
    }

    // An entry whose save never began is listed as such; finishing drops it and says so.
    void journalEntryThatNeverBegan()
    {
        const QString journal = Path("state/peltwright/journal");
        // The test makes the folders itself, since no earlier command needs to have done it.
        QVERIFY(QDir().mkpath(journal));
        // mkpath leaves the mode to the user's mask. All three folders are closed to others,
        // because a journal that others may write is not used.
        for (const QString& folder : {Path("state"), Path("state/peltwright"), journal})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const QString entry = journal + "/0000000000000099-empty.entry";
        // An entry without any content stands for a save that ended before it had noted anything,
        // and so before it changed the file.
        WriteBytes(entry, QByteArray());
        QCOMPARE(::chmod(QFile::encodeName(entry).constData(), 0600), 0);
        const Outcome listed = Run({"journal"}, dir_.path());
        // The listing still gives 1, as there is something left to clear away.
        QCOMPARE(listed.exitCode, 1);
        QVERIFY2(listed.out.contains("\n  the file was never touched; finishing drops it\n"), listed.out.constData());
        const Outcome json = Run({"journal", "--json"}, dir_.path());
        // The state in JSON is a fixed word for scripts, next to the sentence for the user.
        QVERIFY2(json.out.contains("\"state\":\"never-begun\""), json.out.constData());
        const Outcome finished = Run({"journal", "--finish"}, dir_.path());
        QVERIFY2(finished.out.contains("0000000000000099-empty.entry: the file was never touched\n"),
                 finished.out.constData());
        // Nothing had to be written, so dropping the entry counts as finished and gives 0, unlike
        // an entry that is set aside.
        QCOMPARE(finished.exitCode, 0);
        QVERIFY(!QFile::exists(entry));
        // The journal is empty again, which also leaves the shared state folder clean for other
        // tests.
        QCOMPARE(Run({"journal"}, dir_.path()).exitCode, 0);
    }
};

// No window is needed: the class drives the tool as a process and works with QImage, so a core
// application is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestSkinTool)
#include "tst_skintool.moc"
