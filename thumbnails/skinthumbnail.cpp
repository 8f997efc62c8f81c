#include "skinthumbnail.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The picture with its transparent colour see-through, premultiplied (scaling in that form
// keeps see-through pixels from bleeding their colour), each pixel the mean of a box of
// boxWidth × boxHeight pixels (fewer at the right and bottom edges). Reading the picture
// box by box makes no full-size copy of a large picture.
QImage ReducedPremultiplied(const twSkinPicture& picture, COLORREF transparentColor, int boxWidth,
                            int boxHeight)
{
    const int width = picture.Width();
    const int height = picture.Height();
    const int reducedWidth = (width + boxWidth - 1) / boxWidth;
    const int reducedHeight = (height + boxHeight - 1) / boxHeight;
    const COLORREF transparent = transparentColor & 0x00FFFFFF;
    QImage image(reducedWidth, reducedHeight, QImage::Format_ARGB32_Premultiplied);
    if (boxWidth == 1 && boxHeight == 1) {
        // Each box one pixel, as for any picture smaller than twice the thumbnail: the
        // pixels themselves, opaque or see-through.
        for (int y = 0; y < height; ++y) {
            const COLORREF* row = picture.Row(y);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = row[x] == transparent
                              ? 0
                              : qRgba(row[x] & 0xFF, (row[x] >> 8) & 0xFF, (row[x] >> 16) & 0xFF, 255);
        }
        return image;
    }
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(reducedWidth) * 4);
    for (int boxY = 0; boxY < reducedHeight; ++boxY) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = boxY * boxHeight;
        const int bottom = std::min(height, top + boxHeight);
        for (int y = top; y < bottom; ++y) {
            const COLORREF* row = picture.Row(y);
            for (int x = 0; x < width; ++x) {
                if (row[x] == transparent)
                    continue;
                std::uint64_t* sum = &sums[static_cast<std::size_t>(x / boxWidth) * 4];
                sum[0] += 255;
                sum[1] += row[x] & 0xFF;
                sum[2] += (row[x] >> 8) & 0xFF;
                sum[3] += (row[x] >> 16) & 0xFF;
            }
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(boxY));
        for (int boxX = 0; boxX < reducedWidth; ++boxX) {
            const std::uint64_t count =
                static_cast<std::uint64_t>(std::min(width, (boxX + 1) * boxWidth) - boxX * boxWidth) *
                static_cast<std::uint64_t>(bottom - top);
            const std::uint64_t* sum = &sums[static_cast<std::size_t>(boxX) * 4];
            const auto mean = [&](int i) { return static_cast<int>((sum[i] + count / 2) / count); };
            line[boxX] = qRgba(mean(1), mean(2), mean(3), mean(0));
        }
    }
    return image;
}

}  // namespace

QImage MakeThumbnail(const twJDSkin& skin, int size)
{
    const twSkinPicture& picture = *skin.Picture;
    QSize target = QSize(picture.Width(), picture.Height()).scaled(size, size, Qt::KeepAspectRatio);
    target = target.expandedTo(QSize(1, 1));
    // Boxes no larger than half the way down to the thumbnail leave the smooth scaling
    // enough pixels to work with.
    const int boxWidth = std::max(1, picture.Width() / (2 * target.width()));
    const int boxHeight = std::max(1, picture.Height() / (2 * target.height()));
    return ReducedPremultiplied(picture, skin.TransparentColor, boxWidth, boxHeight)
        .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}
