// The transparent colour made see-through, as every view of the toolbar and every
// thumbnail shows it: each row a tiny picture, its transparent colour and what shows.
#include "knockout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

const COLORREF Magenta = 0x00FF00FF;
const QRgb Shown = 0xFFFF00FFu;  // magenta as an opaque pixel
const QRgb Clear = 0;           // see-through

struct KnockOutCase {
    const char* name;
    QImage::Format format;
    // The picture's pixels, one row, as they lie in its memory.
    std::vector<QRgb> pixels;
    COLORREF transparent;
    // What KnockOutRow makes of those words, and what KnockedOut makes of the picture,
    // its alpha counting for nothing.
    std::vector<QRgb> row;
    std::vector<QRgb> image;
};

void PrintTo(const KnockOutCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string Hex(const std::vector<QRgb>& pixels)
{
    std::string text;
    for (const QRgb pixel : pixels) {
        char word[12];
        std::snprintf(word, sizeof word, " %08X", pixel);
        text += word;
    }
    return text;
}

QImage Picture(const KnockOutCase& c)
{
    QImage image(static_cast<int>(c.pixels.size()), 1, c.format);
    std::copy(c.pixels.begin(), c.pixels.end(), reinterpret_cast<QRgb*>(image.scanLine(0)));
    return image;
}

std::vector<QRgb> Pixels(const QImage& image)
{
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(0));
    return std::vector<QRgb>(line, line + image.width());
}

class KnockOut : public testing::TestWithParam<KnockOutCase> {};

TEST_P(KnockOut, RowAndPictureShowWhatTheToolbarShows)
{
    const KnockOutCase& c = GetParam();
    std::vector<QRgb> row(c.pixels.size(), 0x12345678u);
    KnockOutRow(c.pixels.data(), static_cast<int>(c.pixels.size()), c.transparent, row.data());
    EXPECT_EQ(Hex(row), Hex(c.row));
    // In place, as the thumbnails and the placing window do it.
    std::vector<QRgb> inPlace = c.pixels;
    KnockOutRow(inPlace.data(), static_cast<int>(inPlace.size()), c.transparent, inPlace.data());
    EXPECT_EQ(Hex(inPlace), Hex(c.row));

    const QImage picture = Picture(c);
    const QImage shown = KnockedOut(picture, c.transparent);
    EXPECT_EQ(shown.format(), QImage::Format_ARGB32);
    EXPECT_EQ(shown.size(), picture.size());
    EXPECT_EQ(Hex(Pixels(shown)), Hex(c.image));
    // The picture itself is left as it was.
    EXPECT_EQ(Hex(Pixels(picture)), Hex(c.pixels));
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, KnockOut,
    testing::Values(
        KnockOutCase{"exact_colour", QImage::Format_RGB32, {Shown, 0xFF102030u, Shown}, Magenta,
                     {Clear, 0xFF102030u, Clear}, {Clear, 0xFF102030u, Clear}},
        // A colour read from a file may bring a top byte: it counts for nothing.
        KnockOutCase{"colour_with_a_top_byte", QImage::Format_RGB32, {Shown, 0xFF102030u}, 0xFFFF00FFu,
                     {Clear, 0xFF102030u}, {Clear, 0xFF102030u}},
        KnockOutCase{"colour_with_another_top_byte", QImage::Format_RGB32, {Shown, 0xFF102030u}, 0x01FF00FFu,
                     {Clear, 0xFF102030u}, {Clear, 0xFF102030u}},
        // One step off in each channel, and the channels in the other order: all shown.
        KnockOutCase{"neighbour_colours", QImage::Format_RGB32,
                     {0xFFFE00FFu, 0xFFFF01FFu, 0xFFFF00FEu, 0xFF00FFFFu, 0xFFFF00FFu}, Magenta,
                     {0xFFFE00FFu, 0xFFFF01FFu, 0xFFFF00FEu, 0xFF00FFFFu, Clear},
                     {0xFFFE00FFu, 0xFFFF01FFu, 0xFFFF00FEu, 0xFF00FFFFu, Clear}},
        KnockOutCase{"black_and_white", QImage::Format_RGB32, {0xFF000000u, 0xFFFFFFFFu}, BlackColor,
                     {Clear, 0xFFFFFFFFu}, {Clear, 0xFFFFFFFFu}},
        KnockOutCase{"white", QImage::Format_RGB32, {0xFF000000u, 0xFFFFFFFFu}, WhiteColor,
                     {0xFF000000u, Clear}, {0xFF000000u, Clear}},
        // Alpha counts for nothing in a picture: a half see-through pixel of the colour goes,
        // one of another colour shows opaque. The row keeps such a pixel: only an opaque one
        // is of the colour.
        KnockOutCase{"picture_with_alpha", QImage::Format_ARGB32,
                     {0x80FF00FFu, 0x00FF00FFu, 0x80102030u, 0x00000000u, Shown}, Magenta,
                     {0xFFFF00FFu, 0xFFFF00FFu, 0xFF102030u, 0xFF000000u, Clear},
                     {Clear, Clear, 0xFF102030u, 0xFF000000u, Clear}},
        // A wide picture with alpha narrowed to 32 bits may keep its alpha in the top byte of
        // Format_RGB32; the picture is taken as opaque all the same.
        KnockOutCase{"alpha_left_in_a_32_bit_picture", QImage::Format_RGB32,
                     {0x80FF00FFu, 0x00000000u, 0x7F102030u}, Magenta,
                     {0xFFFF00FFu, 0xFF000000u, 0xFF102030u}, {Clear, 0xFF000000u, 0xFF102030u}}),
    [](const testing::TestParamInfo<KnockOutCase>& info) { return std::string(info.param.name); });

TEST(KnockOutPicture, EveryRowOfALargerPictureAndAnyFormat)
{
    // Rows of differing lengths in memory (an odd width pads none in 32 bits, but 24 do),
    // and a format that is converted first.
    QImage picture(5, 3, QImage::Format_RGB888);
    picture.fill(QColor(0x10, 0x20, 0x30));
    picture.setPixel(0, 0, Shown);
    picture.setPixel(4, 2, Shown);
    picture.setPixel(2, 1, 0xFFFF00FEu);
    const QImage shown = KnockedOut(picture, Magenta);
    ASSERT_EQ(shown.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const QRgb expected = (x == 0 && y == 0) || (x == 4 && y == 2) ? Clear
                                  : x == 2 && y == 1                    ? 0xFFFF00FEu
                                                                        : 0xFF102030u;
            EXPECT_EQ(shown.pixel(x, y), expected) << x << "," << y;
        }
    EXPECT_TRUE(KnockedOut(QImage(), Magenta).isNull());
    // No pixels, nothing written.
    QRgb untouched = 0x12345678u;
    KnockOutRow(&Shown, 0, Magenta, &untouched);
    EXPECT_EQ(untouched, 0x12345678u);
}

}  // namespace
