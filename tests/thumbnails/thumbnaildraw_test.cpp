// The thumbnail's drawing against a plain reckoning of the same means: every thumbnail
// pixel against every picture pixel, by how much of it the thumbnail pixel covers.
#include "thumbnaildraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>

namespace {

// Compares twDrawThumbnail with a slow, exact integer computation of the same picture. A TDrawCase
// row gives the picture's size, the box and the thumbnail size expected from them; the
// parameterised test fills a skin with repeatable random pixels, draws it once and holds each
// drawn pixel against what Reckoned returns for its place. Two plain tests fix single cases by
// hand: rounding at half opacity, and a picture without pixels.
struct TDrawCase {
    const char* name;
    int width;
    int height;
    int size;
    int expectedWidth;
    int expectedHeight;
    int seeThroughEvery;  // every n-th pixel in the transparent colour; 0 none
};

void PrintTo(const TDrawCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.width << " x " << c.height << " at " << c.size << ")";
}

// The same means reckoned the long way: for each thumbnail pixel, each picture pixel's
// overlap with it in both directions, in coordinates scaled by the two extents.
std::uint32_t Reckoned(const twJDSkin& skin, int width, int height, int tx, int ty)
{
    const twSkinPicture& picture = *skin.Picture;
    const std::int64_t w = picture.Width(), h = picture.Height();
    // In these units a picture pixel is `width` long and a thumbnail pixel `w`, so no fractions
    // arise. With 5 pixels enlarged to 16, picture pixel 1 spans 16 to 32 and thumbnail pixel 4
    // spans 20 to 25: an overlap of 5.
    const auto overlap = [](std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
        return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
    };
    std::uint64_t opaque = 0, red = 0, green = 0, blue = 0;
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            const std::uint64_t weight = std::uint64_t(overlap(x * width, (x + 1) * width, tx * w, (tx + 1) * w)) *
                                         std::uint64_t(overlap(y * height, (y + 1) * height, ty * h, (ty + 1) * h));
            const COLORREF word = picture.Pixel(int(x), int(y));
            if (weight == 0 || word == (skin.TransparentColor & 0xFFFFFF))
                continue;
            opaque += weight;
            red += weight * (word & 0xFF);
            green += weight * (word >> 8 & 0xFF);
            blue += weight * (word >> 16 & 0xFF);
        }
    // The weights of one thumbnail pixel add up to w * h, see-through pixels included. Doubling
    // before the division rounds halves up: 1 opaque of 2 gives (510 + 2) / 4 = 128.
    const std::uint64_t whole = std::uint64_t(w * h);
    const std::uint32_t alpha = std::uint32_t((opaque * 255 * 2 + whole) / (whole * 2));
    if (alpha == 0)
        return 0;
    // Divides by the opaque weight alone, which cannot be 0 once alpha is not. Red moves from a
    // COLORREF's lowest byte to bits 16 to 23.
    const auto mean = [&](std::uint64_t sum) { return std::uint32_t((sum * 2 + opaque) / (opaque * 2)); };
    return alpha << 24 | mean(red) << 16 | mean(green) << 8 | mean(blue);
}

class DrawThumbnail : public testing::TestWithParam<TDrawCase>
{
};

TEST_P(DrawThumbnail, EachPixelTheMeanOfWhatItCovers)
{
    const TDrawCase& c = GetParam();
    twJDSkin skin;
    skin.TransparentColor = 0xFF123456;  // its top byte counts for nothing
    skin.Picture->SetSize(c.width, c.height);
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // 0 stops at the first operand, before the remainder would divide by it; 1 makes the
            // whole picture see-through.
            const bool seeThrough = c.seeThroughEvery && (x + y * c.width) % c.seeThroughEvery == 0;
            skin.Picture->SetPixel(x, y, seeThrough ? 0x123456 : random() & 0xFFFFFF);
        }
    const twThumbnailPixels drawn = twDrawThumbnail(skin, c.size);
    // Sizes are asserted first because the loops below index Argb by them.
    ASSERT_EQ(drawn.Width, c.expectedWidth);
    ASSERT_EQ(drawn.Height, c.expectedHeight);
    ASSERT_EQ(drawn.Argb.size(), std::size_t(c.expectedWidth) * c.expectedHeight);
    for (int ty = 0; ty < drawn.Height; ++ty)
        for (int tx = 0; tx < drawn.Width; ++tx)
            ASSERT_EQ(drawn.Argb[std::size_t(ty) * drawn.Width + tx], Reckoned(skin, drawn.Width, drawn.Height, tx, ty))
                << "at " << tx << ", " << ty;
}

// The shorter side is rounded down but kept at 1 or more: 90 * 128 / 308 is 37.4 and gives 37,
// while 1 * 128 / 1000 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DrawThumbnail,
    testing::Values(TDrawCase{"toolbar_at_128", 308, 90, 128, 128, 37, 0},
                    TDrawCase{"toolbar_at_256_see_through", 308, 90, 256, 256, 74, 3},
                    TDrawCase{"odd_ratio", 301, 97, 64, 64, 20, 5},
                    TDrawCase{"tall", 30, 120, 16, 4, 16, 0},
                    TDrawCase{"enlarged", 5, 3, 16, 16, 9, 2},
                    TDrawCase{"same_size", 20, 10, 20, 20, 10, 4},
                    TDrawCase{"one_row_wide", 1000, 1, 128, 128, 1, 2},
                    TDrawCase{"one_pixel", 1, 1, 256, 256, 256, 0},
                    TDrawCase{"all_see_through", 40, 40, 8, 8, 8, 1}),
    [](const testing::TestParamInfo<TDrawCase>& info) { return std::string(info.param.name); });

TEST(DrawThumbnail, HalfSeeThroughIsHalfOpaque)
{
    twJDSkin skin;
    skin.TransparentColor = 0x000000;
    skin.Picture->SetSize(2, 1);
    skin.Picture->SetPixel(0, 0, 0x000000);
    skin.Picture->SetPixel(1, 0, 0x0000FF);  // red
    const twThumbnailPixels drawn = twDrawThumbnail(skin, 1);
    ASSERT_EQ(drawn.Width, 1);
    ASSERT_EQ(drawn.Height, 1);
    // 127.5 rounds up; the colour is the opaque pixels' own, not darkened.
    EXPECT_EQ(drawn.Argb[0], 0x80FF0000u);
}

TEST(DrawThumbnail, NoPixelsNothingDrawn)
{
    twJDSkin skin;
    // The height stays above 0, so this also catches a check that looks at one side alone.
    skin.Picture->SetSize(0, 5);
    const twThumbnailPixels drawn = twDrawThumbnail(skin, 128);
    EXPECT_EQ(drawn.Width, 0);
    EXPECT_EQ(drawn.Height, 0);
    EXPECT_TRUE(drawn.Argb.empty());
}

}  // namespace
