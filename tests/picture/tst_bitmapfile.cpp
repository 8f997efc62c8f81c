// Loading and saving the editor's picture: BMP files of every kind, the other formats Qt
// reads, and the size limit. The BMP fixtures are laid out byte by byte here, so the reader
// is checked against the file format rather than against Qt's own writer.
#include "inchild.h"
#include "picturefile.h"
#include "savedskin.h"
#include "skinimage.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>
#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Palette = std::vector<QRgb>;
using IndexAt = std::function<int(int x, int y)>;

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
        info.append(QByteArray(int(headerSize) - info.size(), '\0'));
    }
    QByteArray file("BM");
    const quint32 offset = 14 + quint32(info.size() + tables.size());
    AppendLE(file, offset + quint32(pixels.size()), 4);
    AppendLE(file, 0, 4);
    AppendLE(file, offset, 4);
    return file + info + tables + pixels;
}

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
        QByteArray line = row(topDown ? i : height - 1 - i);
        line.append(QByteArray((4 - line.size() % 4) % 4, '\0'));
        pixels += line;
    }
    return pixels;
}

QByteArray PackIndexed(int width, int height, int bits, bool topDown, const IndexAt& index)
{
    return PackRows(height, topDown, [&](int y) {
        QByteArray line((width * bits + 7) / 8, '\0');
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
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

QImage ImageOf(int width, int height, const std::function<QRgb(int, int)>& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, color(x, y));
    return image;
}

QImage IndexedImage(int width, int height, const Palette& palette, const IndexAt& index)
{
    return ImageOf(width, height, [&](int x, int y) { return palette[index(x, y)]; });
}

// Small fixtures are 5 × 3, so that every bit depth pads its rows.
constexpr int W = 5, H = 3;
const Palette Six = {0xFF123456, 0xFFF0E010, 0xFF2050A0, 0xFFFFFFFF, 0xFF000000, 0xFF80FF40};
int Pattern(int x, int y, int colors)
{
    return (x + 2 * y) % colors;
}

// Components that come back exactly from 5 or 6 bits whether the reader widens them by
// shifting alone or by repeating the top bits.
QRgb FiveBitColor(int x, int y)
{
    static const int levels[] = {0x00, 0x08, 0x18};
    return qRgb(levels[x % 3], levels[y % 3], levels[(x + y) % 3]);
}

QRgb Gradient(int x, int y)
{
    return qRgb(x % 256, y % 256, (x * 3 + y * 5) % 256);
}

quint32 Bgr(QRgb color)
{
    return quint32(qBlue(color)) | quint32(qGreen(color)) << 8 | quint32(qRed(color)) << 16;
}

// A 5 × 3 BMP file with its colour masks inside a header of 52 bytes (red, green and blue) or 56
// (and alpha), where a 40-byte header has them after it.
QByteArray MasksInHeader(quint32 headerSize, quint16 bits, const QByteArray& masks, const QByteArray& pixels,
                         quint32 compression = 3)
{
    QByteArray file = BitmapFile(headerSize, W, H, bits, compression, {}, pixels);
    file.replace(14 + 40, masks.size(), masks);
    return file;
}

QByteArray Masks(std::initializer_list<quint32> masks)
{
    QByteArray bytes;
    for (quint32 mask : masks)
        AppendLE(bytes, mask, 4);
    return bytes;
}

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
const int RunLength8Rows[H][W] = {{1, 1, 1, 2, 3}, {4, 4, 4, 4, 4}, {0, 5, 0, 5, 0}};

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
const int RunLength8SkipRows[H][W] = {{0, 0, 0, 0, 0}, {2, 2, 0, 0, 2}, {2, 2, 2, 2, 2}};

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

const Palette Nine = {0xFF123456, 0xFFF0E010, 0xFF2050A0, 0xFFFFFFFF, 0xFF000000,
                      0xFF80FF40, 0xFF400080, 0xFF00FFFF, 0xFFFF00FF};

QByteArray Rgb24(int width, int height, bool topDown = false)
{
    return BitmapFile(
        40, width, topDown ? -height : height, 24, 0, {},
        PackWords(width, height, 24, topDown, [](int x, int y) { return Bgr(Gradient(x, y)); }));
}

QByteArray Indexed8()
{
    return BitmapFile(40, W, H, 8, 0, PaletteTable(Six),
                      PackIndexed(W, H, 8, false, [](int x, int y) { return Pattern(x, y, 6); }), 6);
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

// An icon file of one 32-bit picture, written here: Qt's own ICO writer leaves the padding
// of its mask's rows unset, so its bytes would differ from run to run.
QByteArray IconFile(int width, int height, const std::function<QRgb(int, int)>& color)
{
    const int maskRow = (width + 31) / 32 * 4;
    const quint32 size = 40 + quint32(width * height * 4 + maskRow * height);
    QByteArray bytes;
    for (const quint32 value : {0u, 1u, 1u})  // reserved, an icon, one picture
        AppendLE(bytes, value, 2);
    bytes.append(char(width)).append(char(height)).append(char(0)).append(char(0));
    AppendLE(bytes, 1, 2);   // planes
    AppendLE(bytes, 32, 2);  // bits a pixel
    AppendLE(bytes, size, 4);
    AppendLE(bytes, 22, 4);  // where the picture starts
    for (const quint32 value : {40u, quint32(width), quint32(2 * height)})
        AppendLE(bytes, value, 4);
    AppendLE(bytes, 1, 2);
    AppendLE(bytes, 32, 2);
    for (int i = 0; i < 6; ++i)
        AppendLE(bytes, 0, 4);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            AppendLE(bytes, color(x, y), 4);
    bytes.append(QByteArray(maskRow * height, '\0'));  // every pixel drawn
    return bytes;
}

QByteArray PngBytes()
{
    return Encoded(ImageOf(W, H, Gradient), "PNG");
}

// A uniform mid-grey JPEG, which comes back within a step or two of its value.
QImage Grey(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(0x80, 0x80, 0x80));
    return image;
}

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? crc >> 1 ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(Crc32(body), crc.data());
    return chunk + body + crc;
}

// A zlib stream written without a buffer of its size: one block of fixed codes, bytes as
// literals and runs of zeros as a literal 0 and copies of 258 bytes from one byte back.
class ZlibWriter
{
public:
    ZlibWriter() : stream_(QByteArray::fromHex("7801"))
    {
        Put(1, 1);  // the last block
        Put(1, 2);  // fixed codes
    }

    void Byte(quint8 byte)
    {
        if (byte < 144)
            PutCode(0x30 + byte, 8);
        else
            PutCode(0x190 + byte - 144, 9);
        sum_ = (sum_ + byte) % 65521;
        sumOfSums_ = (sumOfSums_ + sum_) % 65521;
    }

    void Zeros(qint64 count)
    {
        if (count <= 0)
            return;
        Byte(0);
        qint64 left = count - 1;
        for (; left >= 258; left -= 258) {
            PutCode(0xC5, 8);  // length 258
            PutCode(0, 5);     // distance 1
        }
        // Over zeros the first sum stays as it is and the second adds it once a byte.
        sumOfSums_ = quint32((sumOfSums_ + qint64(sum_) * ((count - 1 - left) % 65521)) % 65521);
        for (; left > 0; --left)
            Byte(0);
    }

    QByteArray Finish()
    {
        PutCode(0, 7);  // end of block
        if (filled_ > 0)
            Put(0, 8 - filled_);
        QByteArray adler(4, '\0');
        qToBigEndian<quint32>(sumOfSums_ << 16 | sum_, adler.data());
        return stream_ + adler;
    }

private:
    void Put(quint32 value, int count)  // lowest bit first
    {
        bits_ |= value << filled_;
        for (filled_ += count; filled_ >= 8; filled_ -= 8, bits_ >>= 8)
            stream_.append(char(bits_ & 0xFF));
    }
    void PutCode(quint32 code, int count)  // highest bit first
    {
        for (int i = count - 1; i >= 0; --i)
            Put(code >> i & 1, 1);
    }

    QByteArray stream_;
    quint32 bits_ = 0;
    int filled_ = 0;
    quint32 sum_ = 1, sumOfSums_ = 0;  // Adler-32
};

QByteArray ZlibZeros(qint64 size)
{
    ZlibWriter zlib;
    zlib.Zeros(size);
    return zlib.Finish();
}

// A PNG of `width` × `height` black pixels at `bits` per sample (colour type 2: RGB,
// 6: RGBA).
QByteArray BlackPng(quint32 width, quint32 height, int bits, int colorType)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = char(bits);
    header[9] = char(colorType);
    const qint64 channels = colorType == 6 ? 4 : colorType == 2 ? 3 : 1;
    const qint64 rowBytes = 1 + qint64(width) * channels * bits / 8;
    return QByteArray::fromHex("89504E470D0A1A0A") + PngChunk("IHDR", header) +
           PngChunk("IDAT", ZlibZeros(rowBytes * height)) + PngChunk("IEND", {});
}

// The colour of column `x` of StripedPng, 16 bits a channel: each an 8-bit value times
// 257, which narrows to that value again, and an alpha that changes along the row.
QRgba64 StripeColor(int x)
{
    return QRgba64::fromRgba64(quint16((x * 7 & 0xFF) * 257), quint16(((x * 13 + 90) & 0xFF) * 257),
                               quint16((255 - (x & 0xFF)) * 257), quint16((x * 31 & 0xFF) * 257));
}

