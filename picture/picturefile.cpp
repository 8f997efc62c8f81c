#include "picturefile.h"

#include "languages.h"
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
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr qint64 FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;  // the old OS/2 and Windows 2 header
constexpr std::uint32_t InfoHeaderSize = 40;
// Headers of 52 and 56 bytes hold the colour masks themselves (red, green, blue, and then
// alpha); Qt's reader knows neither, so they are widened to the 108-byte form it reads.
constexpr std::uint32_t MaskHeaderSize = 52, AlphaMaskHeaderSize = 56;
constexpr std::uint32_t Os2HeaderSize = 64, Version4HeaderSize = 108, Version5HeaderSize = 124;
constexpr std::uint32_t LargestHeaderSize = Version5HeaderSize;
constexpr std::uint32_t Rgb = 0, Rle4 = 2, Rle8 = 1, Bitfields = 3;
constexpr std::uint32_t LcsSrgb = 0x73524742;  // "sRGB": the colours as they are
// Qt's readers refuse an image above an allocation limit of their own; it has to let
// every picture within ours through, at up to 8 bytes a pixel (16-bit PNG).
constexpr qint64 ReaderBytesPerPixel = 8;
constexpr qint64 RunLengthBufferSize = 64 * 1024;

// The words of the messages in the user's language, in the context the translations know
// them by.
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(BitmapFileError)
};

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

// A failure of the picture file `name`: the message's fixed start and the reason.
TFileResult Failure(const QString& name, const QString& heading, const QString& reason)
{
    TFileResult result;
    result.Path = name;
    result.Heading = heading;
    result.Detail = reason;
    return result;
}

// `what` says it of the file, its %1 the file's name: "%1 has 7 bits per pixel".
TFileResult NotValid(const QString& name, const QString& what)
{
    return Failure(name, NotValidText(), what.arg(ForDisplay(name)));
}

TFileResult ReaderError(const QString& name, const QImageReader& reader)
{
    return Failure(name, NotValidText(), ForDisplay(name) + QStringLiteral(": ") + AfterColon(reader.errorString()));
}

TFileResult CutShort(const QString& name)
{
    return Failure(name, ReadErrorText(), Texts::tr("%1 is cut short").arg(ForDisplay(name)));
}

TFileResult DeviceError(const QString& name, const QIODevice& device)
{
    return Failure(name, ReadErrorText(),
                   QStringLiteral("%1: %2").arg(ForDisplay(name), AfterColon(device.errorString())));
}

// Nothing failed, for the file `name`.
TFileResult Done(const QString& name)
{
    TFileResult result;
    result.Path = name;
    return result;
}

TFileResult CheckPixelCount(const QString& name, qint64 width, qint64 height, qint64 maxPixels)
{
    if (width * height > maxPixels)
        return Failure(name, TooLargeText(),
                       Texts::tr("%1 is %2\u00A0\u00D7\u00A0%3 pixels (%4)")
                           .arg(ForDisplay(name), QString::number(width), QString::number(height),
                                PixelLimitText(maxPixels)));
    return Done(name);
}

void AllowReaderAllocation(qint64 maxPixels)
{
    const int limit = QImageReader::allocationLimit();
    const qint64 needed = (maxPixels * ReaderBytesPerPixel >> 20) + 1;
    if (limit != 0 && limit < needed)
        QImageReader::setAllocationLimit(int(std::min<qint64>(needed, INT_MAX)));
}

// Reads up to `size` bytes into `bytes`, fewer (`total`) only at the end of the device.
TFileResult ReadUpTo(QIODevice& device, const QString& name, std::uint8_t* bytes, qint64 size, qint64& total)
{
    total = 0;
    while (total < size) {
        const qint64 got = device.read(reinterpret_cast<char*>(bytes + total), size - total);
        if (got < 0)
            return DeviceError(name, device);
        if (got == 0)
            break;
        total += got;
    }
    return Done(name);
}

// The device's bytes one at a time from where it stands, through a buffer of bounded size.
// A device that fails ends the walk as its end would: every call gives false from then on,
// and Error() says why, which whoever walks asks before taking the walk's answer.
class ByteReader
{
public:
    ByteReader(QIODevice& device, const QString& name) : device_(device), name_(name), error_(Done(name)) {}

