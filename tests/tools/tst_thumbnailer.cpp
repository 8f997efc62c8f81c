// peltwright-thumbnailer as a file manager runs it: its PNG, decoded by libpng with every
// CRC checked, holds exactly the pixels of the gallery's cache entry for the same skin at
// both sizes; and its exit codes and messages are the tool's.
#include "gallery/galleryfacts.h"
#include "gallery/galleryloader.h"
#include "pngcheck.h"
#include "skinstream.h"
#include "thumbnailcache.h"
#include "twskin.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The -1 stays when the tool did not end normally, so no row, which expects 0 to 3, can take a
// crash or a timeout for its own result.
struct TRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Gives the tool 30 seconds. If it never started, ran out of time or crashed, the untouched TRun
// goes back, with both streams empty; a process still running is killed when `process` goes out of
// scope.
TRun Run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PELTWRIGHT_THUMBNAILER), arguments);
    TRun run;
    // Both tests are needed: waitForFinished() is false for a failed start or a timeout, but true
    // for a crash, which shows only in exitStatus().
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A skin of width × height pixels, a pattern of colours with see-through patches of its
// transparent colour, saved at `path`.
bool WriteSkin(const QString& path, int width, int height)
{
    twJDSkin skin;
    skin.TransparentColor = 0x00FF00FF;
    skin.Width = width;
    skin.Height = height;
    // The size goes into the skin's own fields and into its picture. With 0 × 0 the loops below do
    // nothing, which gives exitCodes its skin without a picture.
    skin.Picture->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Patches are 7 pixels wide and 5 high, and one in four along a row or column is
            // see-through: (0, 0) gives 0, (7, 0) gives 1, (14, 10) gives 2 + 2 = 4 and is
            // see-through again. A picture no larger than 7 × 5, such as 5 × 3, is one see-through
            // patch.
            const bool seeThrough = (x / 7 + y / 5) % 4 == 0;
            // A COLORREF has red in its low byte, then green, then blue. Pixel (10, 20) is red 50
            // + 60 = 110, green 200, blue 10 ^ 20 = 30.
            skin.Picture->SetPixel(x, y, seeThrough ? 0xFF00FF : COLORREF((x * 5 + y * 3) & 0xFF) |
                                                                   COLORREF((x * y) & 0xFF) << 8 |
                                                                   COLORREF((x ^ y) & 0xFF) << 16);
        }
    twFileStream stream(QFile::encodeName(path).toStdString(), twFileStream::Mode::Create);
    return skin.SaveToStream(stream) == SkinOk;
}

// Empty for a file that cannot be opened as well as for an empty one. In exitCodes a deleted
// "out.png" therefore differs from the old bytes and fails.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PNG decoded as a second reader decodes it; a null image, with the reason said, when
// a chunk is damaged or libpng refuses it.
QImage Decoded(const QString& path)
{
    const QByteArray bytes = ReadBytes(path);
    const TPngChunks chunks = ChunksOf(bytes);
    // The chunks are checked before libpng decodes, so a damaged file is logged with its path and
    // the reason and not just seen as a null image.
    if (!chunks.failure.isEmpty()) {
        qWarning() << path << chunks.failure;
        return {};
    }
    return DecodedByLibpng(bytes);
}

}  // namespace

// A test row works in a temporary folder of its own, which holds its skins, its output, the facts
// file and the cache. sameAsTheGallery has the gallery's loader fill the cache and then compares
// the tool's drawing with it; exitCodes runs the tool on good and bad arguments and looks at what
// it says and leaves behind.
class TestThumbnailer : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    QString Path(const QString& name) const { return dir_->filePath(name); }

