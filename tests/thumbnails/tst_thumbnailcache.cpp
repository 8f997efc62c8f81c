// The desktop's thumbnail cache: the names and keys that file managers find (checked with
// gio, GLib's own reader of the cache), stale and broken entries never read as current,
// and every write whole, private and alone in its folder, or nothing at all.
#include "filefaults.h"
#include "inchild.h"
#include "layername.h"
#include "pngcheck.h"
#include "thumbnailcache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Drives the thumbnail cache through its own functions and then looks at the files it left, by way
// of Qt, libpng, stat and gio. QtTest runs init before and cleanup after each data row, so a row
// has its own home, cache home and files folder, which the cache finds through the HOME and
// XDG_CACHE_HOME variables of this process. A test describes a skin file as a TThumbnailSource,
// taken from a real file by MakeFile and SourceOf or filled in by hand where no file need exist.
// The fault hooks and the Qt message handler are shared by the whole process, so tests that set
// them must also take them away.
Q_DECLARE_METATYPE(TThumbnailSize)

namespace {

// The modification time and size of the files the tests make, set by hand.
constexpr std::int64_t FileMTime = 1700000000;
// The length, 15, is what the Thumb::Size key must say for a file made by MakeFile.
const QByteArray FileBytes = "twPK skin bytes";

// Makes the file, and the folders above it within `root`, with FileBytes and FileMTime.
void MakeFile(const QString& root, const QString& relative)
{
    // Works on the name's bytes with plain system calls, because some tests use names that are not
    // UTF-8 and could not be made through QFile or QDir.
    const std::string path = LayerFileName(root + QLatin1Char('/') + relative);
    // The search starts behind the slash after `root`, which must exist already. For
    // "Ordner/Снег.tws" the loop makes just Ordner; a folder left by an earlier call is accepted
    // through EEXIST.
    for (std::string::size_type slash = LayerFileName(root).size() + 1;
         (slash = path.find('/', slash)) != std::string::npos; ++slash)
        QVERIFY(::mkdir(path.substr(0, slash).c_str(), 0755) == 0 || errno == EEXIST);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, path.c_str());
    QCOMPARE(::write(fd, FileBytes.constData(), FileBytes.size()), static_cast<ssize_t>(FileBytes.size()));
    ::close(fd);
    // Set after the write, which stamps the file with the current time itself. The first element
    // is the access time, the second the modification time.
    const struct timeval times[2] = {{FileMTime, 0}, {FileMTime, 0}};
    QCOMPARE(::utimes(path.c_str(), times), 0);
}

// The file as stat() gives it.
TThumbnailSource SourceOf(const QString& path)
{
    struct stat status = {};
    // A failed stat gives time 0 and size -1, a size no real file has, so the source cannot pass
    // for one made by MakeFile.
    if (::stat(LayerFileName(path).c_str(), &status) != 0)
        return {path, 0, -1};
    return {path, static_cast<std::int64_t>(status.st_mtime), static_cast<std::int64_t>(status.st_size)};
}

// The pixels depend on x and y alone, so two calls with one size give equal pictures and a test
// can rebuild what it expects. Alpha runs from 255 down to 249 across seven columns, so a lost or
// premultiplied alpha would show; pixel (1, 0) is red 37, green 11, blue 1, alpha 254.
QImage Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba((x * 37 + y) & 0xFF, (y * 53 + x * 11) & 0xFF, (x ^ y) & 0xFF, 255 - x % 7));
    return image;
}

// A PNG with these text keys, as any program might write one.
QByteArray Png(const QImage& picture, const QList<QPair<QString, QString>>& keys)
{
    // setText detaches this copy from the shared pixels, so the caller's picture stays without
    // keys and can still be compared later. QImageWriter writes the image's texts into the PNG.
    QImage image = picture;
    for (const auto& [key, value] : keys)
        image.setText(key, value);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Makes the folders above the file too, and replaces what the file held before.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden and system entries are asked for so that a leftover temporary file with a leading dot, or
// a FIFO, would be seen. A folder that does not exist gives an empty list, the same as an empty
// one.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A failed stat leaves mode 0, so Mode() gives 0 for a missing file, which matches none of the
// modes the tests expect.
struct stat Status(const QString& path)
{
    struct stat status = {};
    if (::stat(LayerFileName(path).c_str(), &status) != 0)
        status.st_mode = 0;
    return status;
}

// Keeps the permission bits with set-id and sticky, and drops the file type, so a result compares
// directly with 0600 or 0700.
int Mode(const QString& path)
{
    return static_cast<int>(Status(path).st_mode & 07777);
}

// 32 hex digits and ".png" make 36 characters, the length concurrentWrites checks. Reckoned here
// apart from the cache's code, so the two can be held against each other.
QString Md5Name(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           QStringLiteral(".png");
}

// The path as a bash word: $'…' with each byte past a few plain ones as \xNN.
QByteArray BashQuoted(const std::string& bytes)
{
    // Two digits are needed: bash takes up to two hex digits after \x, so a tab before an "a"
    // written as \x9 would swallow the letter and become byte 0x9a. Quotes and backslashes are
    // escaped as well, and the word is plain ASCII, so it passes through the later string
    // conversions unchanged.
    QByteArray word = "$'";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '/' || c == '.' || c == '_' || c == '-')
            word += c;
        else
            word += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
    }
    return word + '\'';
}



// What gio says of the file: its "uri:" line and its thumbnail attributes.
struct TGioSays
{
    QByteArray uri;
    QString thumbnailPath;
    // Kept as the text gio prints, "TRUE" for a current thumbnail; empty when gio printed no such
    // line.
    QString isValid;
    QString failure;  // when gio did not run or failed
};

