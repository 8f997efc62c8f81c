// Loading and saving the editor's picture as a BMP file. The fixtures are laid out byte by
// byte here, so the reader is checked against the file format rather than against Qt's
// own writer.
#include "bitmapfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <vector>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Palette = std::vector<QRgb>;
using IndexAt = std::function<int(int x, int y)>;

// Writes the low `size` bytes of the value, lowest first, and drops the higher ones: 0x07E0 at
// size 4 becomes E0 07 00 00. A negative height cast to quint32 keeps its two's complement form,
// so -3 becomes FD FF FF FF.
void AppendLE(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i)));
}

// A BMP file: file header, an info header of `headerSize` bytes (12 is the old core
// header), `tables` (palette or colour masks), then `pixels`.
QByteArray BitmapFile(quint32 headerSize, qint32 width, qint32 height, quint16 bits, quint32 compression,
                      const QByteArray& tables, const QByteArray& pixels, quint32 colorsUsed = 0)
{
    QByteArray info;
    AppendLE(info, headerSize, 4);
    // The core header has 16-bit sizes and ends after the bit depth, so `compression` and
    // `colorsUsed` are not written for it.
    if (headerSize == 12) {
        AppendLE(info, quint32(width), 2);
        AppendLE(info, quint32(height), 2);
        AppendLE(info, 1, 2);
        AppendLE(info, bits, 2);
    } else {
        AppendLE(info, quint32(width), 4);
        AppendLE(info, quint32(height), 4);
        AppendLE(info, 1, 2);
        AppendLE(info, bits, 2);
        AppendLE(info, compression, 4);
        AppendLE(info, quint32(pixels.size()), 4);
        AppendLE(info, 2835, 4);
        AppendLE(info, 2835, 4);
        AppendLE(info, colorsUsed, 4);
        AppendLE(info, 0, 4);
        // Fills the header up to its stated size: nothing for 40, 84 zero bytes for 124. A stated
        // size of 20 gives a negative count and so adds nothing, which leaves 40 bytes whose first
        // field says 20.
        info.append(QByteArray(int(headerSize) - info.size(), '\0'));
    }
    QByteArray file("BM");
    // The file header takes 14 bytes and the pixels follow the tables directly. With a 40-byte
    // header and six palette entries of four bytes they start at 14 + 40 + 24 = 78. This offset
    // lands at byte 10 of the file, where several tests overwrite it.
    const quint32 offset = 14 + quint32(info.size() + tables.size());
    AppendLE(file, offset + quint32(pixels.size()), 4);
    AppendLE(file, 0, 4);
    AppendLE(file, offset, 4);
    return file + info + tables + pixels;
}

// Entries are stored blue, green, red, and then a zero byte in all but the core header's
// three-byte form.
QByteArray PaletteTable(const Palette& palette, int entrySize = 4)
{
    QByteArray table;
    for (QRgb color : palette) {
        table.append(char(qBlue(color))).append(char(qGreen(color))).append(char(qRed(color)));
        if (entrySize == 4)
            table.append('\0');
    }
    return table;
}

// Rows from the bottom up unless `topDown`, each padded to four bytes.
QByteArray PackRows(int height, bool topDown, const std::function<QByteArray(int y)>& row)
{
    QByteArray pixels;
    for (int i = 0; i < height; ++i) {
        // A bottom-up file of three rows stores row 2, then 1, then 0. The callback always gets
        // the row as counted from the top of the picture.
        QByteArray line = row(topDown ? i : height - 1 - i);
        // The outer remainder keeps a full row from getting four needless bytes: 15 bytes get one
        // more, 5 bytes get three, 16 get none.
        line.append(QByteArray((4 - line.size() % 4) % 4, '\0'));
        pixels += line;
    }
    return pixels;
}

QByteArray PackIndexed(int width, int height, int bits, bool topDown, const IndexAt& index)
{
    return PackRows(height, topDown, [&](int y) {
        // Rounded up to whole bytes: five pixels of 4 bits are 20 bits and take 3 bytes. The zero
        // fill matters, as the pixels are put in with OR.
        QByteArray line((width * bits + 7) / 8, '\0');
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits. At 4 bits, pixel 0 is shifted by 4 and
            // pixel 1 by 0; at 1 bit, pixel 4 is shifted by 3. An index must fit in `bits`, or it
            // would spill into its neighbour.
            line[bit / 8] = char(line[bit / 8] | index(x, y) << (8 - bits - bit % 8));
        }
        return line;
    });
}