    // The device's failure, ok() while there was none.
    const TFileResult& Error() const { return error_; }

    // False at the end of the device, or once it failed.
    bool Next(std::uint8_t& byte)
    {
        if (at_ == filled_) {
            at_ = filled_ = 0;
            if (!error_.ok())
                return false;
            error_ = ReadUpTo(device_, name_, buffer_.data(), RunLengthBufferSize, filled_);
            if (filled_ == 0 || !error_.ok()) {
                filled_ = 0;
                return false;
            }
        }
        byte = buffer_[at_++];
        return true;
    }

    // False when the device ends short of `count` bytes, or once it failed. Past the buffer
    // it seeks. A negative count is no skip any walk asks for: it ends the walk rather than
    // step back before the buffer.
    bool Skip(qint64 count)
    {
        if (count < 0 || !error_.ok())
            return false;
        if (count <= filled_ - at_) {
            at_ += count;
            return true;
        }
        count -= filled_ - at_;
        at_ = filled_ = 0;
        const qint64 to = device_.pos() + count;
        if (to > device_.size())
            return false;
        if (!device_.seek(to)) {
            error_ = DeviceError(name_, device_);
            return false;
        }
        return true;
    }

    bool Read(std::uint8_t* bytes, qint64 count)
    {
        for (qint64 i = 0; i < count; ++i)
            if (!Next(bytes[i]))
                return false;
        return true;
    }

private:
    QIODevice& device_;
    const QString& name_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(RunLengthBufferSize);
    qint64 at_ = 0, filled_ = 0;
    TFileResult error_;
};

// Follows the run-length codes from where `in` stands and tells whether it holds them up to
// the end-of-picture code or the last row; false too when the device fails (in.Error()).
bool RunLengthDataComplete(ByteReader& in, std::int64_t rows, bool fourBits)
{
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
    std::uint32_t headerSize = 0;
    qint64 dataStart = 0;  // from the start of the file
};