// A 16-bit RGBA PNG of `width` × `height` whose every row is StripeColor's: the first row
// as it is, each one after it as its difference from the row above (PNG's "up" filter),
// all zeros, so that a picture of 256 MiB is a file of a few hundred KB.
QByteArray StripedPng(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 16;
    header[9] = 6;
    QByteArray first(1, '\0');  // no filter
    for (int x = 0; x < int(width); ++x) {
        const QRgba64 color = StripeColor(x);
        for (quint16 channel : {color.red(), color.green(), color.blue(), color.alpha()})
            first.append(char(channel >> 8)).append(char(channel & 0xFF));
    }
    ZlibWriter zlib;
    for (char byte : first)
        zlib.Byte(quint8(byte));
    for (quint32 y = 1; y < height; ++y) {
        zlib.Byte(2);  // up
        zlib.Zeros(first.size() - 1);
    }
    const QByteArray data = zlib.Finish();
    return QByteArray::fromHex("89504E470D0A1A0A") + PngChunk("IHDR", header) + PngChunk("IDAT", data) +
           PngChunk("IEND", {});
}

// A PNG whose header claims `width` × `height`, with the pixel data of a 1 × 1 picture.
QByteArray PngClaiming(quint32 width, quint32 height)
{
    QByteArray small = BlackPng(1, 1, 8, 2);
    QByteArray header = small.mid(16, 13);
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    return small.left(8) + PngChunk("IHDR", header) + small.mid(8 + 25);
}

// A GIF of four colours. Its codes are written uncompressed, a clear code before every
// second pixel, so that they stay 3 bits wide.
QByteArray GifFile(quint16 width, quint16 height, const Palette& palette, const IndexAt& index)
{
    QByteArray gif("GIF89a");
    AppendLE(gif, width, 2);
    AppendLE(gif, height, 2);
    gif.append(char(0x81)).append('\0').append('\0');  // a global table of 4 colours
    for (int i = 0; i < 4; ++i) {
        const QRgb color = palette[std::size_t(i)];
        gif.append(char(qRed(color))).append(char(qGreen(color))).append(char(qBlue(color)));
    }
    gif.append(',');
    AppendLE(gif, 0, 4);
    AppendLE(gif, width, 2);
    AppendLE(gif, height, 2);
    gif.append('\0').append('\2');
    std::vector<int> codes;
    for (int i = 0; i < int(width) * height; ++i) {
        if (i % 2 == 0)
            codes.push_back(4);
        codes.push_back(index(i % width, i / width));
    }
    codes.push_back(5);
    QByteArray packed;
    int bits = 0, filled = 0;
    for (int code : codes) {
        bits |= code << filled;
        filled += 3;
        for (; filled >= 8; filled -= 8, bits >>= 8)
            packed.append(char(bits & 0xFF));
    }
    if (filled > 0)
        packed.append(char(bits & 0xFF));
    for (int at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    return gif.append('\0').append(';');
}

// A GIF of one pixel whose screen and image claim `width` × `height`.
QByteArray GifClaiming(quint16 width, quint16 height)
{
    QByteArray gif = GifFile(1, 1, Six, [](int, int) { return 0; });
    for (int at : {6, 13 + 12 + 5}) {
        qToLittleEndian<quint16>(width, gif.data() + at);
        qToLittleEndian<quint16>(height, gif.data() + at + 2);
    }
    return gif;
}

// A JPEG with its frame header claiming `width` × `height`.
QByteArray JpegClaiming(quint16 width, quint16 height)
{
    QByteArray jpeg = Encoded(Grey(8, 8), "JPEG");
    const int frame = jpeg.indexOf(QByteArray::fromHex("FFC0"));
    if (frame >= 0) {
        qToBigEndian<quint16>(height, jpeg.data() + frame + 5);
        qToBigEndian<quint16>(width, jpeg.data() + frame + 7);
    }
    return jpeg;
}

// Bottom row: a literal 4 1 2 1 2 (three bytes and a pad byte); then a jump three right
// and one up, to a run of two 3s at the end of the top row.
QByteArray RunLength4WithJump()
{
    return QByteArray::fromHex("000541212000"
                               "0000"
                               "00020301"
                               "0233"
                               "0001");
}
const int RunLength4JumpRows[H][W] = {{0, 0, 0, 3, 3}, {0, 0, 0, 0, 0}, {4, 1, 2, 1, 2}};

// Bottom row all 2; middle 2 2; then a jump two rows up ends the picture without an end
// code.
QByteArray RunLength8JumpingOut()
{
    return QByteArray::fromHex("0502"
                               "0000"
                               "0202"
                               "00020002");
}
const int RunLength8JumpOutRows[H][W] = {{0, 0, 0, 0, 0}, {2, 2, 0, 0, 0}, {2, 2, 2, 2, 2}};

// A three-pixel literal, its pad byte, and the end code.
QByteArray RunLength8OddLiteral()
{
    return QByteArray::fromHex("0003010203000000"
                               "0503"
                               "0001");
}
const int RunLength8OddLiteralRows[H][W] = {{0, 0, 0, 0, 0}, {3, 3, 3, 3, 3}, {1, 2, 3, 0, 0}};

// 300 × 300, each row as literals of 255 and 45 pixels, both with a pad byte: 92 KB of
// codes, more than the checker reads at a time.
QByteArray LongRunLength8()
{
    QByteArray codes;
    for (int y = 300 - 1; y >= 0; --y) {
        for (int start : {0, 255}) {
            const int count = start == 0 ? 255 : 45;
            codes.append('\0').append(char(count));
            for (int x = start; x < start + count; ++x)
                codes.append(char((x + y) % 6));
            codes.append('\0');
        }
        codes.append(2, '\0');
    }
    return BitmapFile(40, 300, 300, 8, 1, PaletteTable(Six), codes + QByteArray::fromHex("0001"), 6);
}

// A progressive JPEG as Qt's writer makes it.
QByteArray ProgressiveJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(100);
    writer.write(image);
    return bytes;
}

// Where each scan of a JPEG starts (its SOS marker) and where it ends (the next marker
// that is neither a stuffed zero nor a restart), and where the end-of-image marker is.
struct JpegLayout
{
    std::vector<std::pair<int, int>> scans;
    int end = -1;
};

JpegLayout LayoutOf(const QByteArray& jpeg)
{
    JpegLayout layout;
    int at = 2;
    while (at + 1 < jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xD9) {
            layout.end = at;
            break;
        }
        int next = at + 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        if (marker == 0xDA) {
            while (next + 1 < jpeg.size() &&
                   !(quint8(jpeg[next]) == 0xFF && jpeg[next + 1] != 0 &&
                     (quint8(jpeg[next + 1]) < 0xD0 || quint8(jpeg[next + 1]) > 0xD7)))
                ++next;
            layout.scans.emplace_back(at, next);
        }
        at = next;
    }
    return layout;
}

// `jpeg` with its last scan repeated until it has `scans` scans. Over a picture of one
// grey, whose coefficients past the first are all zero, a repeated scan changes nothing.
QByteArray WithScans(const QByteArray& jpeg, int scans)
{
    const JpegLayout layout = LayoutOf(jpeg);
    const auto [from, to] = layout.scans.back();
    const QByteArray scan = jpeg.mid(from, to - from);
    return jpeg.left(to) + scan.repeated(scans - int(layout.scans.size())) + jpeg.mid(to);
}

// A GIF of two images, with a graphic control extension before each, in the GIF89a form.
QByteArray GifWithExtensions()
{
    const QByteArray one = GifFile(W, H, Six, [](int x, int y) { return Pattern(x, y, 4); });
    const int image = 13 + 12;
    const QByteArray control = QByteArray::fromHex("21F90400000000" "00");
    const QByteArray frame = one.mid(image, one.size() - 1 - image);
    return one.left(image) + control + frame + control + frame + ";";
}

// The message of the failure that `action` gives, or "(no error)".
QString ErrorOf(const std::function<TFileResult()>& action)
{
    const TFileResult result = action();
    return result.ok() ? QStringLiteral("(no error)") : PictureFailureText(result);
}

// The failure of reading the picture file at `path`, the picture dropped.
TFileResult ReadFailure(const QString& path)
{
    QImage image;
    return ReadPictureFile(path, image);
}