// Runs `gio info` on one file and picks three lines from its output. Callers check `failure`
// before the rest, since a run that failed returns with the other fields empty.
TGioSays GioInfo(const QString& gio, const QString& file)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // gio has to look in this test's cache and not the user's, so the two variables set by init()
    // are handed over explicitly.
    environment.insert(QStringLiteral("HOME"), QString::fromLocal8Bit(qgetenv("HOME")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME")));
    // Keeps GLib to its built-in local file system code, so the answer does not depend on a
    // running desktop service.
    environment.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
    process.setProcessEnvironment(environment);
    const QStringList attributes = {QStringLiteral("info"), QStringLiteral("-a"),
                                    QStringLiteral("thumbnail::path,thumbnail::is-valid")};
    const std::string bytes = LayerFileName(file);
    // QProcess gives the arguments to the program in the local 8-bit encoding, which cannot
    // hold a byte that is not UTF-8: such a name goes through bash, quoted byte by byte.
    if (file.toLocal8Bit().toStdString() == bytes && QFile::encodeName(file).toStdString() == bytes) {
        process.start(gio, attributes + QStringList{file});
    } else {
        // bash receives gio's path as $0, so that path needs no quoting of its own. With exec, gio
        // takes bash's place and its exit code is the one tested below.
        const QByteArray script =
            "exec \"$0\" " + attributes.join(QLatin1Char(' ')).toLatin1() + ' ' + BashQuoted(bytes);
        process.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromLatin1(script), gio});
    }
    TGioSays says;
    // Also true when the program could not be started, because waitForFinished then returns false;
    // 30 seconds bound a gio that hangs.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        says.failure =
            QStringLiteral("gio failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return says;
    }
    // gio indents the attribute lines, hence the trimming before the prefixes are compared. The
    // numbers given to mid() are the prefix lengths: 5 for "uri: ", 17 for "thumbnail::path: " and
    // 21 for "thumbnail::is-valid: ", and must change with the prefixes.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("uri: "))
            says.uri = trimmed.mid(5);
        else if (trimmed.startsWith("thumbnail::path: "))
            says.thumbnailPath = QString::fromLocal8Bit(trimmed.mid(17));
        else if (trimmed.startsWith("thumbnail::is-valid: "))
            says.isValid = QString::fromLatin1(trimmed.mid(21));
    }
    return says;
}

// The callback for nftw in cleanup(). remove() deletes a folder only when it is empty, so the walk
// must give contents before their folder (FTW_DEPTH); a result other than 0 ends the walk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// A file that cannot be opened gives empty bytes, just like an empty file, so callers that must
// tell them apart check for the file as well.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The warnings said while it lives, in place of the test log's.
class TWarnings
{
public:
    // The handler goes in before current_ is set; a message that comes between the two is dropped,
    // since Handle() finds no object to give it to.
    TWarnings() : previous_(qInstallMessageHandler(&TWarnings::Handle))
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = this;
    }
    ~TWarnings()
    {
        // The old handler comes back first, so new messages no longer arrive here. A call of
        // Handle() already under way in another thread then either finishes its append before the
        // lock is taken, or finds null and does not touch the dying object.
        qInstallMessageHandler(previous_);
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = nullptr;
    }
    // current_ holds this object's address, so a copy would not be the one that receives the
    // messages.
    TWarnings(const TWarnings&) = delete;
    TWarnings& operator=(const TWarnings&) = delete;

    // In the order they were said, from the object's making on; it is not emptied between writes,
    // so a later comparison lists the earlier warnings too.
    QStringList said;

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Qt may call the handler from whatever thread says something, hence the lock. Messages of
        // other types are dropped while the object lives.
        std::lock_guard<std::mutex> lock(mutex_);
        if (current_ && type == QtWarningMsg)
            current_->said << message;
    }

    QtMessageHandler previous_;
    static inline std::mutex mutex_;
    // Handle() is static and finds its object here. One object may live at a time, because the
    // destructor sets null and does not bring back an earlier one.
    static inline TWarnings* current_ = nullptr;
};

}  // namespace

class TestThumbnailCache : public QObject
{
    Q_OBJECT