// Qt's reader fills rows it cannot read with whatever memory held, and reports success,
// so the file's length is measured against its headers here first, without taking the
// pixels into memory. The headers taken are the ones Qt's reader takes; `layout` is what
// they say. Leaves the device anywhere.
TFileResult CheckBitmap(QIODevice& device, const QString& name, qint64 maxPixels, BitmapLayout& layout)
{
    const qint64 start = device.pos();
    const qint64 size = device.size() - start;
    std::uint8_t bytes[FileHeaderSize + LargestHeaderSize];
    qint64 got = 0;
    if (const TFileResult read = ReadUpTo(device, name, bytes, sizeof bytes, got); !read.ok())
        return read;
    if (got < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return NotValid(name, Texts::tr("%1 is not a BMP picture"));
    if (got < FileHeaderSize + 4)
        return CutShort(name);
    const std::int32_t dataOffset = ReadLE32Signed(bytes + 10);
    const std::uint32_t headerSize = ReadLE32(bytes + FileHeaderSize);
    const bool core = headerSize == CoreHeaderSize;
    if (!core && headerSize != InfoHeaderSize && headerSize != MaskHeaderSize &&
        headerSize != AlphaMaskHeaderSize && headerSize != Os2HeaderSize &&
        headerSize != Version4HeaderSize && headerSize != Version5HeaderSize)
        return NotValid(name, Texts::tr("%1 has a header of %2 bytes, which is none of the known sizes", nullptr,
                                      PluralCount(headerSize))
                                .arg(QStringLiteral("%1"), QString::number(headerSize)));
    if (got < FileHeaderSize + headerSize)
        return CutShort(name);

    const std::uint8_t* info = bytes + FileHeaderSize;
    layout = BitmapLayout();
    layout.headerSize = headerSize;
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
        return NotValid(name, Texts::tr("%1 has %n color planes", nullptr, int(planes)));
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return NotValid(name, Texts::tr("%1 has %n bits per pixel", nullptr, int(bitCount)));
    const bool knownCoding = compression == Rgb || (bitCount == 4 && compression == Rle4) ||
                             (bitCount == 8 && compression == Rle8) ||
                             ((bitCount == 16 || bitCount == 32) && compression == Bitfields);
    if (!knownCoding)
        return NotValid(name, Texts::tr("%1 has compression %2 at %3 bits per pixel")
                                .arg(QStringLiteral("%1"), QString::number(compression), QString::number(bitCount)));
    if (layout.width <= 0 || layout.height == 0 || layout.height == INT_MIN)
        return NotValid(name, Texts::tr("%1 has a width of %2 and a height of %3")
                                .arg(QStringLiteral("%1"), QString::number(layout.width),
                                     QString::number(layout.height)));
    layout.height = std::abs(layout.height);
    if (const TFileResult counted = CheckPixelCount(name, layout.width, layout.height, maxPixels); !counted.ok())
        return counted;

    qint64 tables = 0;
    if (compression == Bitfields && (headerSize == InfoHeaderSize || headerSize == Os2HeaderSize))
        tables = 12;  // the three colour masks follow the header
    if (bitCount <= 8) {
        const qint64 colors = colorsUsed ? colorsUsed : 1 << bitCount;
        if (colors > 256)
            return NotValid(name, Texts::tr("%1 has a palette of %2 colors", nullptr, PluralCount(colors))
                                    .arg(QStringLiteral("%1"), QString::number(colors)));
        tables = colors * (core ? 3 : 4);
    }
    const qint64 tablesEnd = FileHeaderSize + headerSize + tables;
    if (size <= tablesEnd)
        return CutShort(name);
    const qint64 dataStart = std::max<qint64>(tablesEnd, dataOffset);
    layout.dataStart = dataStart;

    layout.runLength = compression == Rle4 || compression == Rle8;
    if (layout.runLength) {
        if (dataStart >= size || !device.seek(start + dataStart))
            return CutShort(name);
        ByteReader in(device, name);
        if (!RunLengthDataComplete(in, layout.height, compression == Rle4))
            return in.Error().ok() ? CutShort(name) : in.Error();
        return Done(name);
    }
    const std::int64_t rowBytes = (layout.width * bitCount + 31) / 32 * 4;
    if ((size - dataStart) / rowBytes < layout.height)
        return CutShort(name);
    return Done(name);
}

// The file as Qt's reader takes it: `head`, then `device` from `restAt` on, read where it
// lies rather than copied, so that a rewritten header costs no copy of the pixels.
class SplicedDevice : public QIODevice
{
public:
    SplicedDevice(QByteArray head, QIODevice& device, qint64 restAt)
        : head_(std::move(head)), device_(device), restAt_(restAt)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return head_.size() + std::max<qint64>(0, device_.size() - restAt_); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 total = 0;
        const qint64 at = pos();
        if (at < head_.size()) {
            total = std::min<qint64>(maxSize, head_.size() - at);
            std::memcpy(data, head_.constData() + at, std::size_t(total));
        }
        if (total < maxSize) {
            if (!device_.seek(restAt_ + at + total - head_.size()))
                return total > 0 ? total : -1;
            while (total < maxSize) {
                const qint64 got = device_.read(data + total, maxSize - total);
                if (got < 0)
                    return total > 0 ? total : -1;
                if (got == 0)
                    break;
                total += got;
            }
        }
        return total;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_;
    QIODevice& device_;
    qint64 restAt_;
};

// A header of 52 or 56 bytes widened to 108, its masks where the longer header has them
// and the pixel offset moved on by the bytes added; the colour table and any gap before
// the pixels follow unchanged. The device is left anywhere.
TFileResult WidenedBitmap(QIODevice& device, const QString& name, qint64 start, const BitmapLayout& layout,
                          std::unique_ptr<QIODevice>& widened)
{
    const qint64 headSize = FileHeaderSize + layout.headerSize;
    QByteArray head(int(headSize), '\0');
    if (!device.seek(start))
        return DeviceError(name, device);
    qint64 got = 0;
    if (const TFileResult read = ReadUpTo(device, name, reinterpret_cast<std::uint8_t*>(head.data()), headSize, got);
        !read.ok())
        return read;
    if (got < headSize)
        return CutShort(name);
    const qint64 added = Version4HeaderSize - layout.headerSize;
    head.append(QByteArray(int(added), '\0'));
    auto* bytes = reinterpret_cast<std::uint8_t*>(head.data());
    std::uint8_t* info = bytes + FileHeaderSize;
    WriteLE32(info, Version4HeaderSize);
    WriteLE32(info + 56, LcsSrgb);
    const qint64 size = device.size() - start + added;
    WriteLE32(bytes + 2, std::uint32_t(std::min<qint64>(size, UINT32_MAX)));
    WriteLE32(bytes + 10, std::uint32_t(layout.dataStart + added));
    widened = std::make_unique<SplicedDevice>(head, device, start + headSize);
    return Done(name);
}

// Whether a walk through a file's structure reached the end its format must have.
// Unknown leaves the file to Qt's reader: a structure the walk does not follow.
enum class Ending { Reached, Missing, Unknown };

// JPEG: marker segments, skipped by their length, and entropy-coded data, in which a 0xFF
// is followed by a stuffed zero or a restart marker (0xD0 to 0xD7, which has no length),
// up to the end-of-image marker. A length below 2, too short to cover its own two bytes,
// skips nothing past them, as libjpeg reads it; the walk goes on from there. Counts the
// scans on the way, whatever stands between them.
Ending WalkJpeg(ByteReader& in, qint64& scans)
{
    std::uint8_t byte, marker;
    if (!in.Next(byte) || !in.Next(marker))
        return Ending::Missing;
    if (byte != 0xFF || marker != 0xD8)
        return Ending::Unknown;
    for (;;) {
        if (!in.Next(byte))
            return Ending::Missing;
        if (byte != 0xFF)
            continue;  // coded data, or stray bytes the decoder skips as well
        do {
            if (!in.Next(marker))
                return Ending::Missing;
        } while (marker == 0xFF);
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9)
            return Ending::Reached;
        if (marker == 0xD8)
            return Ending::Unknown;
        std::uint8_t length[2];
        if (!in.Read(length, 2))
            return Ending::Missing;
        const int size = length[0] << 8 | length[1];
        if (marker == 0xDA)
            ++scans;
        if (!in.Skip(std::max(size - 2, 0)))
            return Ending::Missing;
    }
}