// Serves `bytes` as a file that gives an input/output error from byte `failAt` on: a read
// gets the bytes before it, and the next read fails.
// With `once`, only the first read there fails, and the next ones read on, as a device whose
// error passes.
class FailingDevice : public QIODevice
{
public:
    FailingDevice(QByteArray bytes, qint64 failAt, bool once)
        : bytes_(std::move(bytes)), failAt_(failAt), once_(once)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 at = pos();
        if (at >= failAt_ && !failed_) {
            failed_ = once_;
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 count =
            std::min({maxSize, qint64(bytes_.size()) - at, failed_ ? maxSize : failAt_ - at});
        std::memcpy(data, bytes_.constData() + at, std::size_t(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 failAt_;
    bool once_;
    bool failed_ = false;
};

// The picture of the file at `path`, null when it cannot be read.
QImage Picture(const QString& path)
{
    QImage image;
    return ReadPictureFile(path, image).ok() ? image : QImage();
}

// The first pixel where the two pictures differ, or an empty text.
QString Difference(const QImage& got, const QImage& expected)
{
    if (got.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(got.width())
            .arg(got.height())
            .arg(expected.width())
            .arg(expected.height());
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

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TestBitmapFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsEveryVariant_data();
    void loadsEveryVariant();
    void loadsOtherFormats_data();
    void loadsOtherFormats();
    void loadsPictureAtTheLimit_data();
    void loadsPictureAtTheLimit();
    void sixteenBitPictureLoadsWithinItsBound();
    void tooLargeIsRefusedFast_data();
    void tooLargeIsRefusedFast();
    void cutShortFileIsAReadError_data();
    void cutShortFileIsAReadError();
    void runLengthCutAtEveryLength_data();
    void runLengthCutAtEveryLength();
    void pictureEndingEarlyIsRefused_data();
    void pictureEndingEarlyIsRefused();
    void deviceFailureIsAReadError_data();
    void deviceFailureIsAReadError();
    void jpegScansAreLimited_data();
    void jpegScansAreLimited();
    void jpegShortLengthAtTheBufferEdge_data();
    void jpegShortLengthAtTheBufferEdge();
    void readsOnlyTheBitmapOfALargeFile();
    void otherFileIsNotValid_data();
    void otherFileIsNotValid();
    void unopenableFile_data();
    void unopenableFile();
    void messagesStartWithTheirFixedText_data();
    void messagesStartWithTheirFixedText();
    void readableSuffixes();

    void savedFileLoadsBackEqual_data();
    void savedFileLoadsBackEqual();
    void savesPngOrBmpByName_data();
    void savesPngOrBmpByName();
    void failedSaveLeavesFolderAsItWas_data();
    void failedSaveLeavesFolderAsItWas();
    void pathOutsideAnyCodePage_data();
    void pathOutsideAnyCodePage();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString PathOf(const QString& name) const { return folder->filePath(name); }
    QString Shown(const QString& name) const { return QDir::toNativeSeparators(PathOf(name)); }
};

void TestBitmapFile::initTestCase()
{
    // Loads the image plugins here, so that forked children find them ready.
    QVERIFY(!QImage::fromData(JpegClaiming(8, 8)).isNull());
    QVERIFY(!QImage::fromData(GifFile(2, 2, Six, [](int x, int) { return x; })).isNull());
}

void TestBitmapFile::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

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

    const auto pattern = [](int colors) { return [colors](int x, int y) { return Pattern(x, y, colors); }; };
    const Palette two = {0xFF2050A0, 0xFFF0E010};
    QTest::newRow("1 bit") << BitmapFile(40, W, H, 1, 0, PaletteTable(two),
                                         PackIndexed(W, H, 1, false, pattern(2)), 2)
                           << IndexedImage(W, H, two, pattern(2));
    QTest::newRow("1 bit, light colour first") << BitmapFile(40, W, H, 1, 0, PaletteTable({two[1], two[0]}),
                                                             PackIndexed(W, H, 1, false, pattern(2)), 2)
                                               << IndexedImage(W, H, {two[1], two[0]}, pattern(2));
    QTest::newRow("4 bits") << BitmapFile(40, W, H, 4, 0, PaletteTable(Six),
                                          PackIndexed(W, H, 4, false, pattern(6)), 6)
                            << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("8 bits") << Indexed8() << IndexedImage(W, H, Six, pattern(6));
    Palette full = Six;
    full.resize(256, 0xFF000000);
    QTest::newRow("8 bits, full palette")
        << BitmapFile(40, W, H, 8, 0, PaletteTable(full), PackIndexed(W, H, 8, false, pattern(6)))
        << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("16 bits, 5-5-5") << BitmapFile(40, W, H, 16, 0, {},
                                                  PackWords(W, H, 16, false,
                                                            [](int x, int y) {
                                                                const QRgb c = FiveBitColor(x, y);
                                                                return quint32(qRed(c) >> 3 << 10 |
                                                                               qGreen(c) >> 3 << 5 |
                                                                               qBlue(c) >> 3);
                                                            }))
                                    << ImageOf(W, H, FiveBitColor);
    QByteArray masks565;
    AppendLE(masks565, 0xF800, 4);
    AppendLE(masks565, 0x07E0, 4);
    AppendLE(masks565, 0x001F, 4);
    QTest::newRow("16 bits, 5-6-5 bit fields")
        << BitmapFile(40, W, H, 16, 3, masks565,
                      PackWords(W, H, 16, false,
                                [](int x, int y) {
                                    const QRgb c = FiveBitColor(x, y);
                                    return quint32(qRed(c) >> 3 << 11 | qGreen(c) >> 2 << 5 | qBlue(c) >> 3);
                                }))
        << ImageOf(W, H, FiveBitColor);
    QTest::newRow("24 bits") << Rgb24(W, H) << ImageOf(W, H, Gradient);
    QTest::newRow("32 bits, fourth byte ignored")
        << BitmapFile(
               40, W, H, 32, 0, {},
               PackWords(W, H, 32, false, [](int x, int y) { return Bgr(Gradient(x, y)) | 0x7F000000; }))
        << ImageOf(W, H, Gradient);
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
    // Masks inside headers of 52 and 56 bytes, read as the same masks after a 40-byte header
    // are; only the 56-byte header has an alpha mask.
    const auto word565 = [](int x, int y) {
        const QRgb c = FiveBitColor(x, y);
        return quint32(qRed(c) >> 3 << 11 | qGreen(c) >> 2 << 5 | qBlue(c) >> 3);
    };
    const auto word555 = [](int x, int y) {
        const QRgb c = FiveBitColor(x, y);
        return quint32(qRed(c) >> 3 << 10 | qGreen(c) >> 3 << 5 | qBlue(c) >> 3);
    };
    const auto rgbx = [](int x, int y) {  // red in the lowest byte, the top byte not alpha
        const QRgb c = Gradient(x, y);
        return quint32(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16 | 0x7F000000);
    };
    for (const quint32 size : {52u, 56u}) {
        QTest::addRow("16 bits, 5-6-5 masks in a %u-byte header", size)
            << MasksInHeader(size, 16, Masks({0xF800, 0x07E0, 0x001F}), PackWords(W, H, 16, false, word565))
            << ImageOf(W, H, FiveBitColor);
        QTest::addRow("16 bits, 5-5-5 masks in a %u-byte header", size)
            << MasksInHeader(size, 16, Masks({0x7C00, 0x03E0, 0x001F}), PackWords(W, H, 16, false, word555))
            << ImageOf(W, H, FiveBitColor);
        QTest::addRow("32 bits, masks in a %u-byte header", size)
            << MasksInHeader(size, 32, Masks({0x000000FF, 0x0000FF00, 0x00FF0000}),
                             PackWords(W, H, 32, false, rgbx))
            << ImageOf(W, H, Gradient);
        QTest::addRow("16 bits without masks in a %u-byte header: 5-5-5, the masks unused", size)
            << MasksInHeader(size, 16, Masks({0xF800, 0x07E0, 0x001F}), PackWords(W, H, 16, false, word555),
                             0)
            << ImageOf(W, H, FiveBitColor);
        QTest::addRow("8 bits in a %u-byte header, the palette after it", size)
            << BitmapFile(size, W, H, 8, 0, PaletteTable(Six), PackIndexed(W, H, 8, false, pattern(6)), 6)
            << IndexedImage(W, H, Six, pattern(6));
    }
    const auto alpha = [](int x, int y) { return (x * 60 + y * 100 + 1) % 256; };
    const auto withAlpha = [&](int x, int y) {
        const QRgb c = Gradient(x, y);
        return qRgba(qRed(c), qGreen(c), qBlue(c), alpha(x, y));
    };
    QTest::newRow("32 bits, masks and an alpha mask in a 56-byte header")
        << MasksInHeader(56, 32, Masks({0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}),
                         PackWords(W, H, 32, false,
                                   [&](int x, int y) {
                                       return (rgbx(x, y) & 0x00FFFFFF) | quint32(alpha(x, y)) << 24;
                                   }))
        << ImageOf(W, H, withAlpha);
    QTest::newRow("32 bits, alpha in the lowest byte of a 56-byte header's masks")
        << MasksInHeader(56, 32, Masks({0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}),
                         PackWords(W, H, 32, false,
                                   [&](int x, int y) {
                                       const QRgb c = Gradient(x, y);
                                       return quint32(qRed(c)) << 24 | quint32(qGreen(c)) << 16 |
                                              quint32(qBlue(c)) << 8 | quint32(alpha(x, y));
                                   }))
        << ImageOf(W, H, withAlpha);
    QByteArray gap =
        MasksInHeader(56, 16, Masks({0xF800, 0x07E0, 0x001F}), PackWords(W, H, 16, false, word565));
    gap.insert(14 + 56, QByteArray("gap bytes"));
    qToLittleEndian<quint32>(14 + 56 + 9, gap.data() + 10);
    QTest::newRow("16 bits in a 56-byte header, pixels after a gap") << gap << ImageOf(W, H, FiveBitColor);
    QTest::newRow("8 bits, run-length coded")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8(), 6)
        << IndexedImage(W, H, Six, [](int x, int y) { return RunLength8Rows[y][x]; });
    QTest::newRow("8 bits, run-length coded with skipped pixels")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8WithSkips(), 6)
        << IndexedImage(W, H, Six, [](int x, int y) { return RunLength8SkipRows[y][x]; });
    QTest::newRow("4 bits, run-length coded")
        << BitmapFile(40, W, H, 4, 2, PaletteTable(Nine), RunLength4(), 9)
        << IndexedImage(W, H, Nine, [](int x, int y) { return RunLength4Rows[y][x]; });
    QTest::newRow("8 bits, run-length coded, a jump past the top row ends it")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8JumpingOut(), 6)
        << IndexedImage(W, H, Six, [](int x, int y) { return RunLength8JumpOutRows[y][x]; });
    QTest::newRow("8 bits, run-length coded, odd literal and its pad byte")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8OddLiteral(), 6)
        << IndexedImage(W, H, Six, [](int x, int y) { return RunLength8OddLiteralRows[y][x]; });
    QTest::newRow("4 bits, run-length coded, literal and a jump")
        << BitmapFile(40, W, H, 4, 2, PaletteTable(Nine), RunLength4WithJump(), 9)
        << IndexedImage(W, H, Nine, [](int x, int y) { return RunLength4JumpRows[y][x]; });
    QTest::newRow("4 bits, run-length coded, one row without the end code")
        << BitmapFile(40, W, 1, 4, 2, PaletteTable(Nine), QByteArray::fromHex("0005345670000000"), 9)
        << IndexedImage(W, 1, Nine, [](int x, int) { return x + 3; });
    QTest::newRow("8 bits, run-length coded, 92 KB of codes")
        << LongRunLength8() << IndexedImage(300, 300, Six, [](int x, int y) { return (x + y) % 6; });
    QByteArray noOffset = Indexed8();
    noOffset.replace(10, 4, QByteArray(4, '\0'));  // readers take the pixels right after the palette
    QTest::newRow("8 bits, pixel offset zero") << noOffset << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("24 bits, top-down") << Rgb24(W, H, true) << ImageOf(W, H, Gradient);
    QTest::newRow("8 bits, top-down")
        << BitmapFile(40, W, -H, 8, 0, PaletteTable(Six), PackIndexed(W, H, 8, true, pattern(6)), 6)
        << IndexedImage(W, H, Six, pattern(6));
    full.resize(16);
    QTest::newRow("4 bits, old core header")
        << BitmapFile(12, W, H, 4, 0, PaletteTable(full, 3), PackIndexed(W, H, 4, false, pattern(6)))
        << IndexedImage(W, H, Six, pattern(6));
    QTest::newRow("24 bits, version 5 header")
        << BitmapFile(124, W, H, 24, 0, {},
                      PackWords(W, H, 24, false, [](int x, int y) { return Bgr(Gradient(x, y)); }))
        << ImageOf(W, H, Gradient);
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
    QCOMPARE(ErrorOf([&] { return ReadPictureFile(path, loaded); }), QStringLiteral("(no error)"));
    const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBitmapFile::loadsOtherFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("tolerance");  // for each component

    const Palette four = {0xFF102030, 0xFFF0E010, 0xFF2050A0, 0xFFFFFFFF};
    const auto pattern = [](int x, int y) { return Pattern(x, y, 4); };
    QTest::newRow("PNG") << "picture.png" << PngBytes() << ImageOf(W, H, Gradient) << 0;
    QTest::newRow("GIF") << "picture.gif" << GifFile(W, H, four, pattern) << IndexedImage(W, H, four, pattern)
                         << 0;
    QTest::newRow("JPEG") << "picture.jpg" << Encoded(Grey(16, 8), "JPEG") << Grey(16, 8) << 2;
    QTest::newRow("PPM") << "picture.ppm" << Encoded(ImageOf(W, H, Gradient), "PPM")
                         << ImageOf(W, H, Gradient) << 0;
    QTest::newRow("PNG named .bmp") << "picture.bmp" << PngBytes() << ImageOf(W, H, Gradient) << 0;
    QTest::newRow("BMP named .png") << "picture.png" << Rgb24(W, H) << ImageOf(W, H, Gradient) << 0;
    QTest::newRow("BMP without a suffix") << "picture" << Rgb24(W, H) << ImageOf(W, H, Gradient) << 0;
    // cjpeg -quality 95 -sample 1x1 -restart 1B, from ImageOf(40, 24, Gradient) as a PPM: a
    // restart marker after each of its 15 blocks, every one of 0xFFD0 to 0xFFD7 among them.
    const QByteArray restarts = ReadAll(PELTWRIGHT_PICTURES_DIR "/restart-markers.jpg");
    for (int n = 0; n < 8; ++n)
        QVERIFY(restarts.contains(QByteArray("\xFF") + char(0xD0 + n)));
    QTest::newRow("JPEG with restart markers") << "picture.jpg" << restarts << ImageOf(40, 24, Gradient) << 3;
}