    // Each test's own home, cache home (made by the writes) and files.
    std::unique_ptr<QTemporaryDir> dir_;
    // init() names this folder but does not make it, so the first write has to create it with the
    // right mode; writtenEntries checks that it is 0700.
    QString cacheHome_;
    QString files_;

private slots:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        files_ = dir_->filePath(QStringLiteral("files"));
        cacheHome_ = dir_->filePath(QStringLiteral("cache"));
        // HOME is moved along with the cache home, so that a lookup that falls back to HOME still
        // stays within this test's folder.
        QVERIFY(QDir().mkpath(files_) && QDir().mkpath(dir_->filePath(QStringLiteral("home"))));
        qputenv("HOME", QFile::encodeName(dir_->filePath(QStringLiteral("home"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome_));
    }

    // By the bytes of the names, which QDir cannot give back for those that are not UTF-8.
    void cleanup()
    {
        // First, because a failed QVERIFY or QCOMPARE returns from the test at once and may leave
        // faults set; these would then hit the removal below and the tests after it.
        SetFileFaults({});
        ::nftw(LayerFileName(dir_->path()).c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        // The walk above has removed the folder itself too, as its last entry; this drops the
        // object that stood for it.
        dir_.reset();
    }

    // Where the cache lies for each setting of the two variables.
    void cacheFolder_data()
    {
        QTest::addColumn<QByteArray>("xdgCacheHome");  // "-" unset
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("folder");
        // é as two valid UTF-8 bytes, then 0xFF, which occurs nowhere in UTF-8: the name must come
        // through with both kinds of bytes intact.
        const QString nonUtf8 = QtFileName("/tmp/caf\xc3\xa9-\xff");
        QTest::newRow("XDG_CACHE_HOME")
            << QByteArray("/x/cache") << QByteArray("/x/home") << "/x/cache/thumbnails";
        QTest::newRow("its trailing slash")
            << QByteArray("/x/cache/") << QByteArray("/x/home") << "/x/cache/thumbnails";
        QTest::newRow("not UTF-8") << QByteArray("/tmp/caf\xc3\xa9-\xff") << QByteArray("/x/home")
                                   << nonUtf8 + "/thumbnails";
        // A relative or empty XDG_CACHE_HOME counts as unset, and HOME decides. When HOME is
        // relative or unset as well there is no cache at all, which is the empty folder in the
        // last two rows.
        QTest::newRow("XDG_CACHE_HOME relative")
            << QByteArray("x/cache") << QByteArray("/x/home") << "/x/home/.cache/thumbnails";
        QTest::newRow("XDG_CACHE_HOME empty")
            << QByteArray("") << QByteArray("/x/home") << "/x/home/.cache/thumbnails";
        QTest::newRow("XDG_CACHE_HOME unset")
            << QByteArray("-") << QByteArray("/x/home") << "/x/home/.cache/thumbnails";
        QTest::newRow("HOME relative") << QByteArray("-") << QByteArray("x/home") << QString();
        QTest::newRow("neither") << QByteArray("-") << QByteArray("-") << QString();
    }

    // Changes the variables of the whole process and does not restore them; the next init() sets
    // both again. With no cache folder the paths must be empty and both kinds of write must return
    // false, not land in some path relative to the working folder.
    void cacheFolder()
    {
        QFETCH(QByteArray, xdgCacheHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, folder);
        const auto set = [](const char* variable, const QByteArray& value) {
            if (value == "-")
                qunsetenv(variable);
            else
                qputenv(variable, value);
        };
        set("XDG_CACHE_HOME", xdgCacheHome);
        set("HOME", home);
        QCOMPARE(ThumbnailCacheFolder(), folder);
        const QByteArray uri = ThumbnailUri(QStringLiteral("/x/a.tws"));
        QCOMPARE(ThumbnailPath(uri, TThumbnailSize::Normal).isEmpty(), folder.isEmpty());
        QCOMPARE(FailedThumbnailPath(uri).isEmpty(), folder.isEmpty());
        if (folder.isEmpty()) {
            QVERIFY(!WriteCachedThumbnail({QStringLiteral("/x/a.tws"), FileMTime, 1}, TThumbnailSize::Normal,
                                          Picture(8, 8)));
            QVERIFY(!WriteFailedThumbnail({QStringLiteral("/x/a.tws"), FileMTime, 1}));
        }
    }

    // What we write is what GLib looks up: the same URI, the same cache file, and valid.
    void namesAsGioFindsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("plain.tws");
        QTest::newRow("spaces") << QStringLiteral(" two  words .tws");
        QTest::newRow("brackets") << QStringLiteral("[brackets].tws");
        QTest::newRow("semicolon") << QStringLiteral("semi;colon.tws");
        QTest::newRow("percent") << QStringLiteral("100%.tws");
        QTest::newRow("hash") << QStringLiteral("#hash.tws");
        QTest::newRow("plus equals comma") << QStringLiteral("a+b=c,d.tws");
        QTest::newRow("quote parentheses") << QStringLiteral("it's (1).tws");
        QTest::newRow("kept marks") << QStringLiteral("!$&*-._~:@.tws");
        QTest::newRow("escaped marks") << QStringLiteral("\"<>?\\^`{|}.tws");
        QTest::newRow("tab and DEL") << QStringLiteral("tab\there\x7f.tws");
        QTest::newRow("non-ASCII") << QStringLiteral("Ordner/Снег.tws");
        // Valid and invalid bytes are mixed in one name, and in the next row the invalid byte sits
        // in the folder's name, so escaping must go by single bytes along the whole path.
        QTest::newRow("not UTF-8") << QtFileName(std::string("\xff\xfe caf\xc3\xa9 \x80.tws"));
        QTest::newRow("not UTF-8 folder") << QtFileName(std::string("dir\xe9/x[1].tws"));
    }

    void namesAsGioFindsThem()
    {
        QFETCH(QString, name);
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        // A failure and not a skip, so a machine without gio cannot pass this test unnoticed.
        if (gio.isEmpty())
            QFAIL("gio is missing (package libglib2.0-bin)");
        MakeFile(files_, name);
        const QString path = files_ + QLatin1Char('/') + name;
        const TThumbnailSource file = SourceOf(path);
        // Shows that the file was made and its time set before gio is asked; SourceOf gives 0 if
        // stat failed.
        QCOMPARE(file.MTime, FileMTime);
        const QByteArray uri = ThumbnailUri(path);

        // gio calls a thumbnail valid by comparing the keys stored in it with the file, so this
        // write must carry the URI and time of the very file MakeFile made.
        QVERIFY(WriteCachedThumbnail(file, TThumbnailSize::Normal, Picture(128, 40)));
        TGioSays says = GioInfo(gio, path);
        QVERIFY2(says.failure.isEmpty(), qPrintable(says.failure));
        QCOMPARE(says.uri, uri);
        QCOMPARE(says.thumbnailPath, ThumbnailPath(uri, TThumbnailSize::Normal));
        QCOMPARE(says.isValid, QStringLiteral("TRUE"));

        // gio prefers large/ when both are there.
        QVERIFY(WriteCachedThumbnail(file, TThumbnailSize::Large, Picture(256, 80)));
        says = GioInfo(gio, path);
        QVERIFY2(says.failure.isEmpty(), qPrintable(says.failure));
        QCOMPARE(says.thumbnailPath, ThumbnailPath(uri, TThumbnailSize::Large));
        QCOMPARE(says.isValid, QStringLiteral("TRUE"));
        // So far paths were compared with what ThumbnailPath itself returns. Here the whole path
        // is built by hand, so folder, hash and ending are checked apart from that function.
        QCOMPARE(ThumbnailPath(uri, TThumbnailSize::Large),
                 cacheHome_ + QStringLiteral("/thumbnails/large/") + Md5Name(uri));
    }

    // Each entry as written: every chunk's CRC right, the keys as tEXt chunks between the
    // header and the picture, and the very pixels given, as Qt's reader and libpng decode it.
    void encodedEntries_data()
    {
        QTest::addColumn<TThumbnailSize>("size");
        QTest::addColumn<QImage>("picture");
        QTest::newRow("1 × 1") << TThumbnailSize::Normal << Picture(1, 1);
        QTest::newRow("the toolbar's shape") << TThumbnailSize::Normal << Picture(128, 37);
        QTest::newRow("the whole large box") << TThumbnailSize::Large << Picture(256, 256);
        QTest::newRow("tall") << TThumbnailSize::Large << Picture(3, 256);
        QImage seeThrough = Picture(40, 20);
        // Clears a diagonal, x % 20 starting again at column 20. It takes in the corners (0, 0)
        // and (39, 19), since 39 % 20 is 19, so the two pixels set below must come after the loop.
        for (int x = 0; x < 40; ++x)
            seeThrough.setPixel(x, x % 20, 0);
        seeThrough.setPixel(0, 0, qRgba(255, 255, 255, 0));  // see-through, colour kept
        seeThrough.setPixel(39, 19, qRgba(1, 2, 3, 1));
        QTest::newRow("see-through and faint") << TThumbnailSize::Normal << seeThrough;
        // Every byte's difference from its left neighbour wraps around.
        QImage steps(128, 2, QImage::Format_ARGB32);
        // In row 0 red goes 0, 255, 0, so its differences from the left are 255 and then -255,
        // which is 1 modulo 256. In row 1 green falls by 2 a step, stored as 254, and alpha by 1,
        // stored as 255. x * 2 ends at 254 and stays within a byte.
        for (int x = 0; x < 128; ++x) {
            steps.setPixel(x, 0, x % 2 ? qRgba(255, 0, 255, 0) : qRgba(0, 255, 0, 255));
            steps.setPixel(x, 1, qRgba(x * 2, 255 - x * 2, x, 255 - x));
        }
        QTest::newRow("wrapping steps") << TThumbnailSize::Normal << steps;
        // This format carries no alpha of its own, so the entry has to read back with alpha 255
        // throughout, which is what the conversion to ARGB32 gives for the expected picture.
        QImage rgb32 = Picture(30, 30).convertToFormat(QImage::Format_RGB32);
        QTest::newRow("opaque RGB32") << TThumbnailSize::Normal << rgb32;
    }

    void encodedEntries()
    {
        QFETCH(TThumbnailSize, size);
        QFETCH(QImage, picture);
        MakeFile(files_, QStringLiteral("a b.tws"));
        const QString path = files_ + QStringLiteral("/a b.tws");
        const TThumbnailSource file = SourceOf(path);
        QVERIFY(WriteCachedThumbnail(file, size, picture));
        const QByteArray bytes = ReadBytes(ThumbnailPath(ThumbnailUri(path), size));

        const TPngChunks png = ChunksOf(bytes);
        // The chunks mean nothing if the walk over them failed, so its reason is reported before
        // they are looked at.
        QVERIFY2(png.failure.isEmpty(), qPrintable(png.failure));
        QStringList order;
        QStringList keys;
        for (const auto& [type, data] : png.chunks) {
            // Neighbours of one type count once, so the four tEXt chunks, or any number of IDAT
            // chunks, give one name. A text chunk behind the picture would show up as a second
            // "tEXt" in the order.
            if (order.isEmpty() || order.last() != QString::fromLatin1(type))
                order << QString::fromLatin1(type);
            // A tEXt chunk is a keyword, a zero byte and the value in Latin-1; the zero byte
            // becomes "=" so that a key can be compared as one string.
            if (type == "tEXt")
                keys << QString::fromLatin1(data).replace(QLatin1Char('\0'), QLatin1Char('='));
        }
        QCOMPARE(order, (QStringList{"IHDR", "tEXt", "IDAT", "IEND"}));
        QCOMPARE(keys, (QStringList{QStringLiteral("Thumb::URI=") + QString::fromLatin1(ThumbnailUri(path)),
                                    QStringLiteral("Thumb::MTime=") + QString::number(FileMTime),
                                    QStringLiteral("Thumb::Size=") + QString::number(FileBytes.size()),
                                    QStringLiteral("Software=Peltwright")}));

        const QImage expected = picture.convertToFormat(QImage::Format_ARGB32);
        QImage byQt;
        QVERIFY(byQt.loadFromData(bytes, "PNG"));
        // Both sides are brought to one format first, because QImage's comparison takes the format
        // into account and Qt's reader chooses its own. Pixels with alpha 0 must agree in colour
        // too.
        QCOMPARE(byQt.convertToFormat(QImage::Format_ARGB32), expected);
        const QImage byLibpng = DecodedByLibpng(bytes);
        QVERIFY(!byLibpng.isNull());
        QCOMPARE(byLibpng, expected);
    }

    // Exactly the keys, private modes, and nothing beside the entries, also once replaced.
    void writtenEntries()
    {
        // With an empty mask the 0600 and 0700 below can come only from the modes the cache asks
        // for, not from the mask of whoever runs the test. The guard brings the old mask back even
        // when a check returns early.
        const mode_t umaskWas = ::umask(0);
        const auto restoreUmask = qScopeGuard([&] { ::umask(umaskWas); });
        MakeFile(files_, QStringLiteral("a.tws"));
        const QString path = files_ + QStringLiteral("/a.tws");
        TThumbnailSource file = SourceOf(path);
        const QByteArray uri = ThumbnailUri(path);
        const QString entry = ThumbnailPath(uri, TThumbnailSize::Normal);
        const QString normal = cacheHome_ + QStringLiteral("/thumbnails/normal");
        const QString failFolder =
            cacheHome_ + QStringLiteral("/thumbnails/fail/peltwright-" PELTWRIGHT_VERSION);
        // From the read picture: QImageReader's own textKeys() cut keys at their first ':'.
        const auto keysOf = [](const QString& png) {
            const QImage image = QImageReader(png).read();
            QStringList keys;
            for (const QString& key : image.textKeys())
                keys << key + QLatin1Char('=') + image.text(key);
            // Sorted to match expectedKeys, which lists its strings in alphabetical order; the
            // order within the file is encodedEntries' matter.
            keys.sort();
            return keys;
        };
        // Takes the time as a parameter because the entry is later written again for a file 60
        // seconds newer, while the other three keys stay as they are.
        const auto expectedKeys = [&](std::int64_t mtime) {
            return QStringList{QStringLiteral("Software=Peltwright"),
                               QStringLiteral("Thumb::MTime=") + QString::number(mtime),
                               QStringLiteral("Thumb::Size=") + QString::number(FileBytes.size()),
                               QStringLiteral("Thumb::URI=") + QString::fromLatin1(uri)};
        };

        QVERIFY(WriteCachedThumbnail(file, TThumbnailSize::Normal, Picture(100, 30)));
        QCOMPARE(keysOf(entry), expectedKeys(FileMTime));
        QCOMPARE(QImageReader(entry).size(), QSize(100, 30));
        QCOMPARE(Mode(entry), 0600);
        // None of the three folders existed before the write, so it had to make them all, the
        // cache home included.
        for (const QString& folder : {cacheHome_, cacheHome_ + QStringLiteral("/thumbnails"), normal})
            QVERIFY2(Mode(folder) == 0700, qPrintable(folder + " " + QString::number(Mode(folder), 8)));
        QCOMPARE(Entries(normal), QStringList{Md5Name(uri)});
        // large/ and fail/ are not made until something is written to them.
        QCOMPARE(Entries(cacheHome_ + QStringLiteral("/thumbnails")), QStringList{QStringLiteral("normal")});

        // Replaced by a new file, never rewritten in place where a reader may be at it.
        const ino_t firstInode = Status(entry).st_ino;
        // Changes the description and not the file on disk: the entry's key must follow what the
        // caller passed.
        file.MTime += 60;
        QVERIFY(WriteCachedThumbnail(file, TThumbnailSize::Normal, Picture(128, 128)));
        QCOMPARE(keysOf(entry), expectedKeys(FileMTime + 60));
        QCOMPARE(QImageReader(entry).size(), QSize(128, 128));
        // The old entry still exists when the new file is made, so two different files cannot
        // share an inode number here; an equal number would mean the entry was written in place.
        QVERIFY(Status(entry).st_ino != firstInode);
        QCOMPARE(Mode(entry), 0600);
        QCOMPARE(Entries(normal), QStringList{Md5Name(uri)});

        // The fail mark: a 1 × 1 PNG with the same keys, in our version's folder.
        QVERIFY(WriteFailedThumbnail(file));
        QCOMPARE(FailedThumbnailPath(uri), failFolder + QLatin1Char('/') + Md5Name(uri));
        QCOMPARE(keysOf(FailedThumbnailPath(uri)), expectedKeys(FileMTime + 60));
        QCOMPARE(QImageReader(FailedThumbnailPath(uri)).size(), QSize(1, 1));
        QCOMPARE(Mode(FailedThumbnailPath(uri)), 0600);
        QCOMPARE(Mode(cacheHome_ + QStringLiteral("/thumbnails/fail")), 0700);
        QCOMPARE(Mode(failFolder), 0700);
        // Marking the file a second time has to replace the mark, so the folder still holds one
        // entry.
        QVERIFY(WriteFailedThumbnail(file));
        QCOMPARE(Entries(failFolder), QStringList{Md5Name(uri)});
        QCOMPARE(Entries(cacheHome_ + QStringLiteral("/thumbnails/fail")),
                 QStringList{QStringLiteral("peltwright-" PELTWRIGHT_VERSION)});
    }

    // An entry is read only when it is a picture within the size's box made from the file
    // as it is now; "%U" is the file's URI, "%u" the same with [ ] ; left as Qt leaves them.
    void readBack_data()
    {
        QTest::addColumn<QString>("uri");  // empty: no such key
        QTest::addColumn<QString>("mtime");
        QTest::addColumn<QString>("fileSize");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<TThumbnailSize>("size");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("found");
        const QString m = QString::number(FileMTime);
        const QString s = QString::number(FileBytes.size());
        const QSize small(64, 20);
        const auto normal = TThumbnailSize::Normal;
        const auto large = TThumbnailSize::Large;
        QTest::newRow("current") << "%U" << m << s << small << normal << QString() << true;
        // Thumb::Size may be missing, but if it is there it must agree with the file, as the rows
        // "another Size" and "Size empty" show.
        QTest::newRow("without Size") << "%U" << m << QString() << small << normal << QString() << true;
        QTest::newRow("the whole box") << "%U" << m << s << QSize(128, 128) << normal << QString() << true;
        QTest::newRow("the whole large box")
            << "%U" << m << s << QSize(256, 256) << large << QString() << true;
        // The time must be equal, not merely recent enough: an entry one second newer than the
        // file is as stale as one a second older, as after an older copy of a file is put back.
        QTest::newRow("newer MTime") << "%U" << QString::number(FileMTime + 1) << s << small << normal
                                     << QString() << false;
        QTest::newRow("older MTime") << "%U" << QString::number(FileMTime - 1) << s << small << normal
                                     << QString() << false;
        QTest::newRow("MTime not a number") << "%U"
                                            << "soon" << s << small << normal << QString() << false;
        QTest::newRow("without MTime") << "%U" << QString() << s << small << normal << QString() << false;
        QTest::newRow("another Size")
            << "%U" << m << QString::number(FileBytes.size() + 1) << small << normal << QString() << false;
        // An empty string in the fileSize column means no such key, so a key that is present but
        // empty needs the damage column to ask for it.
        QTest::newRow("Size empty") << "%U" << m << "" << small << normal << QStringLiteral("empty Size")
                                    << false;
        QTest::newRow("another URI") << "file:///elsewhere/a.tws" << m << s << small << normal << QString()
                                     << false;
        QTest::newRow("URI escaped otherwise") << "%u" << m << s << small << normal << QString() << false;
        QTest::newRow("without URI") << QString() << m << s << small << normal << QString() << false;
        // One pixel over on a single side is enough to refuse an entry, however small the other
        // side is.
        QTest::newRow("wider than the box")
            << "%U" << m << s << QSize(129, 1) << normal << QString() << false;
        QTest::newRow("taller than the large box")
            << "%U" << m << s << QSize(1, 257) << large << QString() << false;
        QTest::newRow("truncated") << "%U" << m << s << QSize(128, 128) << normal
                                   << QStringLiteral("truncated") << false;
        QTest::newRow("not a PNG") << "%U" << m << s << small << normal << QStringLiteral("garbage") << false;
        QTest::newRow("empty") << "%U" << m << s << small << normal << QStringLiteral("empty") << false;
        // Opening a FIFO for reading normally waits for a writer, and here none comes; the read
        // has to return with nothing found instead of hanging.
        QTest::newRow("a FIFO") << "%U" << m << s << small << normal << QStringLiteral("fifo") << false;
        QTest::newRow("a folder") << "%U" << m << s << small << normal << QStringLiteral("folder") << false;
        QTest::newRow("none") << "%U" << m << s << small << normal << QStringLiteral("none") << false;
    }

    void readBack()
    {
        QFETCH(QString, uri);
        QFETCH(QString, mtime);
        QFETCH(QString, fileSize);
        QFETCH(QSize, pixels);
        QFETCH(TThumbnailSize, size);
        QFETCH(QString, damage);
        QFETCH(bool, found);
        MakeFile(files_, QStringLiteral("[x] y;z.tws"));
        const QString path = files_ + QStringLiteral("/[x] y;z.tws");
        const TThumbnailSource file = SourceOf(path);
        // The URI as Qt would write it: [ ] and ; as they are.
        const QString otherEscaping =
            QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/[];"));
        // If both escapings were equal, the "%u" row would test a current entry and not a foreign
        // one.
        QVERIFY(otherEscaping.toLatin1() != ThumbnailUri(path));
        // The two marks differ by case and replace() heeds case. The inserted URI has hex digits
        // behind its percent signs, so the second call finds no "%u" in it.
        uri.replace(QLatin1String("%U"), QString::fromLatin1(ThumbnailUri(path)));
        uri.replace(QLatin1String("%u"), otherEscaping);
        QList<QPair<QString, QString>> keys;
        if (!uri.isEmpty())
            keys.append({QStringLiteral("Thumb::URI"), uri});
        if (!mtime.isEmpty())
            keys.append({QStringLiteral("Thumb::MTime"), mtime});
        if (!fileSize.isEmpty() || damage == QLatin1String("empty Size"))
            keys.append({QStringLiteral("Thumb::Size"), fileSize});
        const QImage picture = Picture(pixels.width(), pixels.height());
        // Written by Qt's PNG writer and not by the cache, so the rows marked found also show that
        // another program's entries are accepted.
        QByteArray png = Png(picture, keys);
        QVERIFY(!png.isEmpty());
        const QString entry = ThumbnailPath(ThumbnailUri(path), size);
        QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
        // Half of the bytes are kept, so the file still begins as a proper PNG and breaks off
        // later; garbage fails from its first bytes on.
        if (damage == QLatin1String("truncated"))
            png.truncate(png.size() / 2);
        else if (damage == QLatin1String("garbage"))
            png = QByteArray(4000, '\x89');
        else if (damage == QLatin1String("empty"))
            png.clear();
        // A FIFO or a folder takes the entry's own name, so no bytes are written for these two;
        // "none" leaves the folder there but without the entry.
        if (damage == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
        else if (damage == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(entry));
        else if (damage != QLatin1String("none"))
            WriteBytes(entry, png);

        const QImage read = ReadCachedThumbnail(file, size);
        QCOMPARE(!read.isNull(), found);
        if (found) {
            QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), picture);
            // Only at its own size.
            const TThumbnailSize other =
                size == TThumbnailSize::Normal ? TThumbnailSize::Large : TThumbnailSize::Normal;
            QVERIFY(ReadCachedThumbnail(file, other).isNull());
        }
    }

