#include "thumbnaildraw.h"

#include <algorithm>
#include <cstddef>

namespace {

// A share of one picture pixel in one thumbnail pixel, along one axis.
struct TShare {
    std::int32_t From;     // the picture's column or row
    std::uint64_t Weight;  // in units of 1 / (the picture's extent along this axis)
};

// For each of the `to` thumbnail pixels along an axis, the picture pixels it covers of
// `from` and how much of each: in coordinates multiplied by from × to, picture pixel i
// spans [i·to, (i+1)·to) and thumbnail pixel t spans [t·from, (t+1)·from), so every
// weight is a whole number and each thumbnail pixel's weights add up to `from`.
// `first[t]` indexes its first share; first[to] is the end.
void Shares(std::int64_t from, std::int64_t to, std::vector<TShare>& shares, std::vector<std::size_t>& first)
{
    shares.clear();
    first.assign(static_cast<std::size_t>(to) + 1, 0);
    for (std::int64_t t = 0; t < to; ++t) {
        first[static_cast<std::size_t>(t)] = shares.size();
        const std::int64_t low = t * from;
        const std::int64_t high = low + from;
        for (std::int64_t i = low / to; i * to < high; ++i) {
            const std::int64_t weight = std::min(high, (i + 1) * to) - std::max(low, i * to);
            shares.push_back({static_cast<std::int32_t>(i), static_cast<std::uint64_t>(weight)});
        }
    }
    first[static_cast<std::size_t>(to)] = shares.size();
}

}  // namespace

void twThumbnailSize(std::int32_t width, std::int32_t height, int size, int& thumbnailWidth,
                     int& thumbnailHeight)
{
    if (width <= 0 || height <= 0) {
        thumbnailWidth = thumbnailHeight = 0;
        return;
    }
    // The height fills the box unless the width would then overflow it; the other side
    // rounded down.
    const std::int64_t byHeight = std::int64_t(size) * width / height;
    if (byHeight <= size) {
        thumbnailWidth = static_cast<int>(byHeight);
        thumbnailHeight = size;
    } else {
        thumbnailWidth = size;
        thumbnailHeight = static_cast<int>(std::int64_t(size) * height / width);
    }
    thumbnailWidth = std::max(1, thumbnailWidth);
    thumbnailHeight = std::max(1, thumbnailHeight);
}

twThumbnailPixels twDrawThumbnail(const twJDSkin& skin, int size)
{
    const twSkinPicture& picture = *skin.Picture;
    twThumbnailPixels thumbnail;
    twThumbnailSize(picture.Width(), picture.Height(), std::max(1, size), thumbnail.Width, thumbnail.Height);
    if (thumbnail.Width == 0)
        return thumbnail;
    const auto width = static_cast<std::size_t>(thumbnail.Width);
    thumbnail.Argb.assign(width * static_cast<std::size_t>(thumbnail.Height), 0);

    std::vector<TShare> columns, rows;
    std::vector<std::size_t> firstColumn, firstRow;
    Shares(picture.Width(), thumbnail.Width, columns, firstColumn);
    Shares(picture.Height(), thumbnail.Height, rows, firstRow);

    // The colour of the transparent colour; its top byte counts for nothing. A word with a
    // top byte of its own, which no picture holds, is never of that colour.
    const COLORREF seeThrough = skin.TransparentColor & 0xFFFFFFu;
    // One picture row reduced to the thumbnail's width: for each thumbnail column the
    // opaque weight and the weighted red, green and blue. The last one made is kept: the
    // row at the border of two thumbnail rows is used by both.
    std::vector<std::uint64_t> reduced(width * 4);
    std::int32_t reducedRow = -1;
    std::vector<std::uint64_t> sums(width * 4);
    for (int ty = 0; ty < thumbnail.Height; ++ty) {
        std::fill(sums.begin(), sums.end(), 0);
        for (std::size_t r = firstRow[ty]; r < firstRow[ty + 1]; ++r) {
            const TShare rowShare = rows[r];
            if (rowShare.From != reducedRow) {
                const COLORREF* row = picture.Row(rowShare.From);
                for (std::size_t tx = 0; tx < width; ++tx) {
                    std::uint64_t opaque = 0, red = 0, green = 0, blue = 0;
                    for (std::size_t c = firstColumn[tx]; c < firstColumn[tx + 1]; ++c) {
                        const COLORREF word = row[columns[c].From];
                        if (word == seeThrough)
                            continue;
                        const std::uint64_t weight = columns[c].Weight;
                        opaque += weight;
                        red += weight * (word & 0xFF);
                        green += weight * ((word >> 8) & 0xFF);
                        blue += weight * ((word >> 16) & 0xFF);
                    }
                    std::uint64_t* out = &reduced[tx * 4];
                    out[0] = opaque;
                    out[1] = red;
                    out[2] = green;
                    out[3] = blue;
                }
                reducedRow = rowShare.From;
            }
            for (std::size_t i = 0; i < width * 4; ++i)
                sums[i] += rowShare.Weight * reduced[i];
        }
        // Every thumbnail pixel's weights add up to the picture's width × height.
        const std::uint64_t whole = std::uint64_t(picture.Width()) * std::uint64_t(picture.Height());
        std::uint32_t* line = thumbnail.Argb.data() + static_cast<std::size_t>(ty) * width;
        for (std::size_t tx = 0; tx < width; ++tx) {
            const std::uint64_t* sum = &sums[tx * 4];
            const std::uint64_t opaque = sum[0];
            const auto alpha = static_cast<std::uint32_t>((opaque * 255 + whole / 2) / whole);
            if (alpha == 0)
                continue;
            const auto mean = [&](std::uint64_t channel) {
                return static_cast<std::uint32_t>((channel + opaque / 2) / opaque);
            };
            line[tx] = alpha << 24 | mean(sum[1]) << 16 | mean(sum[2]) << 8 | mean(sum[3]);
        }
    }
    return thumbnail;
}