// A GIF's data sub-blocks up to the empty one; false when the file ends first.
bool SkipGifSubBlocks(ByteReader& in)
{
    for (std::uint8_t size;;) {
        if (!in.Next(size))
            return false;
        if (size == 0)
            return true;
        if (!in.Skip(size))
            return false;
    }
}

qint64 GifColourTableSize(std::uint8_t flags)
{
    return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0;
}

// GIF: the screen descriptor and its colour table, then extensions and images up to the
// trailer.
Ending WalkGif(ByteReader& in)
{
    std::uint8_t screen[13];
    if (!in.Read(screen, sizeof screen) || !in.Skip(GifColourTableSize(screen[10])))
        return Ending::Missing;
    for (std::uint8_t introducer;;) {
        if (!in.Next(introducer))
            return Ending::Missing;
        if (introducer == 0x3B)
            return Ending::Reached;
        if (introducer == 0x21) {
            if (!in.Skip(1) || !SkipGifSubBlocks(in))
                return Ending::Missing;
        } else if (introducer == 0x2C) {
            std::uint8_t image[9];
            if (!in.Read(image, sizeof image) || !in.Skip(GifColourTableSize(image[8]) + 1) ||
                !SkipGifSubBlocks(in))
                return Ending::Missing;
        } else {
            return Ending::Unknown;
        }
    }
}

