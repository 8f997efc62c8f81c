#include "skinthumbnail.h"

#include "knockout.h"
#include "skinimage.h"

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
    QImage image(reducedWidth, reducedHeight, QImage::Format_ARGB32_Premultiplied);
    // Row y as the toolbar shows it, into `line`.
    const auto shownRow = [&](int y, QRgb* line) {
        const COLORREF* row = picture.Row(y);
        // A word with a top byte, which no picture holds, is no opaque pixel and so never
        // see-through.
        for (int x = 0; x < width; ++x)
            line[x] = RgbFromColorRef(row[x]) ^ (row[x] & 0xFF000000u);
        KnockOutRow(line, width, transparentColor, line);
    };
    if (boxWidth == 1 && boxHeight == 1) {
        // Each box one pixel, as for any picture smaller than twice the thumbnail: the
        // pixels themselves, opaque or see-through.
        for (int y = 0; y < height; ++y)
            shownRow(y, reinterpret_cast<QRgb*>(image.scanLine(y)));
        return image;
    }
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(reducedWidth) * 4);
    std::vector<QRgb> shown(static_cast<std::size_t>(width));
    for (int boxY = 0; boxY < reducedHeight; ++boxY) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = boxY * boxHeight;
        const int bottom = std::min(height, top + boxHeight);
        for (int y = top; y < bottom; ++y) {
            shownRow(y, shown.data());
            // Premultiplied already: a see-through pixel adds nothing.
            for (int x = 0; x < width; ++x) {
                std::uint64_t* sum = &sums[static_cast<std::size_t>(x / boxWidth) * 4];
                sum[0] += qAlpha(shown[x]);
                sum[1] += qRed(shown[x]);
                sum[2] += qGreen(shown[x]);
                sum[3] += qBlue(shown[x]);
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