// Each pixel as the little-endian word `word(x, y)` of bits / 8 bytes.
QByteArray PackWords(int width, int height, int bits, bool topDown,
                     const std::function<quint32(int, int)>& word)
{
    return PackRows(height, topDown, [&](int y) {
        QByteArray line;
        for (int x = 0; x < width; ++x)
            AppendLE(line, word(x, y), bits / 8);
        return line;
    });
}

// Builds the expected pictures. ARGB32 stores each colour exactly as given, and since Difference
// compares alpha as well, the colours have to be opaque to match a loaded file.
QImage ImageOf(int width, int height, const std::function<QRgb(int, int)>& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, color(x, y));
    return image;
}

// The index is not checked against the palette, so `index` must stay below the palette's size.
QImage IndexedImage(int width, int height, const Palette& palette, const IndexAt& index)
{
    return ImageOf(width, height, [&](int x, int y) { return palette[index(x, y)]; });
}

// Small fixtures are 5 × 3, so that every bit depth pads its rows.
constexpr int W = 5, H = 3;
// Six colours do not fill a 16 or 256 entry palette, so files that use them must state a colour
// count of 6. Otherwise a reader would take pixel bytes for palette entries.
const Palette Six = {0xFF123456, 0xFFF0E010, 0xFF2050A0, 0xFFFFFFFF, 0xFF000000, 0xFF80FF40};
int Pattern(int x, int y, int colors)
{
    // With six colours the rows are 0 1 2 3 4, then 2 3 4 5 0, then 4 5 0 1 2. No two are alike,
    // so rows read in the wrong order show up.
    return (x + 2 * y) % colors;
}

// Components that come back exactly from 5 or 6 bits whether the reader widens them by
// shifting alone or by repeating the top bits.
QRgb FiveBitColor(int x, int y)
{
    // 0x18 is 3 in five bits: 3 << 3 gives 0x18, and the repeated top bits, 3 >> 2, add 0. In six
    // bits it is 6, and 6 << 2 gives 0x18 again with nothing to add.
    static const int levels[] = {0x00, 0x08, 0x18};
    return qRgb(levels[x % 3], levels[y % 3], levels[(x + y) % 3]);
}

// The channels change at different rates, so swapped channels or a row shifted by a byte give
// other colours: pixel (1, 0) has red 1, green 0 and blue 3. The remainders keep pictures wider
// than 256 in range.
QRgb Gradient(int x, int y)
{
    return qRgb(x % 256, y % 256, (x * 3 + y * 5) % 256);
}

// Written lowest byte first, the word puts blue, green and red in file order. Alpha is left out,
// so the top byte is zero and a caller can put its own value there.
quint32 Bgr(QRgb color)
{
    return quint32(qBlue(color)) | quint32(qGreen(color)) << 8 | quint32(qRed(color)) << 16;
}

// A pair is a count and an index; after a zero byte, 00 ends the row, 01 ends the picture, and 3
// or more announces that many literal indices. The zeros among the literals must be read as
// pixels, not as new codes. The whole is 24 bytes, and the cut-short cases count on this layout.
QByteArray RunLength8()
{
    // Bottom row: five literal pixels 0 5 0 5 0 and a pad byte; middle: a run of five 4s;
    // top: runs 1 1 1, 2, 3; then end of picture.
    return QByteArray::fromHex("0005000500050000"
                               "0000"
                               "0504"
                               "0000"
                               "030101020103"
                               "0000"
                               "0001");
}
// Listed from the top row down, the reverse of the order in which the codes draw them.
const int RunLength8Rows[H][W] = {{1, 1, 1, 2, 3}, {4, 4, 4, 4, 4}, {0, 5, 0, 5, 0}};

