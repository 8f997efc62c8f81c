/*
 * Copies pixels between a skin picture's COLORREF rows and Qt's 32-bit images, converting each
 * pixel because the two keep red and blue at opposite ends. Neither direction scales: both work
 * from the top-left corner and cut off what does not fit.
 */
#include "skinimage.h"

#include <algorithm>

QImage SkinPictureToImage(const twSkinPicture& picture)
{
    return SkinPictureToImage(picture, picture.Width(), picture.Height());
}

QImage SkinPictureToImage(const twSkinPicture& picture, int maxWidth, int maxHeight)
{
    // A limit of 308 on a picture 100 wide gives 100, on one 400 wide 308.
    const int width = std::clamp(maxWidth, 0, picture.Width());
    const int height = std::clamp(maxHeight, 0, picture.Height());
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const COLORREF* source = picture.Row(y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = RgbFromColorRef(source[x]);
    }
    return image;
}

void CopyImageToSkinPicture(const QImage& image, twSkinPicture& picture)
{
    // Only the part the toolbar shows is converted: a whole large picture converted could
    // fail for want of memory and leave the toolbar white.
    const QImage rgb = image.copy(0, 0, std::min(picture.Width(), image.width()), std::min(picture.Height(), image.height()))
                           .convertToFormat(QImage::Format_RGB32);
    // Measured on the converted image: if the conversion failed, it is null and 0 × 0, so every
    // pixel below becomes white.
    const int coveredWidth = std::min(picture.Width(), rgb.width());
    const int coveredHeight = std::min(picture.Height(), rgb.height());
    for (int y = 0; y < picture.Height(); ++y) {
        COLORREF* target = picture.Row(y);
        const auto* line = y < coveredHeight ? reinterpret_cast<const QRgb*>(rgb.constScanLine(y)) : nullptr;
        for (int x = 0; x < picture.Width(); ++x)
            target[x] = (line && x < coveredWidth) ? ColorRefFromRgb(line[x]) : WhiteColor;
    }
}
