/*
 * Takes one input through the BMP loader and on to the skin copy, testing the result of each stage
 * before the next uses it. A refused input ends once its message is checked; the first mismatch
 * prints a line and aborts, so fuzzer and replay both stop on it.
 */
#include "picturefuzz.h"

#include "picturefile.h"
#include "skinimage.h"
#include "skinpicture.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "picture fuzz: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

}  // namespace

void CheckPictureFile(const std::uint8_t* data, std::size_t size)
{
    // Wraps the caller's memory without copying, so `data` must stay valid until this function
    // returns.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        Fail("cannot open the buffer");

    QImage image;
    const TFileResult read = ReadBitmap(buffer, QStringLiteral("input.bmp"), image, FuzzMaxPicturePixels);
    if (!read.ok()) {
        // The loader passes these through translate(), so the match holds only while no
        // translation is installed.
        static const char* const texts[] = {"Stream read error", "Bitmap image is not valid",
                                            "Picture is too large"};
        const bool known = std::any_of(std::begin(texts), std::end(texts),
                                       [&](const char* text) { return read.Heading == QLatin1String(text); });
        if (!known || !read.Detail.startsWith(QStringLiteral("input.bmp")))
            Fail("unexpected message:", PictureFailureText(read));
        if (!image.isNull())
            Fail("picture given with a failure:", PictureFailureText(read));
        return;
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        Fail("empty picture loaded");
    // Widened before multiplying, so the product cannot overflow int; 512 x 512 is exactly the
    // limit and passes.
    if (std::int64_t(image.width()) * image.height() > FuzzMaxPicturePixels)
        Fail("picture above the limit loaded:",
             QStringLiteral("%1 x %2").arg(image.width()).arg(image.height()));

    twSkinPicture picture;
    picture.SetSize(308, 90);
    CopyImageToSkinPicture(image, picture);
    // One format for every depth, so palette and 16-bit pictures compare by plain colour.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // For a 100 x 50 image, x = 99 is compared with the image and x = 100 with white.
            const bool covered = x < rgb.width() && y < rgb.height();
            const COLORREF expected = covered ? ColorRefFromRgb(rgb.pixel(x, y)) : WhiteColor;
            if (picture.Row(y)[x] != expected)
                Fail("skin picture differs at", QStringLiteral("%1, %2").arg(x).arg(y));
        }
}