// 00 02 is a jump, and the two bytes after it are the steps right and up: here 2 and 0, so drawing
// goes on at column 4 of the same row.
QByteArray RunLength8WithSkips()
{
    // Bottom row all 2; middle 2 2, a jump over two pixels, 2; the top row is never drawn.
    return QByteArray::fromHex("0502"
                               "0000"
                               "0202"
                               "00020200"
                               "0102"
                               "0000"
                               "0001");
}
// Pixels that no code draws are expected to show palette entry 0. In Six that is 0xFF123456,
// neither black nor white, so a reader that fills gaps with either one fails.
const int RunLength8SkipRows[H][W] = {{0, 0, 0, 0, 0}, {2, 2, 0, 0, 2}, {2, 2, 2, 2, 2}};

// A count is in pixels, not bytes: 05 12 draws 1 2 1 2 1 from the two halves of 0x12. The five
// literals 34 56 70 use two and a half bytes; the last half is unused, and a pad byte makes the
// length even.
QByteArray RunLength4()
{
    // Bottom row 1 2 1 2 1 (a run of two alternating values); middle 3 4 5 6 7 (literal,
    // three bytes and a pad byte); top a run of five 8s.
    return QByteArray::fromHex("0512"
                               "0000"
                               "000534567000"
                               "0000"
                               "0588"
                               "0000"
                               "0001");
}
const int RunLength4Rows[H][W] = {{8, 8, 8, 8, 8}, {3, 4, 5, 6, 7}, {1, 2, 1, 2, 1}};

// RunLength4 uses indices up to 8, more than Six can serve.
const Palette Nine = {0xFF123456, 0xFFF0E010, 0xFF2050A0, 0xFFFFFFFF, 0xFF000000,
                      0xFF80FF40, 0xFF400080, 0xFF00FFFF, 0xFFFF00FF};

// The sign of the height and the order of the rows must change together, or the picture would come
// out upside down. A 5 × 3 file is 54 bytes of headers and three rows of 16, 102 bytes in all.
QByteArray Rgb24(int width, int height, bool topDown = false)
{
    return BitmapFile(
        40, width, topDown ? -height : height, 24, 0, {},
        PackWords(width, height, 24, topDown, [](int x, int y) { return Bgr(Gradient(x, y)); }));
}

// 78 bytes up to the pixels, then three rows of 8, which makes 102. The cut-short cases work out
// their lengths from these parts.
QByteArray Indexed8()
{
    return BitmapFile(40, W, H, 8, 0, PaletteTable(Six),
                      PackIndexed(W, H, 8, false, [](int x, int y) { return Pattern(x, y, 6); }), 6);
}

// A complete, well-formed picture of another format, so a refusal can only be about the kind of
// file.
QByteArray PngBytes()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    return png;
}

