#include "bitmapfile.h"

#include "littleendian.h"
#include "skinfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;  // the old OS/2 and Windows 2 header
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3;

enum class Check { Complete, CutShort, NotValid };

[[noreturn]] void ThrowNotValid()
{
    throw BitmapFileError(QStringLiteral("Bitmap image is not valid"));
}

[[noreturn]] void ThrowCutShort()
{
    throw BitmapFileError(QStringLiteral("Stream read error"));
}

QString ForDisplay(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Follows the run-length codes from `start` and tells whether the file holds them up to
// the end-of-picture code or the last row.
bool RunLengthDataComplete(const QByteArray& file, qint64 start, std::int64_t rows, bool fourBits)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.constData());
    const qint64 size = file.size();
    qint64 at = start;
    std::int64_t row = 0;
    while (row < rows) {
        if (at + 2 > size)
            return false;
        const std::uint8_t count = bytes[at], code = bytes[at + 1];
        at += 2;
        if (count != 0)
            continue;  // a run of one value
        if (code == 0) {
            ++row;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (at + 2 > size)
                return false;
            row += bytes[at + 1];
            at += 2;
        } else {
            // `code` literal pixels, padded to a 16-bit boundary
            const qint64 literal = fourBits ? (code + 1) / 2 : code;
            at += literal + (literal & 1);
            if (at > size)
                return false;
        }
    }
    return true;
}

// Qt's reader fills rows it cannot read with whatever memory held, and reports success,
// so the file's length is measured against its headers here first. The headers taken
// are the ones Qt's reader takes.
Check CheckBitmapFile(const QByteArray& file, bool& runLength)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.constData());
    const qint64 size = file.size();
    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return Check::NotValid;
    if (size < FileHeaderSize + 4)
        return Check::CutShort;
    const std::int32_t dataOffset = ReadLE32Signed(bytes + 10);
    const std::uint32_t headerSize = ReadLE32(bytes + FileHeaderSize);
    const bool core = headerSize == CoreHeaderSize;
    if (!core && headerSize != InfoHeaderSize && headerSize != 64 && headerSize != 108 && headerSize != 124)
        return Check::NotValid;
    if (size < FileHeaderSize + headerSize)
        return Check::CutShort;

    const std::uint8_t* info = bytes + FileHeaderSize;
    std::int64_t width, height;
    unsigned planes, bitCount;
    std::uint32_t compression = Rgb, colorsUsed = 0;
    if (core) {
        width = static_cast<std::int16_t>(ReadLE16(info + 4));
        height = static_cast<std::int16_t>(ReadLE16(info + 6));
        planes = ReadLE16(info + 8);
        bitCount = ReadLE16(info + 10);
    } else {
        width = ReadLE32Signed(info + 4);
        height = ReadLE32Signed(info + 8);
        planes = ReadLE16(info + 12);
        bitCount = ReadLE16(info + 14);
        compression = ReadLE32(info + 16);
        colorsUsed = ReadLE32(info + 32);
    }
    const bool knownCoding = compression == Rgb || (bitCount == 4 && compression == Rle4) ||
                             (bitCount == 8 && compression == Rle8) ||
                             ((bitCount == 16 || bitCount == 32) && compression == Bitfields);
    if (planes != 1 || !knownCoding || width <= 0 || height == 0 || height == INT_MIN)
        return Check::NotValid;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Check::NotValid;
    height = std::abs(height);

    qint64 tables = 0;
    if (compression == Bitfields && headerSize < 108)
        tables = 12;  // the three colour masks follow the header
    if (bitCount <= 8) {
        const qint64 colors = colorsUsed ? colorsUsed : 1 << bitCount;
        if (colors > 256)
            return Check::NotValid;
        tables = colors * (core ? 3 : 4);
    }
    const qint64 tablesEnd = FileHeaderSize + headerSize + tables;
    if (size <= tablesEnd)
        return Check::CutShort;
    const qint64 dataStart = std::max<qint64>(tablesEnd, dataOffset);

    runLength = compression == Rle4 || compression == Rle8;
    if (runLength)
        return RunLengthDataComplete(file, dataStart, height, compression == Rle4) ? Check::Complete
                                                                                   : Check::CutShort;
    // Both factors reach 2^33 and 2^31, so the product would not fit; divide instead.
    const std::int64_t rowBytes = (width * bitCount + 31) / 32 * 4;
    const qint64 available = size - dataStart;
    return available < 0 || available / rowBytes < height ? Check::CutShort : Check::Complete;
}

}  // namespace

QImage LoadBitmapFile(const QString& path)
{
    QFile source(path);
    if (!OpenForReading(source))
        throw BitmapFileError(QStringLiteral("Cannot open file %1").arg(ForDisplay(path)));
    const QByteArray file = source.readAll();
    if (source.error() != QFileDevice::NoError)
        ThrowCutShort();
    source.close();

    bool runLength = false;
    switch (CheckBitmapFile(file, runLength)) {
    case Check::NotValid:
        ThrowNotValid();
    case Check::CutShort:
        ThrowCutShort();
    case Check::Complete:
        break;
    }

    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image;
    if (runLength) {
        // Run-length codes may skip pixels; Qt reads into an image of the right size and
        // format as it is, so those pixels get colour 0 instead of stray memory.
        const QSize size = reader.size();
        if (size.isValid()) {
            image = QImage(size.width(), std::abs(size.height()), QImage::Format_Indexed8);
            image.fill(0);
        }
    }
    if (!reader.read(&image) || image.isNull())
        ThrowNotValid();
    return image;
}

void SaveBitmapFile(const QImage& image, const QString& path)
{
    if (!SaveImageFile(image, path, "bmp"))
        throw BitmapFileError(QStringLiteral("Cannot create file %1").arg(ForDisplay(path)));
}
