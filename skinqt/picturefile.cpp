#include "picturefile.h"

#include "littleendian.h"
#include "skinfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr qint64 FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;  // the old OS/2 and Windows 2 header
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t LargestHeaderSize = 124;
constexpr std::uint32_t Rgb = 0, Rle4 = 2, Rle8 = 1, Bitfields = 3;
// Qt's readers refuse an image above an allocation limit of their own; it has to let
// every picture within ours through, at up to 8 bytes a pixel (16-bit PNG).
constexpr qint64 ReaderBytesPerPixel = 8;
constexpr qint64 RunLengthBufferSize = 64 * 1024;

// The fixed starts of the messages, made where they are used so that they can be translated.
QString NotValidText()
{
    return QCoreApplication::translate("BitmapFileError", "Bitmap image is not valid");
}
QString ReadErrorText()
{
    return QCoreApplication::translate("BitmapFileError", "Stream read error");
}
QString TooLargeText()
{
    return QCoreApplication::translate("BitmapFileError", "Picture is too large");
}

QString ForDisplay(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// System reasons come capitalised ("Permission denied"); after a colon they read better
// in lower case.
QString AfterColon(QString reason)
{
    if (reason.size() > 1 && reason.at(1).isLower())
        reason[0] = reason.at(0).toLower();
    return reason;
}

// `what` follows the file's name: "has 7 bits per pixel".
[[noreturn]] void ThrowNotValid(const QString& name, const QString& what)
{
    throw BitmapFileError(NotValidText(), ForDisplay(name) + u' ' + what);
}

[[noreturn]] void ThrowReaderError(const QString& name, const QImageReader& reader)
{
    throw BitmapFileError(NotValidText(),
                          ForDisplay(name) + QStringLiteral(": ") + AfterColon(reader.errorString()));
}

[[noreturn]] void ThrowCutShort(const QString& name)
{
    throw BitmapFileError(ReadErrorText(), ForDisplay(name) + QStringLiteral(" is cut short"));
}

[[noreturn]] void ThrowDeviceError(const QString& name, const QIODevice& device)
{
    throw BitmapFileError(ReadErrorText(),
                          QStringLiteral("%1: %2").arg(ForDisplay(name), AfterColon(device.errorString())));
}

void CheckPixelCount(const QString& name, qint64 width, qint64 height, qint64 maxPixels)
{
    if (width * height > maxPixels)
        throw BitmapFileError(TooLargeText(), QStringLiteral("%1 is %2 x %3 pixels (at most %4)")
                                                  .arg(ForDisplay(name), QString::number(width),
                                                       QString::number(height), QString::number(maxPixels)));
}

void AllowReaderAllocation(qint64 maxPixels)
{
    const int limit = QImageReader::allocationLimit();
    const qint64 needed = (maxPixels * ReaderBytesPerPixel >> 20) + 1;
    if (limit != 0 && limit < needed)
        QImageReader::setAllocationLimit(int(std::min<qint64>(needed, INT_MAX)));
}

// Reads up to `size` bytes, fewer only at the end of the device.
qint64 ReadUpTo(QIODevice& device, const QString& name, std::uint8_t* bytes, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        const qint64 got = device.read(reinterpret_cast<char*>(bytes + total), size - total);
        if (got < 0)
            ThrowDeviceError(name, device);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// The device's bytes one at a time from where it stands, through a buffer of bounded size.
class ByteReader
{
public:
    ByteReader(QIODevice& device, const QString& name) : device_(device), name_(name) {}

    // False at the end of the device.
    bool Next(std::uint8_t& byte)
    {
        if (at_ == filled_) {
            filled_ = ReadUpTo(device_, name_, buffer_.data(), RunLengthBufferSize);
            at_ = 0;
            if (filled_ == 0)
                return false;
        }
        byte = buffer_[at_++];
        return true;
    }

    bool Skip(qint64 count)
    {
        std::uint8_t byte;
        for (; count > 0; --count)
            if (!Next(byte))
                return false;
        return true;
    }

private:
    QIODevice& device_;
    const QString& name_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(RunLengthBufferSize);
    qint64 at_ = 0, filled_ = 0;
};

// Follows the run-length codes from where the device stands and tells whether it holds
// them up to the end-of-picture code or the last row.
bool RunLengthDataComplete(QIODevice& device, const QString& name, std::int64_t rows, bool fourBits)
{
    ByteReader in(device, name);
    std::int64_t row = 0;
    std::uint8_t count, code;
    while (row < rows) {
        if (!in.Next(count) || !in.Next(code))
            return false;
        if (count != 0)
            continue;  // a run of one value
        if (code == 0) {
            ++row;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            std::uint8_t right, down;
            if (!in.Next(right) || !in.Next(down))
                return false;
            row += down;
        } else {
            // `code` literal pixels, padded to a 16-bit boundary
            const qint64 literal = fourBits ? (code + 1) / 2 : code;
            if (!in.Skip(literal + (literal & 1)))
                return false;
        }
    }
    return true;
}

struct BitmapLayout
{
    std::int64_t width = 0, height = 0;
    bool runLength = false;
};

// Qt's reader fills rows it cannot read with whatever memory held, and reports success,
// so the file's length is measured against its headers here first, without taking the
// pixels into memory. The headers taken are the ones Qt's reader takes. Leaves the device
// anywhere.
BitmapLayout CheckBitmap(QIODevice& device, const QString& name, qint64 maxPixels)
{
    const qint64 start = device.pos();
    const qint64 size = device.size() - start;
    std::uint8_t bytes[FileHeaderSize + LargestHeaderSize];
    const qint64 got = ReadUpTo(device, name, bytes, sizeof bytes);
    if (got < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        ThrowNotValid(name, QStringLiteral("is not a BMP picture"));
    if (got < FileHeaderSize + 4)
        ThrowCutShort(name);
    const std::int32_t dataOffset = ReadLE32Signed(bytes + 10);
    const std::uint32_t headerSize = ReadLE32(bytes + FileHeaderSize);
    const bool core = headerSize == CoreHeaderSize;
    if (!core && headerSize != InfoHeaderSize && headerSize != 64 && headerSize != 108 && headerSize != 124)
        ThrowNotValid(
            name,
            QStringLiteral("has a header of %1 bytes, which is none of the known sizes").arg(headerSize));
    if (got < FileHeaderSize + headerSize)
        ThrowCutShort(name);

    const std::uint8_t* info = bytes + FileHeaderSize;
    BitmapLayout layout;
    unsigned planes, bitCount;
    std::uint32_t compression = Rgb, colorsUsed = 0;
    if (core) {
        layout.width = static_cast<std::int16_t>(ReadLE16(info + 4));
        layout.height = static_cast<std::int16_t>(ReadLE16(info + 6));
        planes = ReadLE16(info + 8);
        bitCount = ReadLE16(info + 10);
    } else {
        layout.width = ReadLE32Signed(info + 4);
        layout.height = ReadLE32Signed(info + 8);
        planes = ReadLE16(info + 12);
        bitCount = ReadLE16(info + 14);
        compression = ReadLE32(info + 16);
        colorsUsed = ReadLE32(info + 32);
    }
    if (planes != 1)
        ThrowNotValid(name, QStringLiteral("has %1 colour planes").arg(planes));
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        ThrowNotValid(name, QStringLiteral("has %1 bits per pixel").arg(bitCount));
    const bool knownCoding = compression == Rgb || (bitCount == 4 && compression == Rle4) ||
                             (bitCount == 8 && compression == Rle8) ||
                             ((bitCount == 16 || bitCount == 32) && compression == Bitfields);
    if (!knownCoding)
        ThrowNotValid(
            name, QStringLiteral("has compression %1 at %2 bits per pixel").arg(compression).arg(bitCount));
    if (layout.width <= 0 || layout.height == 0 || layout.height == INT_MIN)
        ThrowNotValid(
            name,
            QStringLiteral("has a width of %1 and a height of %2").arg(layout.width).arg(layout.height));
    layout.height = std::abs(layout.height);
    CheckPixelCount(name, layout.width, layout.height, maxPixels);

    qint64 tables = 0;
    if (compression == Bitfields && headerSize < 108)
        tables = 12;  // the three colour masks follow the header
    if (bitCount <= 8) {
        const qint64 colors = colorsUsed ? colorsUsed : 1 << bitCount;
        if (colors > 256)
            ThrowNotValid(name, QStringLiteral("has a palette of %1 colours").arg(colors));
        tables = colors * (core ? 3 : 4);
    }
    const qint64 tablesEnd = FileHeaderSize + headerSize + tables;
    if (size <= tablesEnd)
        ThrowCutShort(name);
    const qint64 dataStart = std::max<qint64>(tablesEnd, dataOffset);

    layout.runLength = compression == Rle4 || compression == Rle8;
    if (layout.runLength) {
        if (dataStart >= size || !device.seek(start + dataStart) ||
            !RunLengthDataComplete(device, name, layout.height, compression == Rle4))
            ThrowCutShort(name);
        return layout;
    }
    const std::int64_t rowBytes = (layout.width * bitCount + 31) / 32 * 4;
    if ((size - dataStart) / rowBytes < layout.height)
        ThrowCutShort(name);
    return layout;
}

QImage ReadOtherPicture(QIODevice& device, const QString& name, qint64 maxPixels)
{
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty())
        ThrowNotValid(name, QStringLiteral("is not a picture Peltwright can read"));
    const QSize size = reader.size();
    if (size.isValid())
        CheckPixelCount(name, size.width(), size.height(), maxPixels);
    AllowReaderAllocation(maxPixels);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        ThrowReaderError(name, reader);
    // for a reader that could not tell the size beforehand
    CheckPixelCount(name, image.width(), image.height(), maxPixels);
    return image;
}

}  // namespace

BitmapFileError::BitmapFileError(const QString& text, const QString& reason)
    : std::runtime_error((reason.isEmpty() ? text : text + QStringLiteral(": ") + reason).toStdString()),
      text_(text), reason_(reason)
{
}

QImage ReadBitmap(QIODevice& device, const QString& name, qint64 maxPixels)
{
    const qint64 start = device.pos();
    const BitmapLayout layout = CheckBitmap(device, name, maxPixels);
    if (!device.seek(start))
        ThrowDeviceError(name, device);

    QImageReader reader(&device, "bmp");
    AllowReaderAllocation(maxPixels);
    QImage image;
    if (layout.runLength) {
        // Run-length codes may skip pixels; Qt reads into an image of the right size and
        // format as it is, so those pixels get colour 0 instead of stray memory.
        image = QImage(int(layout.width), int(layout.height), QImage::Format_Indexed8);
        if (image.isNull())
            ThrowNotValid(name, QStringLiteral("does not fit into memory"));
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull())
        ThrowReaderError(name, reader);
    if (image.width() != layout.width || image.height() != layout.height)
        ThrowNotValid(name, QStringLiteral("was read at another size"));
    return image;
}

QImage ReadPicture(QIODevice& device, const QString& name, qint64 maxPixels)
{
    char signature[2];
    const qint64 got = device.peek(signature, 2);
    if (got < 0)
        ThrowDeviceError(name, device);
    if (got == 0)
        ThrowNotValid(name, QStringLiteral("is empty"));
    if (got == 2 && signature[0] == 'B' && signature[1] == 'M')
        return ReadBitmap(device, name, maxPixels);
    return ReadOtherPicture(device, name, maxPixels);
}

QImage ReadPictureFile(const QString& path)
{
    QFile file(path);
    const TFileResult opened = OpenForReading(file);
    if (!opened.ok())
        throw BitmapFileError(QStringLiteral("Cannot open file %1").arg(ForDisplay(path)),
                              AfterColon(ReasonText(opened)));
    return ReadPicture(file, path);
}

QStringList PictureFileSuffixes()
{
    QStringList suffixes;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        suffixes.append(QString::fromLatin1(format).toLower());
    suffixes.removeDuplicates();
    std::sort(suffixes.begin(), suffixes.end());
    suffixes.removeAll(QStringLiteral("bmp"));
    suffixes.prepend(QStringLiteral("bmp"));
    return suffixes;
}

QString PictureFileFilter()
{
    QStringList patterns;
    for (const QString& suffix : PictureFileSuffixes())
        patterns.append(QStringLiteral("*.") + suffix);
    return QStringLiteral("All pictures (%1)").arg(patterns.join(u' '));
}

void SavePictureFile(const QImage& image, const QString& path)
{
    const bool png = QFileInfo(path).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
    const TFileResult saved = SaveImageFile(image, path, png ? "png" : "bmp");
    if (!saved.ok())
        throw BitmapFileError(QStringLiteral("Cannot create file %1").arg(ForDisplay(path)),
                              AfterColon(ReasonText(saved)));
}