// The message of the BitmapFileError that `action` throws, or "(no error)".
QString ErrorOf(const std::function<void()>& action)
{
    // Gives the outcome as text, so a failed comparison shows the message that came instead. An
    // exception of another type is not caught here and goes on to the caller.
    try {
        action();
    } catch (const BitmapFileError& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("(no error)");
}

// The first pixel where the two pictures differ, or an empty text.
QString Difference(const QImage& got, const QImage& expected)
{
    // Sizes come first, since the loop below reads `expected` at the coordinates of `got`.
    if (got.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(got.width())
            .arg(got.height())
            .arg(expected.width())
            .arg(expected.height());
    // pixel() gives the full colour with its alpha, so a loaded picture that is not opaque differs
    // too.
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(got.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
    return {};
}

// Root passes permission checks, so the cases that take permissions away would not fail as they
// expect and are skipped.
bool RunningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

// A file that cannot be opened reads as empty, so callers compare the result with something that
// is not.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here returns from this helper only: the test is marked as failed, but its
// function goes on.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

// Qt Test runs init, the test and cleanup for each data row, so each row begins with an empty
// folder of its own and no file left by one row can affect the next. The slots ending in _data
// supply the rows.
class TestBitmapFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsEveryVariant_data();
    void loadsEveryVariant();
    void cutShortFileIsAReadError_data();
    void cutShortFileIsAReadError();
    void otherFileIsNotValid_data();
    void otherFileIsNotValid();
    void unopenableFile_data();
    void unopenableFile();

    void savedFileLoadsBackEqual_data();
    void savedFileLoadsBackEqual();
    void failedSaveLeavesFolderAsItWas_data();
    void failedSaveLeavesFolderAsItWas();
    void pathOutsideAnyCodePage_data();
    void pathOutsideAnyCodePage();

private:
    // Replacing the pointer in init removes the folder of the row before, with all that is in it.
    // The last one goes with the test object.
    std::unique_ptr<QTemporaryDir> folder;
    QString PathOf(const QString& name) const { return folder->filePath(name); }
};

void TestBitmapFile::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

// Most rows have nothing named "locked"; the call then fails, and its result is ignored.
void TestBitmapFile::cleanup()
{
    // so that the folder can be removed even after a failed check
    QFile::setPermissions(PathOf("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestBitmapFile::loadsEveryVariant_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");

    // The returned function outlives this call, so it holds `colors` by value.
    const auto pattern = [](int colors) { return [colors](int x, int y) { return Pattern(x, y, colors); }; };
    const Palette two = {0xFF2050A0, 0xFFF0E010};
    QTest::newRow("1 bit") << BitmapFile(40, W, H, 1, 0, PaletteTable(two),
                                         PackIndexed(W, H, 1, false, pattern(2)), 2)
                           << IndexedImage(W, H, two, pattern(2));
    // The same pixel bits as above with the palette turned round, so a reader that takes index 0
    // for the darker colour, whatever the palette says, fails one of the two.
    QTest::newRow("1 bit, light colour first") << BitmapFile(40, W, H, 1, 0, PaletteTable({two[1], two[0]}),
                                                             PackIndexed(W, H, 1, false, pattern(2)), 2)
                                               << IndexedImage(W, H, {two[1], two[0]}, pattern(2));
    QTest::newRow("4 bits") << BitmapFile(40, W, H, 4, 0, PaletteTable(Six),
                                          PackIndexed(W, H, 4, false, pattern(6)), 6)
                            << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("8 bits") << Indexed8() << IndexedImage(W, H, Six, pattern(6));
    // No colour count is passed here, so the header holds 0, which stands for the full 256 entries
    // at 8 bits. The pixels then start at 14 + 40 + 1024 = 1078. The indices stay below 6, so Six
    // still gives the expected colours.
    Palette full = Six;
    full.resize(256, 0xFF000000);
    QTest::newRow("8 bits, full palette")
        << BitmapFile(40, W, H, 8, 0, PaletteTable(full), PackIndexed(W, H, 8, false, pattern(6)))
        << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("16 bits, 5-5-5") << BitmapFile(40, W, H, 16, 0, {},
                                                  PackWords(W, H, 16, false,
                                                            [](int x, int y) {
                                                                const QRgb c = FiveBitColor(x, y);
                                                                // Five bits each with the top bit left zero: a red
                                                                // of 0x18 becomes 3 << 10 = 0x0C00.
                                                                return quint32(qRed(c) >> 3 << 10 |
                                                                               qGreen(c) >> 3 << 5 |
                                                                               qBlue(c) >> 3);
                                                            }))
                                    << ImageOf(W, H, FiveBitColor);
    // Compression 3 puts three masks, for red, green and blue, where a palette would be.
    QByteArray masks565;
    AppendLE(masks565, 0xF800, 4);
    AppendLE(masks565, 0x07E0, 4);
    AppendLE(masks565, 0x001F, 4);
    QTest::newRow("16 bits, 5-6-5 bit fields")
        << BitmapFile(40, W, H, 16, 3, masks565,
                      PackWords(W, H, 16, false,
                                [](int x, int y) {
                                    const QRgb c = FiveBitColor(x, y);
                                    // Green keeps six bits here: 0x18 >> 2 is 6, placed at bit 5
                                    // as 0xC0.
                                    return quint32(qRed(c) >> 3 << 11 | qGreen(c) >> 2 << 5 | qBlue(c) >> 3);
                                }))
        << ImageOf(W, H, FiveBitColor);
    QTest::newRow("24 bits") << Rgb24(W, H) << ImageOf(W, H, Gradient);
    // The fourth byte is 0x7F in the file, yet the expected pixels are opaque: a reader that took
    // it for alpha would differ at every pixel.
    QTest::newRow("32 bits, fourth byte ignored")
        << BitmapFile(
               40, W, H, 32, 0, {},
               PackWords(W, H, 32, false, [](int x, int y) { return Bgr(Gradient(x, y)) | 0x7F000000; }))
        << ImageOf(W, H, Gradient);
    // A reader that ignores the masks swaps red and blue: pixel (1, 0) is the word 0x00030001 and
    // must load as 0xFF010003.
    QByteArray masksRgbx;  // red in the lowest byte, unlike the plain 32-bit layout
    AppendLE(masksRgbx, 0x000000FF, 4);
    AppendLE(masksRgbx, 0x0000FF00, 4);
    AppendLE(masksRgbx, 0x00FF0000, 4);
    QTest::newRow("32 bits, bit fields")
        << BitmapFile(40, W, H, 32, 3, masksRgbx,
                      PackWords(W, H, 32, false,
                                [](int x, int y) {
                                    const QRgb c = Gradient(x, y);
                                    return quint32(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
                                }))
        << ImageOf(W, H, Gradient);
    QTest::newRow("8 bits, run-length coded")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8(), 6)
        << IndexedImage(W, H, Six, [](int x, int y) { return RunLength8Rows[y][x]; });
    QTest::newRow("8 bits, run-length coded with skipped pixels")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8WithSkips(), 6)
        << IndexedImage(W, H, Six, [](int x, int y) { return RunLength8SkipRows[y][x]; });
    QTest::newRow("4 bits, run-length coded")
        << BitmapFile(40, W, H, 4, 2, PaletteTable(Nine), RunLength4(), 9)
        << IndexedImage(W, H, Nine, [](int x, int y) { return RunLength4Rows[y][x]; });
    // The offset field lies at byte 10, after the two letters, the file size and four reserved
    // bytes.
    QByteArray noOffset = Indexed8();
    noOffset.replace(10, 4, QByteArray(4, '\0'));  // readers take the pixels right after the palette
    QTest::newRow("8 bits, pixel offset zero") << noOffset << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("24 bits, top-down") << Rgb24(W, H, true) << ImageOf(W, H, Gradient);
    QTest::newRow("8 bits, top-down")
        << BitmapFile(40, W, -H, 8, 0, PaletteTable(Six), PackIndexed(W, H, 8, true, pattern(6)), 6)
        << IndexedImage(W, H, Six, pattern(6));
    // The core header has no field for a colour count, so the palette must hold all 16 entries of
    // a 4-bit picture, three bytes each. `full` is cut down only here, after the 256-entry case
    // has used it.
    full.resize(16);
    QTest::newRow("4 bits, old core header")
        << BitmapFile(12, W, H, 4, 0, PaletteTable(full, 3), PackIndexed(W, H, 4, false, pattern(6)))
        << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("24 bits, version 5 header")
        << BitmapFile(124, W, H, 24, 0, {},
                      PackWords(W, H, 24, false, [](int x, int y) { return Bgr(Gradient(x, y)); }))
        << ImageOf(W, H, Gradient);
    // The loader keeps a picture at its own size; Difference would report one that was cropped or
    // padded to a skin's.
    QTest::newRow("400 x 200, larger than a skin") << Rgb24(400, 200) << ImageOf(400, 200, Gradient);
    QTest::newRow("100 x 50, smaller than a skin") << Rgb24(100, 50) << ImageOf(100, 50, Gradient);
}

void TestBitmapFile::loadsEveryVariant()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    const QString path = PathOf("picture.bmp");
    WriteAll(path, file);

    QImage loaded;
    QCOMPARE(ErrorOf([&] { loaded = LoadBitmapFile(path); }), QStringLiteral("(no error)"));
    // The format the loader returns is left open: both sides are compared as ARGB32.
    const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBitmapFile::cutShortFileIsAReadError_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray rgb = Rgb24(W, H);
    // All the pixels are present and only a pad byte is missing, and that already counts as cut
    // short.
    QTest::newRow("24 bits without the last row's padding") << rgb.left(rgb.size() - 1);
    QTest::newRow("24 bits without half the last row") << rgb.left(rgb.size() - 8);
    const QByteArray indexed = Indexed8();
    // Headers, the whole palette and a single pixel byte: 79 bytes.
    QTest::newRow("8 bits without the pixels") << indexed.left(14 + 40 + 6 * 4 + 1);
    // With no offset given, the loader has to find the start at 78 by itself before it can tell
    // that the last row has only 4 of its 8 bytes.
    QByteArray noOffset = indexed.left(indexed.size() - 4);
    noOffset.replace(10, 4, QByteArray(4, '\0'));
    QTest::newRow("8 bits, pixel offset zero, last row cut") << noOffset;
    // Ten of the palette's 24 bytes, which ends in the middle of the third colour.
    QTest::newRow("cut inside the palette") << indexed.left(14 + 40 + 10);
    QTest::newRow("cut inside the info header") << indexed.left(14 + 20);
    // The letters BM are there, so this is a bitmap cut short. An empty file or a lone B is
    // refused as not valid instead.
    QTest::newRow("cut inside the file header") << indexed.left(9);
    const QByteArray runs = BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8(), 6);
    // Takes off the last end of row and the end of picture; all the pixels have been drawn by
    // then.
    QTest::newRow("run-length codes without their end") << runs.left(runs.size() - 4);
    // Stops after the literal's count of five and three of its values.
    QTest::newRow("run-length literal cut short") << runs.left(14 + 40 + 6 * 4 + 5);
    QByteArray farOffset = rgb;
    farOffset.replace(10, 4, QByteArray::fromHex("00000100"));  // pixels at 65536
    QTest::newRow("pixels placed beyond the end") << farOffset;
    // 2^31 - 1 square at 32 bits: the size needs 64 bits, and 32-bit arithmetic wraps.
    QTest::newRow("huge picture in a small file")
        << BitmapFile(40, 0x7FFFFFFF, 0x7FFFFFFF, 32, 0, {}, QByteArray(64, 'x'));
}