    // The pictures we write come back as they were, at each size.
    void roundTrip_data()
    {
        QTest::addColumn<TThumbnailSize>("size");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("normal") << TThumbnailSize::Normal << QSize(128, 37);
        QTest::newRow("large") << TThumbnailSize::Large << QSize(90, 256);
        QTest::newRow("1 × 1") << TThumbnailSize::Normal << QSize(1, 1);
    }

    void roundTrip()
    {
        QFETCH(TThumbnailSize, size);
        QFETCH(QSize, pixels);
        const QString path = files_ + QStringLiteral("/Снег [1].tws");
        MakeFile(files_, QStringLiteral("Снег [1].tws"));
        const TThumbnailSource file = SourceOf(path);
        const QImage picture = Picture(pixels.width(), pixels.height());
        // Nothing is found before the write, so what is read after it can only come from that
        // write.
        QVERIFY(ReadCachedThumbnail(file, size).isNull());
        QVERIFY(WriteCachedThumbnail(file, size, picture));
        QCOMPARE(ReadCachedThumbnail(file, size).convertToFormat(QImage::Format_ARGB32), picture);
        // A picture larger than the box is refused, and the entry stays.
        QVERIFY(!WriteCachedThumbnail(file, size, Picture(static_cast<int>(size) + 1, 1)));
        // The refused picture is one pixel wider than the enumerator's number, which this test
        // takes as the side of the box. The old entry has to come back pixel for pixel.
        QCOMPARE(ReadCachedThumbnail(file, size).convertToFormat(QImage::Format_ARGB32), picture);
    }