void TestBitmapFile::loadsOtherFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    QFETCH(int, tolerance);
    WriteAll(PathOf(name), file);

    QImage loaded;
    QCOMPARE(ErrorOf([&] { return ReadPictureFile(PathOf(name), loaded); }), QStringLiteral("(no error)"));
    QCOMPARE(loaded.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb got = loaded.pixel(x, y), want = expected.pixel(x, y);
            QVERIFY2(std::abs(qRed(got) - qRed(want)) <= tolerance &&
                         std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
                         std::abs(qBlue(got) - qBlue(want)) <= tolerance,
                     qPrintable(QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(got, 8, 16)));
        }
}

void TestBitmapFile::loadsPictureAtTheLimit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");

    // 8192 × 4096 is MaxPicturePixels exactly.
    QTest::newRow("BMP, 1 bit") << BitmapFile(40, 8192, 4096, 1, 0, PaletteTable({0xFF000000, 0xFFFFFFFF}),
                                              QByteArray(8192 / 8 * 4096, '\xFF'), 2)
                                << QSize(8192, 4096);
    QTest::newRow("BMP, 8-bit run-length codes ending at once")
        << BitmapFile(40, 8192, 4096, 8, 1, PaletteTable(Six), QByteArray::fromHex("0001"), 6)
        << QSize(8192, 4096);
    QTest::newRow("BMP, 16384 x 2048")
        << BitmapFile(40, 16384, 2048, 8, 1, PaletteTable(Six), QByteArray::fromHex("0001"), 6)
        << QSize(16384, 2048);
    // 8 bytes a pixel, 256 MiB: beyond Qt's own default allocation limit.
    QTest::newRow("PNG, 16-bit RGBA") << BlackPng(8192, 4096, 16, 6) << QSize(8192, 4096);
}

void TestBitmapFile::loadsPictureAtTheLimit()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    QCOMPARE(qint64(size.width()) * size.height(), MaxPicturePixels);
    const QString path = PathOf("large");
    WriteAll(path, file);

    QImage loaded;
    QCOMPARE(ErrorOf([&] { return ReadPictureFile(path, loaded); }), QStringLiteral("(no error)"));
    QCOMPARE(loaded.size(), size);
    const QRgb corner = loaded.pixel(0, 0);
    QCOMPARE(loaded.pixel(size.width() - 1, size.height() - 1), corner);
}

// A 16-bit picture at the limit, 256 MiB as decoded, taken into a skin as create and the
// editor's Load Picture take it (the whole picture made 32-bit), within the decoded
// picture's memory and a little more: the child may take 320 MB of address space beyond
// what it starts with, room for the 256 MiB, a thread's stack and arena. A copy of the
// whole picture at 32 bits beside the decoded one, another 128 MiB, fails its allocation
// at once. The work runs on a thread of Qt's pool, so that Qt converts on that thread
// rather than starting more, whose start would fail under the cap and leave the
// conversion waiting for them.
void TestBitmapFile::sixteenBitPictureLoadsWithinItsBound()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's allocator keeps freed blocks and pads each one: the cap would measure it");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer's allocator keeps freed blocks and pads each one: the cap would measure it");
#endif
#endif
    constexpr int Width = 8192, Height = 4096;
    QCOMPARE(qint64(Width) * Height, MaxPicturePixels);
    const QString path = PathOf("wide.png");
    WriteAll(path, StripedPng(Width, Height));
    // The child has none of this process's threads, so the pool must have none either.
    QThreadPool::globalInstance()->waitForDone();

    const auto load = [&] {
        QImage loaded;
        const QString error = ErrorOf([&] { return ReadPictureFile(path, loaded); });
        if (loaded.isNull())
            return error + QStringLiteral(", no picture");
        std::unique_ptr<twJDSkin> skin = MakeSavedSkin(TSkinContent());
        PutSavedPicture(*skin, loaded);
        if (loaded.size() != QSize(Width, Height))
            return QStringLiteral("%1x%2").arg(loaded.width()).arg(loaded.height());
        // The colours with their alpha left out, in the skin (white where a conversion of
        // the picture could not be made) and across the picture.
        const auto expected = [](int x) { return StripeColor(x).toArgb32() | 0xFF000000u; };
        const QImage saved = SkinPictureToImage(*skin->Picture);
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x)
                if (saved.pixel(x, y) != expected(x))
                    return QStringLiteral("saved pixel (%1, %2) is %3").arg(x).arg(y).arg(saved.pixel(x, y), 8, 16);
        for (int y : {0, Height / 2, Height - 1})
            for (int x : {0, 309, Width / 2 + 3, Width - 1})
                if ((loaded.pixel(x, y) | 0xFF000000u) != expected(x))
                    return QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(loaded.pixel(x, y), 8, 16);
        return error;
    };
    const QString got = InChild(
        [&] {
            QString answer = QStringLiteral("(not run)");
            QThreadPool::globalInstance()->start([&] { answer = load(); });
            QThreadPool::globalInstance()->waitForDone();
            return answer;
        },
        {{}, false, 320});
    QCOMPARE(got, QStringLiteral("(no error)"));
}