void TestBitmapFile::cutShortFileIsAReadError()
{
    QFETCH(QByteArray, file);
    const QString path = PathOf("cut.bmp");
    WriteAll(path, file);
    QCOMPARE(ErrorOf([&] { LoadBitmapFile(path); }), QStringLiteral("Stream read error"));
}

void TestBitmapFile::otherFileIsNotValid_data()
{
    QTest::addColumn<QByteArray>("file");

    // 48 bytes, enough for a 5 × 3 picture at any depth up to 24 bits, so the cases below are not
    // refused for want of pixels.
    const QByteArray pixels = PackWords(W, H, 24, false, [](int, int) { return 0u; });
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("one byte") << QByteArray("B");
    QTest::newRow("text") << QByteArray("hello, world\n");
    QTest::newRow("PNG picture") << PngBytes();
    QTest::newRow("unknown header size") << BitmapFile(20, W, H, 24, 0, {}, pixels);
    QTest::newRow("7 bits per pixel") << BitmapFile(40, W, H, 7, 0, {}, pixels);
    QTest::newRow("24 bits run-length coded") << BitmapFile(40, W, H, 24, 1, {}, pixels);
    QTest::newRow("zero width") << BitmapFile(40, 0, H, 24, 0, {}, pixels);
    QTest::newRow("zero height") << BitmapFile(40, W, 0, 24, 0, {}, pixels);
    QTest::newRow("palette over 256 colours")
        << BitmapFile(40, W, H, 8, 0, PaletteTable(Palette(300, 0xFF000000)), pixels, 300);
    // Byte 26 is the low byte of the plane count, which turns from 1 to 2 while the rest stays a
    // valid file.
    QByteArray twoPlanes = Rgb24(W, H);
    twoPlanes[14 + 12] = 2;
    QTest::newRow("two planes") << twoPlanes;
}