// PNG: chunks by their length, up to the whole IEND chunk.
Ending WalkPng(ByteReader& in)
{
    if (!in.Skip(8))
        return Ending::Missing;
    for (std::uint8_t head[8];;) {
        if (!in.Read(head, sizeof head))
            return Ending::Missing;
        const std::uint32_t length = std::uint32_t(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        if (length > 0x7FFFFFFF)
            return Ending::Unknown;
        if (!in.Skip(qint64(length) + 4))
            return Ending::Missing;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return Ending::Reached;
    }
}

// Binary PBM, PGM and PPM: the header's numbers, read as Qt's reader reads them (blanks and
// comments before each, one byte after), then the pixel bytes they call for. The text
// variants are left to Qt's reader, which refuses them cut inside their numbers.
Ending WalkBinaryPnm(ByteReader& in)
{
    std::uint8_t magic[2];
    if (!in.Read(magic, 2))
        return Ending::Missing;
    if (magic[0] != 'P' || magic[1] < '4' || magic[1] > '6')
        return Ending::Unknown;
    const int count = magic[1] == '4' ? 2 : 3;
    qint64 values[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte;
        bool digits = false;
        for (;;) {
            if (!in.Next(byte))
                return Ending::Missing;
            if (byte >= '0' && byte <= '9') {
                values[i] = values[i] * 10 + (byte - '0');
                if (values[i] > INT_MAX)
                    return Ending::Unknown;
                digits = true;
            } else if (digits) {
                break;  // the byte after a number is taken with it
            } else if (byte == '#') {
                do {
                    if (!in.Next(byte))
                        return Ending::Missing;
                } while (byte != '\n' && byte != '\r');
            } else if (byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\v' &&
                       byte != '\f') {
                return Ending::Unknown;
            }
        }
    }
    const qint64 width = values[0], height = values[1];
    const qint64 sampleBytes = values[2] > 255 ? 2 : 1;
    const qint64 pixels = magic[1] == '4'   ? (width + 7) / 8 * height
                          : magic[1] == '5' ? width * height * sampleBytes
                                            : width * height * 3 * sampleBytes;
    return in.Skip(pixels) ? Ending::Reached : Ending::Missing;
}

// XBM: C text whose values end at the closing brace.
Ending WalkXbm(ByteReader& in)
{
    std::uint8_t byte;
    for (char wanted : {'{', '}'})
        do {
            if (!in.Next(byte))
                return Ending::Missing;
        } while (byte != wanted);
    return Ending::Reached;
}

// Qt's readers take a picture that ends early for a whole one, the missing part grey or
// black, and each scan of a progressive JPEG costs a pass over the whole picture, so the
// structure is walked first, from `start` through a bounded buffer. The device is left
// where it stood.
TFileResult CheckStructure(QIODevice& device, const QString& name, const QByteArray& format, qint64 start)
{
    const qint64 resume = device.pos();
    if (!device.seek(start))
        return DeviceError(name, device);
    ByteReader in(device, name);
    qint64 scans = 0;
    Ending ending = Ending::Unknown;
    if (format == "jpeg")
        ending = WalkJpeg(in, scans);
    else if (format == "gif")
        ending = WalkGif(in);
    else if (format == "png")
        ending = WalkPng(in);
    else if (format == "pbm" || format == "pgm" || format == "ppm")
        ending = WalkBinaryPnm(in);
    else if (format == "xbm")
        ending = WalkXbm(in);
    // A device that failed ended the walk where it failed.
    if (!in.Error().ok())
        return in.Error();
    if (!device.seek(resume))
        return DeviceError(name, device);
    if (ending == Ending::Missing)
        return CutShort(name);
    if (scans > MaxJpegScans)
        return NotValid(name, Texts::tr("%1 has %2 scans (at most %3)", nullptr, PluralCount(scans))
                                  .arg(QStringLiteral("%1"), QString::number(scans), QString::number(MaxJpegScans)));
    return Done(name);
}

// A picture of more than 32 bits a pixel (a 16-bit PNG has 64: 256 MiB at the limit) made
// 32-bit where it lies, the buffer then cut to half. Every use of the picture takes it as
// Format_RGB32, its alpha counting for nothing, and each such conversion of the whole of
// it would otherwise hold a second copy of half its size beside it. The colours are
// those a conversion of the wide picture gives. A format Qt cannot convert in place is
// converted into a copy, which may not fit.
TFileResult NarrowInPlace(QImage& image, const QString& name)
{
    if (image.depth() <= 32)
        return Done(name);
    image.convertTo(QImage::Format_RGB32);
    if (image.isNull())
        return NotValid(name, Texts::tr("%1 does not fit into memory"));
    return Done(name);
}

TFileResult ReadOtherPicture(QIODevice& device, const QString& name, QImage& picture, qint64 maxPixels)
{
    const qint64 start = device.pos();
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return NotValid(name, Texts::tr("%1 is not a picture Peltwright can read"));
    const QSize size = reader.size();
    if (size.isValid())
        if (const TFileResult counted = CheckPixelCount(name, size.width(), size.height(), maxPixels); !counted.ok())
            return counted;
    if (const TFileResult walked = CheckStructure(device, name, format, start); !walked.ok())
        return walked;
    AllowReaderAllocation(maxPixels);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return ReaderError(name, reader);
    // for a reader that could not tell the size beforehand
    if (const TFileResult counted = CheckPixelCount(name, image.width(), image.height(), maxPixels); !counted.ok())
        return counted;
    if (const TFileResult narrowed = NarrowInPlace(image, name); !narrowed.ok())
        return narrowed;
    picture = std::move(image);
    return Done(name);
}

}  // namespace