void TestBitmapFile::tooLargeIsRefusedFast_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("size");

    const QByteArray pixels(64, 'x');
    QTest::newRow("BMP, 24 bits") << BitmapFile(40, 16384, 16384, 24, 0, {}, pixels) << "16384\u00A0\u00D7\u00A016384";
    QTest::newRow("BMP, 8-bit run-length codes")
        << BitmapFile(40, 16384, 16384, 8, 1, PaletteTable(Six), QByteArray::fromHex("0001"), 6)
        << "16384\u00A0\u00D7\u00A016384";
    QTest::newRow("BMP, 4-bit run-length codes, top-down")
        << BitmapFile(40, 16384, -16384, 4, 2, PaletteTable(Six), QByteArray::fromHex("0001"), 6)
        << "16384\u00A0\u00D7\u00A016384";
    QTest::newRow("BMP, 1 bit, 100 megapixels")
        << BitmapFile(40, 10000, 10000, 1, 0, PaletteTable({0xFF000000, 0xFFFFFFFF}), pixels, 2)
        << "10000\u00A0\u00D7\u00A010000";
    QTest::newRow("BMP, one row of pixels over the limit")
        << BitmapFile(40, 8192, 4097, 8, 1, PaletteTable(Six), QByteArray::fromHex("0001"), 6)
        << "8192\u00A0\u00D7\u00A04097";
    QTest::newRow("BMP, old core header")
        << BitmapFile(12, 32767, 32767, 24, 0, {}, pixels) << "32767\u00A0\u00D7\u00A032767";
    // 2^31 - 1 square at 32 bits: the size needs 64 bits, and 32-bit arithmetic wraps.
    QTest::newRow("BMP, 2^31 - 1 square")
        << BitmapFile(40, 0x7FFFFFFF, 0x7FFFFFFF, 32, 0, {}, pixels) << "2147483647\u00A0\u00D7\u00A02147483647";
    QTest::newRow("PNG") << PngClaiming(100000, 100000) << "100000\u00A0\u00D7\u00A0100000";
    QTest::newRow("PNG, one row over the limit") << PngClaiming(8192, 4097) << "8192\u00A0\u00D7\u00A04097";
    QTest::newRow("GIF") << GifClaiming(65535, 65535) << "65535\u00A0\u00D7\u00A065535";
    QTest::newRow("JPEG") << JpegClaiming(65500, 65500) << "65500\u00A0\u00D7\u00A065500";
    QTest::newRow("PPM") << QByteArray("P6\n30000 30000\n255\n") + pixels << "30000\u00A0\u00D7\u00A030000";
    QTest::newRow("XPM") << QByteArray("/* XPM */\nstatic const char *large[] = {\n\"30000 30000 1 1\",\n"
                                       "\"a c #000000\",\n\"aaaa\"};\n")
                         << "30000\u00A0\u00D7\u00A030000";
}

void TestBitmapFile::tooLargeIsRefusedFast()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, size);
    const QString path = PathOf("large");
    WriteAll(path, file);

    // A child with at most 100 MB of address space beyond what it has at the start.
    QElapsedTimer timer;
    timer.start();
    const QString message =
        InChild([&] { return ErrorOf([&] { return ReadFailure(path); }); }, {{}, false, 100});
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QCOMPARE(message, QStringLiteral("Picture is too large: %1 is %2 pixels (at most 32\u00A0M\u00A0pixels)")
                          .arg(Shown("large"), size));
}

void TestBitmapFile::cutShortFileIsAReadError_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray rgb = Rgb24(W, H);
    QTest::newRow("24 bits without the last row's padding") << rgb.left(rgb.size() - 1);
    QTest::newRow("24 bits without half the last row") << rgb.left(rgb.size() - 8);
    const QByteArray indexed = Indexed8();
    QTest::newRow("8 bits without the pixels") << indexed.left(14 + 40 + 6 * 4 + 1);
    QByteArray noOffset = indexed.left(indexed.size() - 4);
    noOffset.replace(10, 4, QByteArray(4, '\0'));
    QTest::newRow("8 bits, pixel offset zero, last row cut") << noOffset;
    QTest::newRow("cut inside the palette") << indexed.left(14 + 40 + 10);
    QTest::newRow("cut inside the info header") << indexed.left(14 + 20);
    QTest::newRow("cut inside the file header") << indexed.left(9);
    const QByteArray runs = BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8(), 6);
    QTest::newRow("run-length codes without their end") << runs.left(runs.size() - 4);
    QTest::newRow("run-length literal cut short") << runs.left(14 + 40 + 6 * 4 + 5);
    // A jump of two right and one up: the top row is still to come.
    QTest::newRow("run-length jump short of the top row")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), QByteArray::fromHex("050200000202000202010101"), 6);
    QTest::newRow("run-length literal without its pad byte")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), QByteArray::fromHex("0003010203"), 6);
    // 4-bit literals of 5 and 9 pixels take 3 and 5 bytes and a pad byte; read as 2 and 4
    // bytes, their last pixels and pad would pass for the ends of both rows.
    QTest::newRow("4-bit run-length literal of 5 pixels, the top row missing")
        << BitmapFile(40, W, 2, 4, 2, PaletteTable(Nine), QByteArray::fromHex("0005123400000000"), 9);
    QTest::newRow("4-bit run-length literal of 9 pixels, the top row missing")
        << BitmapFile(40, 9, 2, 4, 2, PaletteTable(Nine), QByteArray::fromHex("00091234567800000000"), 9);
    QTest::newRow("run-length codes cut to one byte")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), QByteArray(), 6) + QByteArray::fromHex("00");
    const QByteArray longRuns = LongRunLength8();
    QTest::newRow("92 KB of run-length codes, the last row cut") << longRuns.left(longRuns.size() - 100);
    const QByteArray masksInHeader = MasksInHeader(56, 32, Masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                                                   PackWords(W, H, 32, false, [](int, int) { return 0u; }));
    QTest::newRow("56-byte header, cut inside the alpha mask") << masksInHeader.left(14 + 54);
    QTest::newRow("56-byte header, cut right after it") << masksInHeader.left(14 + 56);
    QTest::newRow("56-byte header, last row cut") << masksInHeader.left(masksInHeader.size() - 1);
    QByteArray farOffset = rgb;
    farOffset.replace(10, 4, QByteArray::fromHex("00000100"));  // pixels at 65536
    QTest::newRow("pixels placed beyond the end") << farOffset;
}

void TestBitmapFile::cutShortFileIsAReadError()
{
    QFETCH(QByteArray, file);
    const QString path = PathOf("cut.bmp");
    WriteAll(path, file);
    QCOMPARE(ErrorOf([&] { return ReadFailure(path); }),
             "Stream read error: " + Shown("cut.bmp") + " is cut short");
}

void TestBitmapFile::runLengthCutAtEveryLength_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addRow("4 bits") << BitmapFile(40, W, H, 4, 2, PaletteTable(Nine), RunLength4(), 9);
    QTest::addRow("4 bits, literal and a jump")
        << BitmapFile(40, W, H, 4, 2, PaletteTable(Nine), RunLength4WithJump(), 9);
    QTest::addRow("8 bits, skipped pixels")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8WithSkips(), 6);
    QTest::addRow("8 bits, odd literal")
        << BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8OddLiteral(), 6);
}

// Every cut either is a read error or leaves the whole picture (only the end code gone).
void TestBitmapFile::runLengthCutAtEveryLength()
{
    QFETCH(QByteArray, file);
    const QString path = PathOf("cut.bmp");
    WriteAll(path, file);
    const QImage whole = Picture(path).convertToFormat(QImage::Format_ARGB32);
    const QString cutShort = "Stream read error: " + Shown("cut.bmp") + " is cut short";
    for (int length = 2; length < file.size(); ++length) {
        WriteAll(path, file.left(length));
        QImage loaded;
        const QString error = ErrorOf([&] { return ReadPictureFile(path, loaded); });
        if (error == QStringLiteral("(no error)")) {
            const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32), whole);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(difference)));
        } else {
            QVERIFY2(error == cutShort, qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(error)));
        }
    }
}