private slots:
    // Qt Test calls this before a test function and again for each of its data rows. Assigning the
    // new folder deletes the one before, with its files.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // Set before a loader or a tool is started. Child processes inherit it, so the tool looks
        // for the cache in the same place as this process, and cached files of an earlier row are
        // gone.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(Path(QStringLiteral("cache"))));
    }

    void sameAsTheGallery_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("the toolbar's 308 × 90") << QSize(308, 90);
        // Fitted into 128 pixels, the height would be 128 × 333 / 1001 = 42.58, so the loader and
        // the tool have to round alike to give equal sizes.
        QTest::newRow("large, odd ratio") << QSize(1001, 333);
        QTest::newRow("tall") << QSize(90, 308);
        QTest::newRow("small, enlarged") << QSize(5, 3);
        QTest::newRow("one pixel") << QSize(1, 1);
    }

    void sameAsTheGallery()
    {
        QFETCH(QSize, picture);
        // The space and the brackets test more than plain letters: the name goes into the URI
        // behind the cache path and, as one argument, to the tool.
        const QString skin = Path(QStringLiteral("Sunset [1].tws"));
        QVERIFY(WriteSkin(skin, picture.width(), picture.height()));

        TGalleryFactsCache facts(Path(QStringLiteral("facts")));
        TGalleryLoader loader(&facts);
        int results = 0;
        connect(&loader, &TGalleryLoader::Examined, this,
                [&](const QVector<TGalleryResult>& batch) { results += int(batch.size()); });
        loader.WantThumbnail(skin);
        // The wait runs the event loop, without which the batch would not arrive here. The cache
        // files are read below only once the result is in and the loader is idle.
        QTRY_VERIFY_WITH_TIMEOUT(results == 1 && !loader.Busy(), 20000);

        for (const TThumbnailSize size : {TThumbnailSize::Normal, TThumbnailSize::Large}) {
            // The enum's number is the side in pixels and serves as the tool's SIZE, as part of
            // the output's name and as the failure message.
            const QString side = QString::number(int(size));
            // A missing or damaged cache entry fails here, before the tool is run at this size, so
            // it is not mistaken for a fault in the tool's drawing.
            const QImage cached = Decoded(ThumbnailPath(ThumbnailUri(skin), size));
            QVERIFY2(!cached.isNull(), qPrintable(side));
            const QString out = Path(QStringLiteral("thumb-%1.png").arg(side));
            const TRun run = Run({side, skin, out});
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QVERIFY2(run.err.isEmpty(), run.err.constData());
            const QImage drawn = Decoded(out);
            QVERIFY2(!drawn.isNull(), qPrintable(side));
            // The sizes are compared on their own first, so a rounding difference is reported as
            // two sizes and not just as unequal images.
            QCOMPARE(drawn.size(), cached.size());
            QCOMPARE(drawn, cached);
        }
    }

    // "%1" in a message is the folder of the test's files; the output file is "out.png"
    // there, with its old bytes, which only a success replaces.
    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The rows expect 2 for wrong usage, 3 for a skin file that cannot be read, 1 for a
        // refused skin or an output that cannot be written, and 0 for success.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");  // the start of standard error
        const QString good = QStringLiteral("%1/good.tws");
        const QString out = QStringLiteral("%1/out.png");
        QTest::newRow("no arguments") << QStringList{} << 2 << QStringLiteral("peltwright-thumbnailer: takes SIZE");
        QTest::newRow("two arguments") << QStringList{"128", good} << 2 << QStringLiteral("peltwright-thumbnailer: takes SIZE");
        QTest::newRow("four arguments") << QStringList{"128", good, out, out} << 2
                                        << QStringLiteral("peltwright-thumbnailer: takes SIZE");
        // 0 and 4097 lie just outside the range; the others are trailing characters, nothing at
        // all, a sign without digits, and a number too large for 32 bits. Here arg() puts the size
        // in place of "%1", so exitCodes finds no folder to fill in.
        for (const char* size : {"0", "4097", "12x", "", "-5", "+", "1 ", "99999999999"})
            QTest::addRow("size \"%s\"", size) << QStringList{size, good, out} << 2
                                               << QStringLiteral("peltwright-thumbnailer: SIZE takes 1 to 4096, not \"%1\"")
                                                      .arg(QLatin1String(size));
        QTest::newRow("size 4096") << QStringList{"4096", QStringLiteral("%1/small.tws"), out} << 0 << QString();
        QTest::newRow("size 1") << QStringList{"1", good, out} << 0 << QString();
        QTest::newRow("size +64, as --size reads it") << QStringList{"+64", good, out} << 0 << QString();
        QTest::newRow("size 00128") << QStringList{"00128", good, out} << 0 << QString();
        QTest::newRow("missing") << QStringList{"128", "%1/missing.tws", out} << 3
                                 << QStringLiteral("peltwright-thumbnailer: %1/missing.tws: no such file");
        // The expected text stops after the colon because the rest is the system's reason;
        // exitCodes checks that a reason follows.
        QTest::newRow("a folder") << QStringList{"128", "%1", out} << 3 << QStringLiteral("peltwright-thumbnailer: %1: ");
        QTest::newRow("not a skin") << QStringList{"128", "%1/notes.txt", out} << 1
                                    << QStringLiteral("peltwright-thumbnailer: %1/notes.txt: refused: not a skin file");
        QTest::newRow("checksum") << QStringList{"128", "%1/damaged.tws", out} << 1
                                  << QStringLiteral("peltwright-thumbnailer: %1/damaged.tws: refused: checksum does not match");
        QTest::newRow("no picture") << QStringList{"128", "%1/empty.tws", out} << 1
                                    << QStringLiteral("peltwright-thumbnailer: %1/empty.tws: the skin has no picture");
        QTest::newRow("output folder missing") << QStringList{"128", good, "%1/none/out.png"} << 1
                                               << QStringLiteral("peltwright-thumbnailer: %1/none/out.png: ");
        QTest::newRow("output a folder") << QStringList{"128", good, "%1/folder"} << 1
                                         << QStringLiteral("peltwright-thumbnailer: %1/folder: ");
    }

    void exitCodes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString folder = dir_->path();
        QVERIFY(WriteSkin(Path(QStringLiteral("good.tws")), 308, 90));
        QVERIFY(WriteSkin(Path(QStringLiteral("small.tws")), 3, 2));
        QVERIFY(WriteSkin(Path(QStringLiteral("empty.tws")), 0, 0));
        QByteArray damaged = ReadBytes(Path(QStringLiteral("good.tws")));
        // One bit of the tenth byte from the end is flipped. The length and the start of the file
        // stay as they were, so the file still passes for a skin and is refused for its checksum.
        damaged[damaged.size() - 10] = char(damaged[damaged.size() - 10] ^ 0x01);
        // True only when all bytes were taken. The file is closed when the lambda returns, so the
        // tool finds it complete.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(Path(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(QStringLiteral("damaged.tws"), damaged));
        QVERIFY(write(QStringLiteral("notes.txt"), "Some notes, not a skin.\n"));
        QVERIFY(write(QStringLiteral("out.png"), "old bytes"));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("folder")));
        for (QString& argument : arguments)
            argument.replace(QLatin1String("%1"), folder);

        const TRun run = Run(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Standard output stays empty for success and failure alike.
        QVERIFY(run.out.isEmpty());
        const QByteArray old = "old bytes";
        if (exitCode == 0) {
            QVERIFY(run.err.isEmpty());
            // "old bytes" is no PNG, so an image that decodes proves that the file was replaced.
            QVERIFY(!Decoded(Path(QStringLiteral("out.png"))).isNull());
            return;
        }
        const QString said = QString::fromUtf8(run.err);
        QVERIFY2(said.startsWith(message.replace(QLatin1String("%1"), folder)), qPrintable(said));
        // For rows whose expected text ends in ": " this is what demands a reason: a message
        // ending right after the colon and space fails.
        QVERIFY2(said.endsWith(QLatin1Char('\n')) && !said.endsWith(QLatin1String(": \n")), qPrintable(said));
        QCOMPARE(ReadBytes(Path(QStringLiteral("out.png"))), old);
        // The tool may not create the missing output folder to get its file written.
        QVERIFY(!QFile::exists(Path(QStringLiteral("none"))));
        // Usage failures say where to look.
        QCOMPARE(said.contains(QLatin1String("Try \"peltwright-thumbnailer --help\".")), exitCode == 2);
    }

    void help()
    {
        const TRun run = Run({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("Usage: peltwright-thumbnailer SIZE FILE.tws OUT.png\n"));
        QVERIFY(run.err.isEmpty());
        const TRun version = Run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        // The whole output is compared here, with the version this test was built with, while for
        // the help its first line is enough.
        QCOMPARE(version.out, QByteArray("peltwright-thumbnailer " PELTWRIGHT_VERSION "\n"));
    }
};

QTEST_MAIN(TestThumbnailer)
#include "tst_thumbnailer.moc"