void TestBitmapFile::otherFileIsNotValid()
{
    QFETCH(QByteArray, file);
    const QString path = PathOf("other.bmp");
    WriteAll(path, file);
    QCOMPARE(ErrorOf([&] { LoadBitmapFile(path); }), QStringLiteral("Bitmap image is not valid"));
}

void TestBitmapFile::unopenableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("missing file") << "missing.bmp" << false;
    QTest::newRow("folder") << "folder.bmp" << false;
    QTest::newRow("named pipe") << "pipe.bmp" << false;
    QTest::newRow("no read permission") << "locked.bmp" << true;
}

void TestBitmapFile::unopenableFile()
{
    QFETCH(QString, name);
    QFETCH(bool, unreadable);
    const QString path = PathOf(name);
    if (name == "folder.bmp")
        QVERIFY(QDir().mkdir(path));
    // An ordinary open of a pipe for reading waits for a writer, and none comes here. The loader
    // has to refuse it rather than wait, or the test would hang.
    if (name == "pipe.bmp") {
#ifdef Q_OS_UNIX
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
        QSKIP("named pipes in the file system are a Unix thing");
#endif
    }
    if (unreadable) {
        if (RunningAsRoot())
            QSKIP("running as root, which reads any file whatever its permissions");
        // Written first, since the permission to read is taken away only afterwards.
        WriteAll(path, Rgb24(W, H));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    QCOMPARE(ErrorOf([&] { LoadBitmapFile(path); }), "Cannot open file " + QDir::toNativeSeparators(path));
}

void TestBitmapFile::savedFileLoadsBackEqual_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<bool>("replacesLargerFile");

    QImage start(308, 90, QImage::Format_RGB32);  // the editor's picture before anything is loaded
    start.fill(Qt::white);
    for (int x = 0; x < 308; ++x)
        start.setPixel(x, 0, 0xFF000000), start.setPixel(x, 89, 0xFF000000);
    for (int y = 0; y < 90; ++y)
        start.setPixel(0, y, 0xFF000000), start.setPixel(307, y, 0xFF000000);
    QTest::newRow("308 x 90 white with a black border") << start << false;
    QTest::newRow("400 x 200 gradient") << ImageOf(400, 200, Gradient) << false;
    QTest::newRow("1 x 1") << ImageOf(1, 1, Gradient) << false;

    QTest::newRow("16 colours or fewer (written at 4 bits)")
        << IndexedImage(W, H, Six, [](int x, int y) { return Pattern(x, y, 6); })
               .convertToFormat(QImage::Format_Indexed8, QVector<QRgb>(Six.begin(), Six.end()))
        << false;
    // Red alone tells the 200 colours apart, so no two entries are equal.
    QVector<QRgb> many;
    for (int i = 0; i < 200; ++i)
        many.append(qRgb(i, 255 - i, i / 2));
    QImage indexed(20, 10, QImage::Format_Indexed8);
    indexed.setColorTable(many);
    // For an indexed picture setPixel takes an index, not a colour. x * 10 + y runs from 0 to 199,
    // so each entry is used exactly once.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            indexed.setPixel(x, y, (x * 10 + y) % 200);
    QTest::newRow("200 colours (written at 8 bits)") << indexed << false;
    QTest::newRow("two colours (written at 1 bit)")
        << ImageOf(9, 3, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; })
               .convertToFormat(QImage::Format_Mono)
        << false;
    QTest::newRow("16-bit format") << ImageOf(W, H, FiveBitColor).convertToFormat(QImage::Format_RGB16)
                                   << false;
    // The old file is 54 + 200 × 1200 = 240054 bytes, far more than the new one needs, so anything
    // left of it would show in the size check.
    QTest::newRow("over a larger file") << ImageOf(10, 10, Gradient) << true;
}