void TestBitmapFile::pictureEndingEarlyIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("cuts");     // lengths the file is cut to
    QTest::addColumn<bool>("qtRefuses");      // Qt's reader fails on its own, with its reason

    const QByteArray jpeg = Encoded(ImageOf(16, 8, Gradient), "JPEG");
    const JpegLayout jpegLayout = LayoutOf(jpeg);
    const int jpegScan = jpegLayout.scans.front().first;
    QTest::newRow("JPEG") << "picture.jpg" << jpeg
                          << QList<int>{4, jpegScan / 2, jpegScan + 2, (jpegScan + jpegLayout.end) / 2,
                                        jpegLayout.end, jpegLayout.end + 1}
                          << false;
    const QByteArray progressive = ProgressiveJpeg(ImageOf(32, 16, Gradient));
    const JpegLayout progressiveLayout = LayoutOf(progressive);
    const auto [secondFrom, secondTo] = progressiveLayout.scans.at(1);
    QTest::newRow("JPEG, progressive")
        << "picture.jpg" << progressive
        << QList<int>{(secondFrom + secondTo) / 2, progressiveLayout.scans.back().first,
                      progressiveLayout.end}
        << false;
    QTest::newRow("JPEG with bytes after its end")
        << "picture.jpg" << jpeg + QByteArray("trailing") << QList<int>{} << false;
    QByteArray comment = QByteArray::fromHex("FFFE0006FFD9FFD9");  // a comment holding end markers
    QTest::newRow("JPEG, end markers inside a comment, fill bytes before a marker")
        << "picture.jpg" << QByteArray(jpeg).insert(2, comment).insert(jpegScan + comment.size(), "\xFF\xFF")
        << QList<int>{8, 2 + int(comment.size()) + 1} << false;

    const QByteArray gif = GifFile(W, H, {0xFF102030, 0xFFF0E010, 0xFF2050A0, 0xFFFFFFFF},
                                   [](int x, int y) { return Pattern(x, y, 4); });
    QTest::newRow("GIF") << "picture.gif" << gif
                         << QList<int>{8, 13 + 5, 13 + 12 + 6, int(gif.size()) - 4, int(gif.size()) - 2,
                                       int(gif.size()) - 1}
                         << false;
    const QByteArray animated = GifWithExtensions();
    QTest::newRow("GIF of two images with extensions")
        << "picture.gif" << animated << QList<int>{13 + 12 + 4, int(animated.size()) / 2, int(animated.size()) - 1}
        << false;
    QTest::newRow("GIF with bytes after its trailer")
        << "picture.gif" << gif + QByteArray("trailing") << QList<int>{} << false;

    const QByteArray png = PngBytes();
    QTest::newRow("PNG") << "picture.png" << png
                         << QList<int>{20, int(png.size()) / 2, int(png.size()) - 12, int(png.size()) - 1}
                         << false;
    const int end = int(png.size()) - 12;
    const QByteArray withText = png.left(end) + PngChunk("tEXt", "Comment\0after the pixels") + png.mid(end);
    QTest::newRow("PNG with a text chunk after the pixels")
        << "picture.png" << withText << QList<int>{end + 6, int(withText.size()) - 12} << false;

    // Every byte of its rows set, the padding past the 12 pixels too: neither a conversion
    // nor fill() sets those, and the XBM writer reads them (valgrind says so).
    QImage mono(12, 3, QImage::Format_Mono);
    mono.setColorTable({0xFF000000, 0xFFFFFFFF});
    std::memset(mono.bits(), 0, size_t(mono.sizeInBytes()));
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            mono.setPixel(x, y, (x + y) % 2);
    for (const char* format : {"PBM", "PGM", "PPM"}) {
        const QByteArray file = Encoded(format == QByteArray("PBM") ? mono : ImageOf(W, H, Gradient), format);
        QTest::addRow("%s", format) << "picture." + QString(format).toLower() << file
                                    << QList<int>{2, 4, int(file.size()) / 2, int(file.size()) - 1} << false;
    }
    QByteArray wide("P5\n# sixteen bits a sample\n3 2\n65535\n");
    for (int i = 0; i < 6; ++i)
        wide.append(char(i * 40)).append(char(i));
    QTest::newRow("PGM, 16 bits and a comment")
        << "picture.pgm" << wide << QList<int>{5, int(wide.size()) - 12, int(wide.size()) - 1} << false;
    const QByteArray xbm = Encoded(mono, "XBM");
    QTest::newRow("XBM") << "picture.xbm" << xbm
                         << QList<int>{int(xbm.indexOf('{')) + 8,
                                       int(xbm.lastIndexOf('}'))}
                         << false;

    // Qt's readers refuse these themselves.
    const QByteArray ico = IconFile(16, 16, Gradient);
    QTest::newRow("ICO") << "picture.ico" << ico << QList<int>{30, int(ico.size()) / 2, int(ico.size()) - 1}
                         << true;
    const QByteArray xpm = Encoded(IndexedImage(W, H, Six, [](int x, int y) { return Pattern(x, y, 6); }), "XPM");
    QTest::newRow("XPM") << "picture.xpm" << xpm << QList<int>{int(xpm.size()) / 2} << true;
    const QByteArray text("P3\n2 2\n255\n0 0 0 255 255 255\n10 20 30 40 50 60\n");
    QTest::newRow("PPM as text") << "picture.ppm" << text << QList<int>{14, 25} << true;
}

// The whole file loads as Qt's own reader reads it; each cut is refused.
void TestBitmapFile::pictureEndingEarlyIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, cuts);
    QFETCH(bool, qtRefuses);
    const QString path = PathOf(name);
    WriteAll(path, file);

    const QImage expected = QImage::fromData(file);
    QVERIFY(!expected.isNull());
    QImage loaded;
    QCOMPARE(ErrorOf([&] { return ReadPictureFile(path, loaded); }), QStringLiteral("(no error)"));
    const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32),
                                          expected.convertToFormat(QImage::Format_ARGB32));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    const QString cutShort = "Stream read error: " + Shown(name) + " is cut short";
    const QString qtReason = "Bitmap image is not valid: " + Shown(name) + ": ";
    for (int length : cuts) {
        QVERIFY(length > 0 && length < file.size());
        WriteAll(path, file.left(length));
        const QString message = ErrorOf([&] { return ReadFailure(path); });
        const bool right = qtRefuses ? message.startsWith(qtReason) && message.size() > qtReason.size()
                                     : message == cutShort;
        QVERIFY2(right, qPrintable(QStringLiteral("cut to %1 of %2: %3").arg(length).arg(file.size()).arg(message)));
    }
}

void TestBitmapFile::deviceFailureIsAReadError_data()
{
    pictureEndingEarlyIsRefused_data();
    // Rows of 64 pixels of one run each, past the headers the first read takes.
    QByteArray runs;
    for (int y = 0; y < 64; ++y)
        runs += QByteArray::fromHex("40010000");
    runs += QByteArray::fromHex("0001");
    const QByteArray bitmap = BitmapFile(40, 64, 64, 8, 1, PaletteTable(Six), runs, 6);
    const int codes = int(bitmap.size() - runs.size());
    QTest::addRow("BMP, 8-bit run-length codes")
        << "picture.bmp" << bitmap << QList<int>{codes + 150, codes + 200} << false;
}

// A device that fails where the structure is walked (the cuts of a file ending early, and
// its last byte) gives the device's reason, never a picture nor a file cut short. Formats
// Qt's readers take by themselves are left out: their words are Qt's.
void TestBitmapFile::deviceFailureIsAReadError()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, cuts);
    QFETCH(bool, qtRefuses);
    if (qtRefuses)
        QSKIP("Qt's reader reads these");
    const QString failed = "Stream read error: " + name + ": input/output error";
    // What tells the format comes through whole: the walk is what is checked.
    QList<int> failAt = {int(file.size()) - 1};
    for (int cut : cuts)
        if (cut >= 16)
            failAt.append(cut);
    // An error that passes is seen first by the BMP check; Qt's readers look at other
    // formats before their walk, and may take such an error themselves.
    const QList<bool> passing = name.endsWith(QStringLiteral(".bmp")) ? QList<bool>{false, true} : QList<bool>{false};
    for (const bool once : passing)
        for (int at : failAt) {
            FailingDevice device(file, at, once);
            QImage image;
            const TFileResult read = ReadPicture(device, name, image);
            QVERIFY2(PictureFailureText(read) == failed,
                     qPrintable(QStringLiteral("failing %1at %2 of %3: %4")
                                    .arg(once ? "once " : "")
                                    .arg(at)
                                    .arg(file.size())
                                    .arg(PictureFailureText(read))));
            QVERIFY(image.isNull());
        }
}

void TestBitmapFile::jpegScansAreLimited_data()
{
    QTest::addColumn<int>("scans");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("segments");  // right after the start-of-image marker
    QTest::newRow("one below the limit") << int(MaxJpegScans - 1) << false << QByteArray();
    QTest::newRow("at the limit") << int(MaxJpegScans) << false << QByteArray();
    QTest::newRow("one above the limit") << int(MaxJpegScans + 1) << true << QByteArray();
    QTest::newRow("10000 scans") << 10000 << true << QByteArray();
    // Lengths too short to cover themselves: libjpeg reads them and skips nothing more.
    QTest::newRow("10000 scans after a comment of length 0")
        << 10000 << true << QByteArray::fromHex("FFFE0000");
    QTest::newRow("10000 scans after an application segment of length 1")
        << 10000 << true << QByteArray::fromHex("FFE10001");
    QTest::newRow("at the limit, after segments of length 0 and 1")
        << int(MaxJpegScans) << false << QByteArray::fromHex("FFFE0000FFE10001");
}