    // The fail/ mark is found for the file as it was marked, and only in our version's folder.
    void failMark()
    {
        MakeFile(files_, QStringLiteral("broken #1.tws"));
        const QString path = files_ + QStringLiteral("/broken #1.tws");
        const TThumbnailSource file = SourceOf(path);
        const QByteArray uri = ThumbnailUri(path);
        QVERIFY(!ThumbnailFailed(file));
        QVERIFY(WriteFailedThumbnail(file));
        QVERIFY(ThumbnailFailed(file));
        // Not a thumbnail.
        QVERIFY(ReadCachedThumbnail(file, TThumbnailSize::Normal).isNull());

        // Each of the three lookups differs from the marked file in one field: time, size or path.
        // The file on disk stays the same, so the answer must come from the fields passed in.
        TThumbnailSource changed = file;
        changed.MTime += 1;
        QVERIFY(!ThumbnailFailed(changed));
        changed = file;
        changed.Size += 1;
        QVERIFY(!ThumbnailFailed(changed));
        TThumbnailSource other = file;
        other.Path = files_ + QStringLiteral("/broken #2.tws");
        QVERIFY(!ThumbnailFailed(other));

        // Another version's or another program's mark says nothing of ours.
        const QString fail = cacheHome_ + QStringLiteral("/thumbnails/fail/");
        const QString mark = FailedThumbnailPath(uri);
        QCOMPARE(mark, fail + QStringLiteral("peltwright-" PELTWRIGHT_VERSION "/") + Md5Name(uri));
        // The copies keep our keys and our file name, so nothing but their folder sets them apart
        // from our own mark.
        for (const QString& folder :
             {QStringLiteral("peltwright-0.0.1"), QStringLiteral("gnome-thumbnail-factory")}) {
            QVERIFY(QDir().mkpath(fail + folder));
            QVERIFY(QFile::copy(mark, fail + folder + QLatin1Char('/') + Md5Name(uri)));
        }
        // With our own mark gone and the two copies still there, a lookup that searched all of
        // fail/ would wrongly find one.
        QVERIFY(QFile::remove(mark));
        QVERIFY(!ThumbnailFailed(file));
    }