void TestBitmapFile::savedFileLoadsBackEqual()
{
    QFETCH(QImage, image);
    QFETCH(bool, replacesLargerFile);
    const QString path = PathOf("saved.bmp");
    if (replacesLargerFile)
        WriteAll(path, Rgb24(400, 200));

    QCOMPARE(ErrorOf([&] { SaveBitmapFile(image, path); }), QStringLiteral("(no error)"));
    const QByteArray written = ReadAll(path);
    QVERIFY(written.startsWith("BM"));
    // The size field at byte 2 must equal the real length, which also catches a tail left from a
    // larger file.
    QCOMPARE(qFromLittleEndian<quint32>(written.constData() + 2), quint32(written.size()));
    QImage loaded;
    QCOMPARE(ErrorOf([&] { loaded = LoadBitmapFile(path); }), QStringLiteral("(no error)"));
    // Both are converted, since some of the saved pictures are indexed, 1-bit or 16-bit.
    const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32),
                                          image.convertToFormat(QImage::Format_ARGB32));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Nothing but the target may remain, such as a temporary file used for saving.
    QCOMPARE(QDir(folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"saved.bmp"});
}

void TestBitmapFile::failedSaveLeavesFolderAsItWas_data()
{
    QTest::addColumn<QString>("target");   // relative to the test's folder
    QTest::addColumn<QString>("setUp");    // what stands in the way
    QTest::addColumn<bool>("emptyImage");  // fails after the temporary file was made

    QTest::newRow("missing folder") << "no such folder/picture.bmp"
                                    << "" << false;
    QTest::newRow("target is a folder") << "picture.bmp"
                                        << "folder" << false;
    QTest::newRow("empty picture over an existing file") << "picture.bmp"
                                                         << "file" << true;
    QTest::newRow("read-only folder") << "locked/picture.bmp"
                                      << "read-only folder" << false;
    // On Unix, replacing a file by renaming another over it needs write permission on the folder
    // only. The save must therefore heed the permissions of the file itself, or this one would be
    // overwritten.
    QTest::newRow("read-only existing file") << "picture.bmp"
                                             << "read-only file" << false;
}

