/*
 * Copies the shared drawing's pixels into a QImage that owns its memory.
 */
#include "skinthumbnail.h"

#include "thumbnaildraw.h"

#include <cstring>

QImage MakeThumbnail(const twJDSkin& skin, int size)
{
    const twThumbnailPixels pixels = twDrawThumbnail(skin, size);
    // Width alone tells: both sides are 0 or both at least 1.
    if (pixels.Width == 0)
        return {};
    QImage image(pixels.Width, pixels.Height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Both sides hold 0xAARRGGBB words, so rows copy unconverted.
    for (int y = 0; y < pixels.Height; ++y)
        std::memcpy(image.scanLine(y), pixels.Argb.data() + static_cast<std::size_t>(y) * pixels.Width,
                    static_cast<std::size_t>(pixels.Width) * 4);
    return image;
}