    // Worker threads writing at once, some the same entry, as two processes may: every write
    // succeeds whole, the last one wins, and no temporary file is left.
    void concurrentWrites()
    {
        constexpr int Threads = 4;
        constexpr int Rounds = 25;
        // None of the files in this test exist; the cache takes path, time and size from the
        // description alone.
        const TThumbnailSource shared = {files_ + QStringLiteral("/shared.tws"), FileMTime, 10};
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([&, t] {
                const TThumbnailSource own = {files_ + QStringLiteral("/own%1.tws").arg(t), FileMTime, t};
                const QImage picture = Picture(128, 64 + t);
                for (int round = 0; round < Rounds; ++round) {
                    TThumbnailSource same = shared;
                    // Gives every write of the shared entry a time of its own: thread 2 in round 3
                    // adds 2 * 25 + 3 = 53, and the sums run from 0 to 99 without a repeat. The
                    // final loop can thus tell which write an entry came from.
                    same.MTime += t * Rounds + round;
                    // A failed write skips the rest of its round and is counted once. The threads
                    // only count, and the checks run in the test's own thread after the joins.
                    if (!WriteCachedThumbnail(own, TThumbnailSize::Normal, picture) ||
                        !WriteCachedThumbnail(same, TThumbnailSize::Normal, picture) ||
                        !WriteFailedThumbnail(same))
                        ++failures;
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        const QString normal = cacheHome_ + QStringLiteral("/thumbnails/normal");
        // One entry for each thread's own file and one for the shared file, 5 in all.
        QCOMPARE(Entries(normal).size(), Threads + 1);
        // A name that is not 32 digits and ".png" would be a temporary file left behind.
        for (const QString& name : Entries(normal))
            QVERIFY2(name.endsWith(QLatin1String(".png")) && name.size() == 36, qPrintable(name));
        for (int t = 0; t < Threads; ++t) {
            const TThumbnailSource own = {files_ + QStringLiteral("/own%1.tws").arg(t), FileMTime, t};
            // Heights 64 to 67 tell the threads' pictures apart, so an entry written under another
            // thread's name would show.
            QCOMPARE(ReadCachedThumbnail(own, TThumbnailSize::Normal).size(), QSize(128, 64 + t));
        }
        // The shared entry is one whole write, of one of the last rounds.
        int found = 0;
        int marked = 0;
        // Tries all 100 times a shared write can have carried. The entry and the mark each hold
        // one time, so exactly one try may match for each; 0 would mean a torn entry.
        for (int i = 0; i < Threads * Rounds; ++i) {
            TThumbnailSource same = shared;
            same.MTime += i;
            found += !ReadCachedThumbnail(same, TThumbnailSize::Normal).isNull();
            marked += ThumbnailFailed(same);
        }
        QCOMPARE(found, 1);
        QCOMPARE(marked, 1);
        QCOMPARE(
            Entries(cacheHome_ + QStringLiteral("/thumbnails/fail/peltwright-" PELTWRIGHT_VERSION)).size(),
            1);
    }

    // A cache that user nobody may not write: false, and nothing under the final name or
    // beside it. The first row shows that the same write succeeds where nobody may write.
    void unwritableCache_data()
    {
        QTest::addColumn<QString>("existing");  // the deepest folder already there
        QTest::addColumn<bool>("writable");     // whether nobody may write to it
        QTest::newRow("writable normal/") << QStringLiteral("cache/thumbnails/normal") << true;
        QTest::newRow("read-only normal/") << QStringLiteral("cache/thumbnails/normal") << false;
        QTest::newRow("read-only thumbnails/") << QStringLiteral("cache/thumbnails") << false;
        QTest::newRow("read-only cache home") << QStringLiteral("cache") << false;
    }

    void unwritableCache()
    {
        QFETCH(QString, existing);
        QFETCH(bool, writable);
        // QTemporaryDir opens its folder to the owner alone, so a child that has become nobody
        // could not reach a cache inside dir_. The cache of this test therefore has a folder of
        // its own.
        const TNobodysFolder nobodys;
        QVERIFY(nobodys.isValid());
        // Root's folders for the child that becomes nobody; a user who is not root stays that
        // user in the child, so its own folders are closed to itself too.
        const bool root = ::geteuid() == 0;
        // Makes the path from the top down: cache, cache/thumbnails, cache/thumbnails/normal. The
        // deepest gets 0777 in the writable row; otherwise a folder is 0755 when root owns it,
        // which shuts out nobody, and 0555 when the user running the test owns it, which shuts out
        // that user.
        const QStringList parts = existing.split(QLatin1Char('/'));
        QStringList made;
        for (int i = 1; i <= parts.size(); ++i) {
            made << nobodys.NewFolder(parts.mid(0, i).join(QLatin1Char('/')), root ? 0 : ::geteuid(), 0755);
            QVERIFY(!made.last().isEmpty());
        }
        // Closed once all are made, the deepest first.
        for (int i = int(made.size()) - 1; i >= 0; --i)
            QCOMPARE(::chmod(QFile::encodeName(made[i]).constData(),
                             i == made.size() - 1 && writable ? 0777 : root ? 0755 : 0555),
                     0);
        // Folders at 0555 would not let their contents be removed. The guard is made after
        // `nobodys` and so runs before its destructor, also when a check returns early.
        const auto removable = qScopeGuard([&] {
            for (const QString& folder : made)
                ::chmod(QFile::encodeName(folder).constData(), 0755);
        });
        // Takes the place of the value from init(). It is set before the child starts, so the
        // child's writes and the paths reckoned here agree on the cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(nobodys.path() + QStringLiteral("/cache")));
        const TThumbnailSource file = {files_ + QStringLiteral("/a.tws"), FileMTime, 10};
        const QString entry = ThumbnailPath(ThumbnailUri(file.Path), TThumbnailSize::Normal);
        const QString deepest = nobodys.path() + QLatin1Char('/') + existing;
        const QString got = InChild(
            [&] {
                // Both writes are made whatever the first returns, and the answer goes back to
                // this process as text, where the checks run.
                const bool thumbnail = WriteCachedThumbnail(file, TThumbnailSize::Normal, Picture(16, 16));
                const bool mark = WriteFailedThumbnail(file);
                return QStringLiteral("%1 %2").arg(thumbnail ? "written" : "refused",
                                                   mark ? "written" : "refused");
            },
            {{}, true});
        if (writable) {
            // The fail mark goes to fail/, which nobody may not make beside normal/.
            QCOMPARE(got, QStringLiteral("written refused"));
            QCOMPARE(Entries(deepest), QStringList{QFileInfo(entry).fileName()});
            // The entry's owner proves that the write really ran as nobody when the test is run by
            // root; otherwise it is the user's own.
            QCOMPARE(Status(entry).st_uid, root ? NobodyId : ::geteuid());
            return;
        }
        QCOMPARE(got, QStringLiteral("refused refused"));
        QVERIFY(!QFileInfo::exists(entry));
        QCOMPARE(Entries(deepest), QStringList());
    }

    // Writes that fail for other reasons leave nothing behind either, and each is said on
    // standard error with the entry and the reason; a picture refused before any write is
    // the caller's, and says nothing.
    void failedWritesLeaveNothing_data()
    {
        // The words in this column are matched one by one in failedWritesLeaveNothing, where an
        // unknown word ends up as a failing rename.
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("said");  // the reason, after "<entry>: cannot be written: "
        QTest::newRow("the entry's name is a folder") << QStringLiteral("entry folder") << "is a directory";
        QTest::newRow("thumbnails/ is a file") << QStringLiteral("thumbnails file")
                                               << "a part of the path is not a folder";
        QTest::newRow("the disk is full") << QStringLiteral("disk full") << "disk full";
        QTest::newRow("the rename fails") << QStringLiteral("rename") << "input/output error";
        QTest::newRow("the rename over an old entry fails") << QStringLiteral("rename over") << "input/output error";
        QTest::newRow("a null picture") << QStringLiteral("null picture") << QString();
        QTest::newRow("a picture larger than the box") << QStringLiteral("large picture") << QString();
    }

    void failedWritesLeaveNothing()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, said);
        const TThumbnailSource file = {files_ + QStringLiteral("/a.tws"), FileMTime, 10};
        const QString entry = ThumbnailPath(ThumbnailUri(file.Path), TThumbnailSize::Normal);
        const QString normal = QFileInfo(entry).path();
        QImage picture = Picture(16, 16);
        TFileFaults faults;
        if (obstacle == QLatin1String("entry folder")) {
            // Makes a folder with the entry's own file name, along with the folders above it, so
            // the finished file cannot take that name.
            QVERIFY(QDir().mkpath(entry));
        } else if (obstacle == QLatin1String("thumbnails file")) {
            WriteBytes(cacheHome_ + QStringLiteral("/thumbnails"), "a file");
        } else {
            QVERIFY(QDir().mkpath(normal));
            if (obstacle == QLatin1String("null picture"))
                picture = QImage();
            else if (obstacle == QLatin1String("large picture"))
                picture = Picture(129, 1);
            else if (obstacle == QLatin1String("disk full"))
                faults = FailWriteAt(100);
            else
                faults = FailRename();
            // Written before the faults are set, so this one goes through and leaves an old entry
            // that the failing write must not harm.
            if (obstacle == QLatin1String("rename over"))
                QVERIFY(WriteCachedThumbnail(file, TThumbnailSize::Normal, Picture(8, 8)));
        }
        // Both lists are taken just before the write under test and compared after it, so
        // leftovers show whether they lie beside the entry or higher up. For "thumbnails file" the
        // second list is empty both times, as there is no such folder.
        const QStringList before = Entries(cacheHome_);
        const QStringList entriesBefore = Entries(normal);
        const QByteArray oldEntry = QFileInfo(entry).isFile() ? ReadBytes(entry) : QByteArray();
        // Made after the preparations, so it holds what the write under test says. A repeated
        // failure in one folder is kept quiet, but each row has a new cache home, so its message
        // is still due.
        const TWarnings warnings;
        SetFileFaults(faults);
        const bool written = WriteCachedThumbnail(file, TThumbnailSize::Normal, picture);
        // Taken away before the checks, which read files themselves and may leave the test early.
        SetFileFaults({});
        QVERIFY(!written);
        QCOMPARE(warnings.said, said.isEmpty() ? QStringList()
                                               : QStringList{entry + QStringLiteral(": cannot be written: ") + said});
        QCOMPARE(Entries(cacheHome_), before);
        QCOMPARE(Entries(normal), entriesBefore);
        if (oldEntry.isEmpty())
            QVERIFY(!QFileInfo(entry).isFile());
        else
            QCOMPARE(ReadBytes(entry), oldEntry);
    }

    // Another writer that puts its own entry in place while this one writes (one that
    // takes no turns with it) is not written over unseen: the write is made again, over
    // that entry, and goes through without a word.
    void entryReplacedMeanwhileIsWrittenAgain()
    {
        const TThumbnailSource file = {files_ + QStringLiteral("/a.tws"), FileMTime, 10};
        const QString entry = ThumbnailPath(ThumbnailUri(file.Path), TThumbnailSize::Normal);
        QVERIFY(WriteCachedThumbnail(file, TThumbnailSize::Normal, Picture(8, 8)));
        int replaced = 0;
        const TWarnings warnings;
        // Brings in the rival at the worst moment: the write has already begun, and the entry
        // changes before its bytes go out.
        SetFileFaults(RunBefore("pwrite", [&] {
            ++replaced;
            // The rival's file is built beside the entry and renamed over it, so the entry becomes
            // a different file, as with a real second writer, and not the same file with new
            // contents.
            WriteBytes(entry + QStringLiteral(".other"), "another writer's entry");
            QCOMPARE(::rename(QFile::encodeName(entry + QStringLiteral(".other")).constData(),
                              QFile::encodeName(entry).constData()),
                     0);
        }));
        const bool written = WriteCachedThumbnail(file, TThumbnailSize::Normal, Picture(100, 30));
        SetFileFaults({});
        // The rival steps in once, so the repeated write meets no further change and can finish.
        QCOMPARE(replaced, 1);
        QVERIFY(written);
        QCOMPARE(warnings.said, QStringList());
        // 100 x 30 is the new picture; the first entry was 8 x 8 and the rival's bytes are no
        // picture at all.
        QCOMPARE(ReadCachedThumbnail(file, TThumbnailSize::Normal).size(), QSize(100, 30));
        QCOMPARE(Entries(QFileInfo(entry).path()), QStringList{QFileInfo(entry).fileName()});
    }

    // A cache that refuses every entry is said once for each of its folders and reasons,
    // not once for each entry; once a write of the folder went through, a new failure is
    // said again.
    void failuresSaidOnceForAFolder()
    {
        // The index is part of the path, so each number stands for a different entry in the same
        // two folders.
        const auto source = [&](int i) {
            return TThumbnailSource{files_ + QStringLiteral("/%1.tws").arg(i), FileMTime, 10};
        };
        const auto entry = [&](int i) { return ThumbnailPath(ThumbnailUri(source(i).Path), TThumbnailSize::Normal); };
        const auto mark = [&](int i) { return FailedThumbnailPath(ThumbnailUri(source(i).Path)); };
        const QString failed = QStringLiteral(": cannot be written: input/output error");
        const TWarnings warnings;
        SetFileFaults(FailRename());
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!WriteCachedThumbnail(source(i), TThumbnailSize::Normal, Picture(8, 8)));
            QVERIFY(!WriteFailedThumbnail(source(i)));
        }
        // Six writes failed but two messages came: one for normal/ and one for the fail folder,
        // each naming the first entry refused there.
        QCOMPARE(warnings.said, (QStringList{entry(0) + failed, mark(0) + failed}));
        SetFileFaults({});
        // This success lies in normal/, so it makes that folder's next failure news again. The
        // fail folder has had no success and stays silent.
        QVERIFY(WriteCachedThumbnail(source(3), TThumbnailSize::Normal, Picture(8, 8)));
        SetFileFaults(FailRename());
        QVERIFY(!WriteCachedThumbnail(source(4), TThumbnailSize::Normal, Picture(8, 8)));
        QVERIFY(!WriteFailedThumbnail(source(4)));
        SetFileFaults({});
        // entry(4) is said anew while mark(4) is not. The list still holds the two messages from
        // before, since one TWarnings object spans the whole test.
        QCOMPARE(warnings.said, (QStringList{entry(0) + failed, mark(0) + failed, entry(4) + failed}));
    }
};

// Runs the tests without a window system, as QImage and the file classes need none. The .moc file
// below has to be included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestThumbnailCache)
#include "tst_thumbnailcache.moc"