void TestBitmapFile::failedSaveLeavesFolderAsItWas()
{
    QFETCH(QString, target);
    QFETCH(QString, setUp);
    QFETCH(bool, emptyImage);
    if (setUp.startsWith("read-only") && RunningAsRoot())
        QSKIP("running as root, which writes whatever the permissions say");

    const QString path = PathOf(target);
    const QByteArray existing = Rgb24(W, H);
    if (setUp == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (setUp == "file" || setUp == "read-only file") {
        WriteAll(path, existing);
        if (setUp == "read-only file")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    } else if (setUp == "read-only folder") {
        // The folder is locked only after the file is in it, since nothing can be created there
        // afterwards.
        QVERIFY(QDir().mkdir(QFileInfo(path).path()));
        WriteAll(path, existing);
        QVERIFY(
            QFile::setPermissions(QFileInfo(path).path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QDir where = QFileInfo(path).dir();
    // Taken once the obstacle is in place. Hidden entries are included because a temporary file
    // may be one.
    const QStringList before = where.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);

    const QImage image = emptyImage ? QImage() : ImageOf(W, H, Gradient);
    QCOMPARE(ErrorOf([&] { SaveBitmapFile(image, path); }),
             "Cannot create file " + QDir::toNativeSeparators(path));

    QCOMPARE(where.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), before);
    // Holds just for the cases that started with a file: its old content must survive the failed
    // save byte for byte.
    if (QFileInfo(path).isFile())
        QCOMPARE(ReadAll(path), existing);
    // cleanup does the same, as a failed check above returns before this line.
    if (setUp == "read-only folder")
        QFile::setPermissions(where.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestBitmapFile::pathOutsideAnyCodePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Cyrillic, Greek and Chinese") << QStringLiteral("Шкура λ 松鼠.bmp");
    // Both characters lie above U+FFFF, so QString holds each as two 16-bit units, which must stay
    // together on the way to the file system.
    QTest::newRow("beyond 16 bits") << QStringLiteral("🦫 \U0001D11E.bmp");
}

void TestBitmapFile::pathOutsideAnyCodePage()
{
    QFETCH(QString, name);
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("Ордер")));
    const QString path = PathOf(QStringLiteral("Ордер/") + name);
    const QImage image = ImageOf(100, 50, Gradient);

    QCOMPARE(ErrorOf([&] { SaveBitmapFile(image, path); }), QStringLiteral("(no error)"));
    // The name on disk is checked as well, because a save and a load that garbled it in the same
    // way would still agree with each other.
    QCOMPARE(QDir(PathOf(QStringLiteral("Ордер"))).entryList(QDir::Files), QStringList{name});
    QImage loaded;
    QCOMPARE(ErrorOf([&] { loaded = LoadBitmapFile(path); }), QStringLiteral("(no error)"));
    QVERIFY(Difference(loaded.convertToFormat(QImage::Format_ARGB32), image).isEmpty());
}

// Runs with a core application only, so the tests need no display; QImage works without one.
QTEST_GUILESS_MAIN(TestBitmapFile)
#include "tst_bitmapfile.moc"