void TestBitmapFile::jpegScansAreLimited()
{
    QFETCH(int, scans);
    QFETCH(bool, refused);
    QFETCH(QByteArray, segments);
    const QByteArray progressive = ProgressiveJpeg(Grey(64, 32));
    QVERIFY(LayoutOf(progressive).scans.size() > 1);
    const QByteArray withScans = WithScans(progressive, scans);
    QCOMPARE(int(LayoutOf(withScans).scans.size()), scans);
    const QByteArray file = QByteArray(withScans).insert(2, segments);
    const QString path = PathOf("scans.jpg");
    WriteAll(path, file);

    QImage loaded;
    QElapsedTimer timer;
    timer.start();
    const QString message = ErrorOf([&] { return ReadPictureFile(path, loaded); });
    if (refused) {
        QCOMPARE(message, QStringLiteral("Bitmap image is not valid: %1 has %2 scans (at most %3)")
                              .arg(Shown("scans.jpg"))
                              .arg(scans)
                              .arg(MaxJpegScans));
        // before any scan is decoded
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    } else {
        QCOMPARE(message, QStringLiteral("(no error)"));
        const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32),
                                              QImage::fromData(progressive).convertToFormat(QImage::Format_ARGB32));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

// The walk through a JPEG reads it through a buffer of 64 KiB. A segment's length below 2
// skips nothing (libjpeg reads it so), also where the length's bytes lie on either side
// of the buffer's edge: then it must not step back past the buffer's start. libjpeg takes
// a comment or an application segment so and refuses a quantisation table.
void TestBitmapFile::jpegShortLengthAtTheBufferEdge_data()
{
    QTest::addColumn<QByteArray>("segment");  // marker and length
    QTest::addColumn<int>("lengthAt");        // where the length starts in the file
    QTest::addColumn<bool>("qtRefuses");
    for (int lengthAt : {65534, 65535, 65536}) {
        QTest::addRow("comment of length 0, length at %d", lengthAt)
            << QByteArray::fromHex("FFFE0000") << lengthAt << false;
        QTest::addRow("comment of length 1, length at %d", lengthAt)
            << QByteArray::fromHex("FFFE0001") << lengthAt << false;
    }
    QTest::newRow("application segment of length 0 across the edge")
        << QByteArray::fromHex("FFE10000") << 65535 << false;
    QTest::newRow("application segment of length 1 across the edge")
        << QByteArray::fromHex("FFE00001") << 65535 << false;
    QTest::newRow("quantisation table of length 0 across the edge")
        << QByteArray::fromHex("FFDB0000") << 65535 << true;
}

void TestBitmapFile::jpegShortLengthAtTheBufferEdge()
{
    QFETCH(QByteArray, segment);
    QFETCH(int, lengthAt);
    QFETCH(bool, qtRefuses);
    const QByteArray jpeg = Encoded(ImageOf(16, 8, Gradient), "JPEG");
    // The start-of-image marker, a comment that fills up to the segment, the segment, then
    // the rest of the picture.
    const int fill = lengthAt - 6;
    QByteArray file = jpeg.left(2) + QByteArray::fromHex("FFFE");
    file.append(char(fill >> 8)).append(char(fill & 0xFF)).append(QByteArray(fill - 2, 'x'));
    file += segment + jpeg.mid(2);
    QCOMPARE(int(file.indexOf(segment)) + 2, lengthAt);
    const QString path = PathOf("edge.jpg");
    WriteAll(path, file);

    QImage loaded;
    const QString message = ErrorOf([&] { return ReadPictureFile(path, loaded); });
    if (qtRefuses) {
        const QString qtReason = "Bitmap image is not valid: " + Shown("edge.jpg") + ": ";
        QVERIFY2(message.startsWith(qtReason) && message.size() > qtReason.size(), qPrintable(message));
        QVERIFY(QImage::fromData(file).isNull());
        return;
    }
    QCOMPARE(message, QStringLiteral("(no error)"));
    const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32),
                                          QImage::fromData(jpeg).convertToFormat(QImage::Format_ARGB32));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A small picture at the head of a 2 GiB file (sparse, so it takes no disk): only the
// picture is read, not the whole file, also through a widened header.
void TestBitmapFile::readsOnlyTheBitmapOfALargeFile()
{
    const QString path = PathOf("large.bmp");
    for (const QByteArray& picture :
         {Rgb24(W, H), BitmapFile(40, W, H, 8, 1, PaletteTable(Six), RunLength8(), 6),
          MasksInHeader(56, 32, Masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                        PackWords(W, H, 32, false, [](int x, int) { return quint32(x) << 30; }))}) {
        WriteAll(path, picture);
        QVERIFY(QFile::resize(path, (qint64(2) << 30) + 5));
        QElapsedTimer timer;
        timer.start();
        const QString message = InChild(
            [&] {
                const QImage image = Picture(path);
                return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
            },
            {{}, false, 100});
        QCOMPARE(message, QStringLiteral("5x3"));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }
}

void TestBitmapFile::otherFileIsNotValid_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");  // %1 for the path; ending in ": " when Qt's reason follows

    const QByteArray pixels = PackWords(W, H, 24, false, [](int, int) { return 0u; });
    QTest::newRow("empty file") << QByteArray() << "%1 is empty";
    QTest::newRow("one byte") << QByteArray("B") << "%1 is not a picture Peltwright can read";
    QTest::newRow("text") << QByteArray("hello, world\n") << "%1 is not a picture Peltwright can read";
    QTest::newRow("BM and text") << QByteArray("BM, then some text here")
                                 << "%1 has a header of 1954047348 bytes, "
                                    "which is none of the known sizes";
    QTest::newRow("unknown header size") << BitmapFile(20, W, H, 24, 0, {}, pixels)
                                         << "%1 has a header of 20 bytes, which is none of the known sizes";
    QTest::newRow("60-byte header") << BitmapFile(60, W, H, 32, 3, {}, pixels)
                                    << "%1 has a header of 60 bytes, which is none of the known sizes";
    QTest::newRow("7 bits per pixel") << BitmapFile(40, W, H, 7, 0, {}, pixels) << "%1 has 7 bits per pixel";
    QTest::newRow("24 bits run-length coded")
        << BitmapFile(40, W, H, 24, 1, {}, pixels) << "%1 has compression 1 at 24 bits per pixel";
    QTest::newRow("zero width") << BitmapFile(40, 0, H, 24, 0, {}, pixels)
                                << "%1 has a width of 0 and a height of 3";
    QTest::newRow("zero height") << BitmapFile(40, W, 0, 24, 0, {}, pixels)
                                 << "%1 has a width of 5 and a height of 0";
    QTest::newRow("height -2^31") << BitmapFile(40, W, INT_MIN, 24, 0, {}, pixels)
                                  << "%1 has a width of 5 and a height of -2147483648";
    QTest::newRow("palette over 256 colours")
        << BitmapFile(40, W, H, 8, 0, PaletteTable(Palette(300, 0xFF000000)), pixels, 300)
        << "%1 has a palette of 300 colors";
    QByteArray twoPlanes = Rgb24(W, H);
    twoPlanes[14 + 12] = 2;
    QTest::newRow("two planes") << twoPlanes << "%1 has 2 color planes";
    const QByteArray png = PngBytes();
    QTest::newRow("PNG with a broken header checksum") << QByteArray(png).replace(29, 1, "\xAA") << "%1: ";
    QTest::newRow("GIF without an image")
        << GifFile(W, H, Six, [](int, int) { return 0; }).left(13 + 12) + ";"
        << "%1: ";
}

void TestBitmapFile::otherFileIsNotValid()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const QString path = PathOf("other.bmp");
    WriteAll(path, file);
    const QString message = ErrorOf([&] { return ReadFailure(path); });
    const QString expected = "Bitmap image is not valid: " + reason.arg(Shown("other.bmp"));
    if (expected.endsWith(QStringLiteral(": ")))
        QVERIFY2(message.startsWith(expected) && message.size() > expected.size(), qPrintable(message));
    else
        QCOMPARE(message, expected);
}

void TestBitmapFile::unopenableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing.bmp"
                                  << "no such file";
    QTest::newRow("folder") << "folder.bmp"
                            << "is a directory";
    QTest::newRow("named pipe") << "pipe.bmp"
                                << "is not a regular file";
    QTest::newRow("no read permission") << "locked.bmp"
                                        << "permission denied";
}

// In a child that is not root, so that permissions count.
void TestBitmapFile::unopenableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = PathOf(name);
    if (name == "folder.bmp")
        QVERIFY(QDir().mkdir(path));
    if (name == "pipe.bmp")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    if (name == "locked.bmp") {
        WriteAll(path, Rgb24(W, H));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    OpenToNobody(folder->path());
    QCOMPARE(InChild([&] { return ErrorOf([&] { return ReadFailure(path); }); }, {{}, true}),
             "Cannot open file " + Shown(name) + ": " + reason);
}

