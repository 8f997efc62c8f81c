/*
 * ChunksOf walks the container by hand and leaves the pixel data compressed, while DecodedByLibpng
 * hands the same bytes to the library whole. They share no state, so either can be used alone.
 */
#include "pngcheck.h"

#include <png.h>
#include <zlib.h>

TPngChunks ChunksOf(const QByteArray& png)
{
    TPngChunks result;
    if (!png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) {
        result.failure = QStringLiteral("no PNG signature");
        return result;
    }
    const auto bigEndian = [&](qsizetype at) {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    for (qsizetype at = 8; at < png.size();) {
        // Length, type and CRC take 12 bytes. Testing for them first keeps bigEndian inside the
        // array and the subtraction from going negative: with 20 bytes left, a length of 8 passes
        // and 9 is cut short.
        if (png.size() - at < 12 || bigEndian(at) > quint32(png.size() - at - 12)) {
            result.failure = QStringLiteral("a chunk cut short at %1").arg(at);
            return result;
        }
        const qsizetype length = bigEndian(at);
        const QByteArray typeAndData = png.mid(at + 4, 4 + length);
        const auto crc = static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                                      static_cast<uInt>(typeAndData.size())));
        // The CRC leaves out the length field. For a chunk at 8 with 13 data bytes it is read at
        // 29, and the next chunk starts at 33.
        if (crc != bigEndian(at + 8 + length)) {
            result.failure = QStringLiteral("the CRC of %1 is wrong").arg(QString::fromLatin1(typeAndData.left(4)));
            return result;
        }
        result.chunks.append({typeAndData.left(4), typeAndData.mid(4)});
        at += 12 + length;
    }
    return result;
}

QImage DecodedByLibpng(const QByteArray& png)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.constData(), static_cast<size_t>(png.size())))
        return {};
    // BGRA bytes are ARGB32's words on this little-endian machine; 8-bit sRGB, so libpng
    // hands over the samples as they are, not premultiplied.
    image.format = PNG_FORMAT_BGRA;
    QImage decoded(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_ARGB32);
    // For 8-bit samples libpng's row stride equals bytes, so bytesPerLine fits.
    const bool ok = png_image_finish_read(&image, nullptr, decoded.bits(), decoded.bytesPerLine(), nullptr);
    png_image_free(&image);
    return ok ? decoded : QImage();
}