QString PixelLimitText(qint64 maxPixels)
{
    constexpr qint64 mega = 1024 * 1024;
    return maxPixels % mega == 0 ? Texts::tr("at most %L1 M pixels").arg(maxPixels / mega)
                                 : Texts::tr("at most %L1 pixels").arg(maxPixels);
}

QString PictureFailureText(const TFileResult& result)
{
    if (result.Heading.isEmpty())
        return ReasonText(result);
    return result.Detail.isEmpty() ? result.Heading : result.Heading + QStringLiteral(": ") + result.Detail;
}

TFileResult ReadBitmap(QIODevice& device, const QString& name, QImage& picture, qint64 maxPixels)
{
    const qint64 start = device.pos();
    BitmapLayout layout;
    if (const TFileResult checked = CheckBitmap(device, name, maxPixels, layout); !checked.ok())
        return checked;
    std::unique_ptr<QIODevice> widened;
    if (layout.headerSize == MaskHeaderSize || layout.headerSize == AlphaMaskHeaderSize) {
        if (const TFileResult made = WidenedBitmap(device, name, start, layout, widened); !made.ok())
            return made;
    } else if (!device.seek(start)) {
        return DeviceError(name, device);
    }

    QImageReader reader(widened ? widened.get() : &device, "bmp");
    AllowReaderAllocation(maxPixels);
    QImage image;
    if (layout.runLength) {
        // Run-length codes may skip pixels; Qt reads into an image of the right size and
        // format as it is, so those pixels get colour 0 instead of stray memory.
        image = QImage(int(layout.width), int(layout.height), QImage::Format_Indexed8);
        if (image.isNull())
            return NotValid(name, Texts::tr("%1 does not fit into memory"));
        image.fill(0);
    }
    if (!reader.read(&image) || image.isNull())
        return ReaderError(name, reader);
    if (image.width() != layout.width || image.height() != layout.height)
        return NotValid(name, Texts::tr("%1 was read at another size"));
    picture = std::move(image);
    return Done(name);
}

TFileResult ReadPicture(QIODevice& device, const QString& name, QImage& image, qint64 maxPixels)
{
    char signature[2];
    const qint64 got = device.peek(signature, 2);
    if (got < 0)
        return DeviceError(name, device);
    if (got == 0)
        return NotValid(name, Texts::tr("%1 is empty"));
    if (got == 2 && signature[0] == 'B' && signature[1] == 'M')
        return ReadBitmap(device, name, image, maxPixels);
    return ReadOtherPicture(device, name, image, maxPixels);
}

TFileResult ReadPictureFile(const QString& path, QImage& image)
{
    QFile file(path);
    TFileResult opened = OpenForReading(file);
    if (!opened.ok()) {
        // The file layer's reason stays in File; Detail is the reason as the message gives it.
        opened.Path = path;
        opened.Heading = Texts::tr("Cannot open file %1").arg(ForDisplay(path));
        opened.Detail = AfterColon(ReasonText(opened));
        return opened;
    }
    return ReadPicture(file, path, image);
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
    return Texts::tr("All pictures (%1)").arg(patterns.join(u' '));
}

TFileResult SavePictureFile(const QImage& image, const QString& path)
{
    const bool png = QFileInfo(path).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
    TFileResult saved = SaveImageFile(image, path, png ? "png" : "bmp");
    if (!saved.ok()) {
        saved.Path = path;
        saved.Heading = Texts::tr("Cannot create file %1").arg(ForDisplay(path));
        saved.Detail = AfterColon(ReasonText(saved));
    }
    return saved;
}