void TestBitmapFile::messagesStartWithTheirFixedText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");  // none: the file is missing
    QTest::addColumn<bool>("save");        // SavePictureFile, else ReadPictureFile
    QTest::addColumn<QString>("text");     // %1 for the path
    QTest::addColumn<QString>("reason");

    const QByteArray rgb = Rgb24(W, H);
    QTest::newRow("missing") << "missing.bmp" << QByteArray() << false << "Cannot open file %1"
                             << "no such file";
    QTest::newRow("cut short") << "cut.bmp" << rgb.left(rgb.size() - 1) << false << "Stream read error"
                               << "%1 is cut short";
    QTest::newRow("not a picture") << "text.bmp" << QByteArray("text") << false << "Bitmap image is not valid"
                                   << "%1 is not a picture Peltwright can read";
    QTest::newRow("too large") << "large.bmp" << BitmapFile(40, 16384, 16384, 24, 0, {}, rgb) << false
                               << "Picture is too large"
                               << "%1 is 16384\u00A0\u00D7\u00A016384 pixels (at most 32\u00A0M\u00A0pixels)";
    QTest::newRow("saved into a missing folder")
        << "nowhere/out.bmp" << QByteArray() << true << "Cannot create file %1"
        << "no such folder";
}

// The fixed start that a caller may tell the failures apart by, and the reason after it.
void TestBitmapFile::messagesStartWithTheirFixedText()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(bool, save);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const QString path = PathOf(name);
    if (!file.isEmpty())
        WriteAll(path, file);
    text.replace("%1", Shown(name));
    reason.replace("%1", Shown(name));
    QImage image = ImageOf(1, 1, Gradient);
    const QImage before = image;
    const TFileResult result = save ? SavePictureFile(ImageOf(W, H, Gradient), path) : ReadPictureFile(path, image);
    QVERIFY(!result.ok());
    QCOMPARE(result.Path, path);
    QCOMPARE(result.Heading, text);
    QCOMPARE(result.Detail, reason);
    QCOMPARE(PictureFailureText(result), text + ": " + reason);
    // A read that fails leaves the picture it was to fill alone.
    QCOMPARE(image, before);
}

void TestBitmapFile::readableSuffixes()
{
    const QStringList suffixes = PictureFileSuffixes();
    QCOMPARE(suffixes.value(0), QStringLiteral("bmp"));
    for (const char* format : {"png", "gif", "jpg", "jpeg"})
        QVERIFY2(suffixes.contains(QLatin1String(format)), format);
    QCOMPARE(suffixes.count(QStringLiteral("bmp")), 1);
    QStringList patterns;
    for (const QString& suffix : suffixes) {
        QCOMPARE(suffix, suffix.toLower());
        patterns.append("*." + suffix);
    }
    QCOMPARE(PictureFileFilter(), "All pictures (" + patterns.join(' ') + ")");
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
    QVector<QRgb> many;
    for (int i = 0; i < 200; ++i)
        many.append(qRgb(i, 255 - i, i / 2));
    QImage indexed(20, 10, QImage::Format_Indexed8);
    indexed.setColorTable(many);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            indexed.setPixel(x, y, (x * 10 + y) % 200);
    QTest::newRow("200 colours (written at 8 bits)") << indexed << false;
    // Cleared byte by byte first: converting or fill() leave the bytes that pad each row as
    // memory held them, and the writer writes whole rows.
    QImage mono(9, 3, QImage::Format_Mono);
    std::memset(mono.bits(), 0, std::size_t(mono.sizeInBytes()));
    mono.setColorTable({0xFF000000u, 0xFFFFFFFFu});
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            mono.setPixel(x, y, uint((x + y) % 2));
    QTest::newRow("two colours (written at 1 bit)") << mono << false;
    QTest::newRow("16-bit format") << ImageOf(W, H, FiveBitColor).convertToFormat(QImage::Format_RGB16)
                                   << false;
    QTest::newRow("over a larger file") << ImageOf(10, 10, Gradient) << true;
}

void TestBitmapFile::savedFileLoadsBackEqual()
{
    QFETCH(QImage, image);
    QFETCH(bool, replacesLargerFile);
    const QString path = PathOf("saved.bmp");
    if (replacesLargerFile)
        WriteAll(path, Rgb24(400, 200));

    QCOMPARE(ErrorOf([&] { return SavePictureFile(image, path); }), QStringLiteral("(no error)"));
    const QByteArray written = ReadAll(path);
    QVERIFY(written.startsWith("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(written.constData() + 2), quint32(written.size()));
    QImage loaded;
    QCOMPARE(ErrorOf([&] { return ReadPictureFile(path, loaded); }), QStringLiteral("(no error)"));
    const QString difference = Difference(loaded.convertToFormat(QImage::Format_ARGB32),
                                          image.convertToFormat(QImage::Format_ARGB32));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(QDir(folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"saved.bmp"});
}

void TestBitmapFile::savesPngOrBmpByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow(".png") << "picture.png" << QByteArray("\x89PNG");
    QTest::newRow(".PNG") << "picture.PNG" << QByteArray("\x89PNG");
    QTest::newRow(".bmp") << "picture.bmp" << QByteArray("BM");
    QTest::newRow("no suffix") << "picture" << QByteArray("BM");
    QTest::newRow(".jpg") << "picture.jpg" << QByteArray("BM");
    QTest::newRow(".png.bmp") << "picture.png.bmp" << QByteArray("BM");
}

void TestBitmapFile::savesPngOrBmpByName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    const QImage image = ImageOf(100, 50, Gradient);
    QCOMPARE(ErrorOf([&] { return SavePictureFile(image, PathOf(name)); }), QStringLiteral("(no error)"));
    QVERIFY(ReadAll(PathOf(name)).startsWith(signature));
    QImage loaded;
    QCOMPARE(ErrorOf([&] { return ReadPictureFile(PathOf(name), loaded); }), QStringLiteral("(no error)"));
    QVERIFY(Difference(loaded.convertToFormat(QImage::Format_ARGB32), image).isEmpty());
}

void TestBitmapFile::failedSaveLeavesFolderAsItWas_data()
{
    QTest::addColumn<QString>("target");   // relative to the test's folder
    QTest::addColumn<QString>("setUp");    // what stands in the way
    QTest::addColumn<bool>("emptyImage");  // fails after the temporary file was made
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing folder") << "no such folder/picture.bmp"
                                    << "" << false << "no such folder";
    QTest::newRow("target is a folder") << "picture.bmp"
                                        << "folder" << false << "is a directory";
    QTest::newRow("empty picture over an existing file") << "picture.bmp"
                                                         << "file" << true << "image is empty";
    QTest::newRow("read-only folder") << "locked/picture.bmp"
                                      << "read-only folder" << false << "permission denied";
    QTest::newRow("read-only existing file") << "picture.bmp"
                                             << "read-only file" << false << "permission denied";
}

// The read-only cases in a child that is not root, so that permissions count.
void TestBitmapFile::failedSaveLeavesFolderAsItWas()
{
    QFETCH(QString, target);
    QFETCH(QString, setUp);
    QFETCH(bool, emptyImage);
    QFETCH(QString, reason);

    const QString path = PathOf(target);
    const QByteArray existing = Rgb24(W, H);
    if (setUp == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (setUp == "file" || setUp == "read-only file") {
        WriteAll(path, existing);
        if (setUp == "read-only file")
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    } else if (setUp == "read-only folder") {
        // A file beside the one saved: a file that is there is written in place, where its
        // owner may write it, as a user who is not root stays in the child.
        QVERIFY(QDir().mkdir(QFileInfo(path).path()));
        WriteAll(QFileInfo(path).path() + QStringLiteral("/beside.bmp"), existing);
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                                  QFileDevice::ReadOther |
                                                                  QFileDevice::ExeOther));
    }
    const bool asNobody = setUp.startsWith("read-only");
    if (asNobody)
        QVERIFY(QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QDir where = QFileInfo(path).dir();
    const QStringList before = where.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);

    const QImage image = emptyImage ? QImage() : ImageOf(W, H, Gradient);
    const auto save = [&](const std::function<TFileResult()>& action) {
        return asNobody ? InChild([&] { return ErrorOf(action); }, {{}, true}) : ErrorOf(action);
    };
    QCOMPARE(save([&] { return SavePictureFile(image, path); }),
             "Cannot create file " + QDir::toNativeSeparators(path) + ": " + reason);

    QCOMPARE(where.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), before);
    if (QFileInfo(path).isFile())
        QCOMPARE(ReadAll(path), existing);
    if (setUp == "read-only folder")
        QFile::setPermissions(where.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestBitmapFile::pathOutsideAnyCodePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Cyrillic, Greek and Chinese") << QStringLiteral("Шкура λ 松鼠.bmp");
    QTest::newRow("beyond 16 bits") << QStringLiteral("🦫 \U0001D11E.bmp");
}

void TestBitmapFile::pathOutsideAnyCodePage()
{
    QFETCH(QString, name);
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("Ордер")));
    const QString path = PathOf(QStringLiteral("Ордер/") + name);
    const QImage image = ImageOf(100, 50, Gradient);

    QCOMPARE(ErrorOf([&] { return SavePictureFile(image, path); }), QStringLiteral("(no error)"));
    QCOMPARE(QDir(PathOf(QStringLiteral("Ордер"))).entryList(QDir::Files), QStringList{name});
    QImage loaded;
    QCOMPARE(ErrorOf([&] { return ReadPictureFile(path, loaded); }), QStringLiteral("(no error)"));
    QVERIFY(Difference(loaded.convertToFormat(QImage::Format_ARGB32), image).isEmpty());
}

QTEST_GUILESS_MAIN(TestBitmapFile)
#include "tst_bitmapfile.moc"
