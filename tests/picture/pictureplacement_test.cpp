// Which part of a picture of any size becomes the toolbar's 308 × 90 picture: the offsets
// each mode starts from and allows, the pixels of a cut-out, where the blocks of a scaled
// picture land and that no fringe colour grows at their edges, and the transparent colour
// wherever the picture does not reach.
#include "pictureplacement.h"

#include "skinimage.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <ostream>
#include <set>
#include <string>
#include <vector>

void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}

namespace {

using Mode = TPlacementMode;

const QSize Frame(308, 90);
const QSize Larger(800, 400), Smaller(100, 40), Taller(200, 300), Wider(600, 50);

// Never the colour of a coded pixel (their blue is at most 7), nor of a block.
const COLORREF Transparent = 0x00803412;

const char* ModeName(Mode mode)
{
    switch (mode) {
    case Mode::TopLeft:
        return "TopLeft";
    case Mode::Centre:
        return "Centre";
    case Mode::ScaleToFit:
        return "ScaleToFit";
    case Mode::ScaleToFill:
        return "ScaleToFill";
    }
    return "?";
}

// Every pixel tells where it came from.
QRgb Coded(int x, int y)
{
    return qRgb(x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 2);
}

QImage CodedPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, Coded(x, y));
    return picture;
}

// The first pixel where `actual` is not `expected`, or an empty text.
std::string FirstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return "size or format differs";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("at (%1, %2): %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .toStdString();
    return std::string();
}

// ---------------------------------------------------------------------------------------
// Where the frame starts in each mode.

struct DefaultCase
{
    Mode mode;
    QSize source;
    QPoint expected;
};

class DefaultOffsets : public testing::TestWithParam<DefaultCase>
{
};

TEST_P(DefaultOffsets, StartWhereTheModeSays)
{
    const DefaultCase& row = GetParam();
    EXPECT_EQ(DefaultOffset(row.mode, row.source), row.expected);
    // A start is always a place the frame may stand.
    EXPECT_EQ(ClampedOffset(row.mode, row.source, row.expected), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Placement, DefaultOffsets,
    testing::Values(
        DefaultCase{Mode::TopLeft, Larger, {0, 0}}, DefaultCase{Mode::TopLeft, Smaller, {0, 0}},
        DefaultCase{Mode::TopLeft, Taller, {0, 0}}, DefaultCase{Mode::TopLeft, Wider, {0, 0}},
        // An odd pixel left over goes right and down, for a cut-out and for a
        // picture smaller than the frame alike.
        DefaultCase{Mode::Centre, Larger, {246, 155}}, DefaultCase{Mode::Centre, Smaller, {-104, -25}},
        DefaultCase{Mode::Centre, Taller, {-54, 105}}, DefaultCase{Mode::Centre, Wider, {146, -20}},
        DefaultCase{Mode::Centre, {309, 91}, {0, 0}}, DefaultCase{Mode::Centre, {307, 89}, {0, 0}},
        // Scaled to 180 × 90, 225 × 90, 60 × 90 and 308 × 26.
        DefaultCase{Mode::ScaleToFit, Larger, {-64, 0}}, DefaultCase{Mode::ScaleToFit, Smaller, {-41, 0}},
        DefaultCase{Mode::ScaleToFit, Taller, {-124, 0}}, DefaultCase{Mode::ScaleToFit, Wider, {0, -32}},
        // Scaled to 308 × 154, 308 × 123, 308 × 462 and 1080 × 90.
        DefaultCase{Mode::ScaleToFill, Larger, {0, 32}}, DefaultCase{Mode::ScaleToFill, Smaller, {0, 16}},
        DefaultCase{Mode::ScaleToFill, Taller, {0, 186}}, DefaultCase{Mode::ScaleToFill, Wider, {386, 0}},
        DefaultCase{Mode::ScaleToFill, Frame, {0, 0}}, DefaultCase{Mode::Centre, QSize(0, 0), {0, 0}}),
    [](const testing::TestParamInfo<DefaultCase>& info) {
        return std::string(ModeName(info.param.mode)) + "_" + std::to_string(info.param.source.width()) +
               "x" + std::to_string(info.param.source.height());
    });

TEST(PlacedPictureSize, KeepsTheAspectRatioAndTouchesTheFrame)
{
    EXPECT_EQ(PlacedPictureSize(Mode::TopLeft, Larger), Larger);
    EXPECT_EQ(PlacedPictureSize(Mode::Centre, Smaller), Smaller);
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFit, Larger), QSize(180, 90));
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFit, Wider), QSize(308, 26));
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFill, Larger), QSize(308, 154));
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFill, Wider), QSize(1080, 90));
    // Exactly the frame's shape, scaled either way, is the frame.
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFit, QSize(616, 180)), Frame);
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFill, QSize(154, 45)), Frame);
    // A thread of a picture keeps a pixel.
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFit, QSize(20000, 1)), QSize(308, 1));
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFill, QSize(1, 20000)), QSize(308, 6160000));
    EXPECT_EQ(PlacedPictureSize(Mode::ScaleToFill, QSize()), QSize());
}

// ---------------------------------------------------------------------------------------
// Cut-outs: the frame's offset clamped, and exactly the pixels under it.

struct CutOutCase
{
    const char* name;
    Mode mode;
    QSize source;
    QPoint asked;
    QPoint expected;  // the offset clamped
};

class CutOuts : public testing::TestWithParam<CutOutCase>
{
};

TEST_P(CutOuts, AreThePixelsUnderTheFrame)
{
    const CutOutCase& row = GetParam();
    EXPECT_EQ(ClampedOffset(row.mode, row.source, row.asked), row.expected);

    const QImage placed = PlacePicture(CodedPicture(row.source), {row.mode, row.asked}, Transparent);
    QImage expected(Frame, QImage::Format_RGB32);
    for (int y = 0; y < Frame.height(); ++y)
        for (int x = 0; x < Frame.width(); ++x) {
            const QPoint at = row.expected + QPoint(x, y);
            const bool inside =
                at.x() >= 0 && at.y() >= 0 && at.x() < row.source.width() && at.y() < row.source.height();
            expected.setPixel(x, y, inside ? Coded(at.x(), at.y()) : RgbFromColorRef(Transparent));
        }
    EXPECT_EQ(FirstDifference(placed, expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Placement, CutOuts,
    testing::Values(
        CutOutCase{"larger_top_left", Mode::TopLeft, Larger, {0, 0}, {0, 0}},
        CutOutCase{"larger_moved", Mode::TopLeft, Larger, {10, 20}, {10, 20}},
        CutOutCase{"larger_at_the_far_corner", Mode::TopLeft, Larger, {492, 310}, {492, 310}},
        CutOutCase{"larger_past_the_right_and_above", Mode::TopLeft, Larger, {493, -1}, {492, 0}},
        CutOutCase{"larger_past_the_left_and_below", Mode::Centre, Larger, {-5, 311}, {0, 310}},
        CutOutCase{"larger_centred", Mode::Centre, Larger, {246, 155}, {246, 155}},
        CutOutCase{"exact_size_cannot_move", Mode::TopLeft, Frame, {1, 1}, {0, 0}},
        // A smaller picture moves inside the frame, the rest the transparent colour.
        CutOutCase{"smaller_top_left", Mode::TopLeft, Smaller, {0, 0}, {0, 0}},
        CutOutCase{"smaller_centred", Mode::Centre, Smaller, {-104, -25}, {-104, -25}},
        CutOutCase{"smaller_at_the_frame_bottom_right", Mode::Centre, Smaller, {-208, -50}, {-208, -50}},
        CutOutCase{"smaller_past_the_frame_bottom_right", Mode::Centre, Smaller, {-209, -51}, {-208, -50}},
        CutOutCase{"smaller_out_of_the_frame_top_left", Mode::TopLeft, Smaller, {1, 1}, {0, 0}},
        CutOutCase{"taller_top_left", Mode::TopLeft, Taller, {0, 0}, {0, 0}},
        CutOutCase{"taller_centred", Mode::Centre, Taller, {-54, 105}, {-54, 105}},
        CutOutCase{
            "taller_past_its_bottom_and_the_frame_left", Mode::TopLeft, Taller, {-200, 211}, {-108, 210}},
        CutOutCase{"wider_top_left", Mode::TopLeft, Wider, {0, 0}, {0, 0}},
        CutOutCase{"wider_centred", Mode::Centre, Wider, {146, -20}, {146, -20}},
        CutOutCase{"wider_past_its_right_and_the_frame_bottom", Mode::Centre, Wider, {293, -41}, {292, -40}},
        CutOutCase{"wider_past_its_left", Mode::TopLeft, Wider, {-1, 0}, {0, 0}}),
    [](const testing::TestParamInfo<CutOutCase>& info) { return std::string(info.param.name); });

TEST(CutOut, CountsNoAlphaAndTakesAnyFormat)
{
    QImage picture = CodedPicture(Larger).convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(3, 4, qRgba(0x11, 0x22, 0x33, 0));
    const QImage placed = PlacePicture(picture, {Mode::TopLeft, {0, 0}}, Transparent);
    EXPECT_EQ(placed.format(), QImage::Format_RGB32);
    EXPECT_EQ(placed.pixel(3, 4), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(placed.pixel(5, 6), Coded(5, 6));

    const QImage rgb888 = PlacePicture(CodedPicture(Smaller).convertToFormat(QImage::Format_RGB888),
                                       {Mode::TopLeft, {0, 0}}, Transparent);
    EXPECT_EQ(rgb888.pixel(99, 39), Coded(99, 39));
    EXPECT_EQ(rgb888.pixel(100, 39), RgbFromColorRef(Transparent));
}

TEST(CutOut, OfNoPictureIsAllTransparentColour)
{
    for (Mode mode : {Mode::TopLeft, Mode::Centre, Mode::ScaleToFit, Mode::ScaleToFill}) {
        QImage expected(Frame, QImage::Format_RGB32);
        expected.fill(RgbFromColorRef(Transparent));
        EXPECT_EQ(FirstDifference(PlacePicture(QImage(), {mode, {0, 0}}, Transparent), expected), "")
            << ModeName(mode);
    }
}

// ---------------------------------------------------------------------------------------
// Every mode: what the picture covers, and the transparent colour around it. A solid
// picture of one colour stays that colour to its edges, scaled or not.

struct CoverCase
{
    const char* name;
    Mode mode;
    QSize source;
    QPoint asked;
    QPoint offset;  // the offset clamped
    QRect covered;  // in the frame
};

class Covers : public testing::TestWithParam<CoverCase>
{
};

TEST_P(Covers, ThePictureAndTheTransparentColourAroundIt)
{
    const CoverCase& row = GetParam();
    EXPECT_EQ(ClampedOffset(row.mode, row.source, row.asked), row.offset);

    const QRgb paper = qRgb(0xC8, 0xB4, 0x6E);
    QImage picture(row.source, QImage::Format_RGB32);
    picture.fill(paper);
    QImage expected(Frame, QImage::Format_RGB32);
    expected.fill(RgbFromColorRef(Transparent));
    for (int y = row.covered.top(); y <= row.covered.bottom(); ++y)
        for (int x = row.covered.left(); x <= row.covered.right(); ++x)
            expected.setPixel(x, y, paper);
    EXPECT_EQ(FirstDifference(PlacePicture(picture, {row.mode, row.asked}, Transparent), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Placement, Covers,
    testing::Values(
        CoverCase{"top_left_larger", Mode::TopLeft, Larger, {0, 0}, {0, 0}, QRect(0, 0, 308, 90)},
        CoverCase{"top_left_smaller", Mode::TopLeft, Smaller, {0, 0}, {0, 0}, QRect(0, 0, 100, 40)},
        CoverCase{"top_left_taller", Mode::TopLeft, Taller, {0, 0}, {0, 0}, QRect(0, 0, 200, 90)},
        CoverCase{"top_left_wider", Mode::TopLeft, Wider, {0, 0}, {0, 0}, QRect(0, 0, 308, 50)},
        CoverCase{"centre_larger", Mode::Centre, Larger, {246, 155}, {246, 155}, QRect(0, 0, 308, 90)},
        CoverCase{"centre_smaller", Mode::Centre, Smaller, {-104, -25}, {-104, -25}, QRect(104, 25, 100, 40)},
        CoverCase{"centre_taller", Mode::Centre, Taller, {-54, 105}, {-54, 105}, QRect(54, 0, 200, 90)},
        CoverCase{"centre_wider", Mode::Centre, Wider, {146, -20}, {146, -20}, QRect(0, 20, 308, 50)},
        // Scaled to fit, the picture stays in the middle whatever offset is asked.
        CoverCase{"fit_larger", Mode::ScaleToFit, Larger, {0, 0}, {-64, 0}, QRect(64, 0, 180, 90)},
        CoverCase{"fit_smaller", Mode::ScaleToFit, Smaller, {-100, 5}, {-41, 0}, QRect(41, 0, 225, 90)},
        CoverCase{"fit_taller", Mode::ScaleToFit, Taller, {3, 3}, {-124, 0}, QRect(124, 0, 60, 90)},
        CoverCase{"fit_wider", Mode::ScaleToFit, Wider, {0, 0}, {0, -32}, QRect(0, 32, 308, 26)},
        // Scaled to fill, the frame moves along the side that overflows, and only there.
        CoverCase{"fill_larger", Mode::ScaleToFill, Larger, {-3, 65}, {0, 64}, QRect(0, 0, 308, 90)},
        CoverCase{"fill_smaller", Mode::ScaleToFill, Smaller, {9, -1}, {0, 0}, QRect(0, 0, 308, 90)},
        CoverCase{"fill_taller", Mode::ScaleToFill, Taller, {0, 372}, {0, 372}, QRect(0, 0, 308, 90)},
        CoverCase{"fill_wider", Mode::ScaleToFill, Wider, {773, 5}, {772, 0}, QRect(0, 0, 308, 90)},
        // Made smaller by averaging blocks of pixels first: the last block along each side
        // is only part of one, and counts as fully covered all the same.
        CoverCase{"fit_part_blocks", Mode::ScaleToFit, {801, 401}, {0, 0}, {-64, 0}, QRect(64, 0, 180, 90)},
        CoverCase{"fill_part_blocks", Mode::ScaleToFill, {925, 403}, {0, 50}, {0, 44}, QRect(0, 0, 308, 90)}),
    [](const testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Scaled pictures: solid blocks on the transparent colour, three across and two down,
// each a sixth of the picture wide and a quarter high. Every block's middle lands where
// the scale puts it, and every pixel is a block's colour or exactly the transparent
// colour: smoothing draws no fringe of the two mixed.

const QRgb BlockColours[2][3] = {{qRgb(200, 60, 30), qRgb(30, 150, 90), qRgb(70, 80, 221)},
                                 {qRgb(231, 201, 41), qRgb(151, 39, 163), qRgb(23, 17, 19)}};

QPointF BlockMiddle(QSize source, int column, int row)
{
    return QPointF(source.width() * (2 * column + 1) / 6.0, source.height() * (2 * row + 1) / 4.0);
}

QImage BlockPicture(QSize source)
{
    QImage picture(source, QImage::Format_RGB32);
    picture.fill(RgbFromColorRef(Transparent));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const QPointF middle = BlockMiddle(source, column, row);
            const QSizeF size(source.width() / 6.0, source.height() / 4.0);
            const QRect block = QRectF(middle - QPointF(size.width(), size.height()) / 2, size).toRect();
            for (int y = block.top(); y <= block.bottom(); ++y)
                for (int x = block.left(); x <= block.right(); ++x)
                    picture.setPixel(x, y, BlockColours[row][column]);
        }
    return picture;
}

struct ScaledCase
{
    const char* name;
    Mode mode;
    QSize source;
    QPoint offset;
    QSize placed;  // the picture's size scaled
};

class ScaledBlocks : public testing::TestWithParam<ScaledCase>
{
};

TEST_P(ScaledBlocks, LandWhereTheScalePutsThemWithNoFringe)
{
    const ScaledCase& row = GetParam();
    ASSERT_EQ(PlacedPictureSize(row.mode, row.source), row.placed);
    const QImage placed = PlacePicture(BlockPicture(row.source), {row.mode, row.offset}, Transparent);
    ASSERT_EQ(placed.size(), Frame);
    ASSERT_EQ(placed.format(), QImage::Format_RGB32);

    std::set<QRgb> allowed = {RgbFromColorRef(Transparent)};
    for (const auto& colours : BlockColours)
        allowed.insert(std::begin(colours), std::end(colours));
    int fringe = 0;
    for (int y = 0; y < Frame.height(); ++y)
        for (int x = 0; x < Frame.width(); ++x)
            if (!allowed.count(placed.pixel(x, y)) && fringe++ < 5)
                ADD_FAILURE() << "fringe colour " << std::hex << placed.pixel(x, y) << std::dec << " at ("
                              << x << ", " << y << ")";
    EXPECT_EQ(fringe, 0);

    int seen = 0;
    for (int blockRow = 0; blockRow < 2; ++blockRow)
        for (int column = 0; column < 3; ++column) {
            const QPointF middle = BlockMiddle(row.source, column, blockRow);
            const QPoint at = QPointF(middle.x() * row.placed.width() / row.source.width() - row.offset.x(),
                                      middle.y() * row.placed.height() / row.source.height() - row.offset.y())
                                  .toPoint();
            // Blocks the frame cuts off are looked at only well inside it.
            if (!QRect(QPoint(1, 1), Frame - QSize(2, 2)).contains(at))
                continue;
            ++seen;
            EXPECT_EQ(placed.pixel(at), BlockColours[blockRow][column])
                << "block " << column << ", " << blockRow << " at (" << at.x() << ", " << at.y() << ")";
            // Half a block away on either side it is the transparent colour again.
            const int halfWidth = row.placed.width() / 6, halfHeight = row.placed.height() / 4;
            for (const QPoint beside : {at - QPoint(halfWidth, 0), at + QPoint(halfWidth, 0),
                                        at - QPoint(0, halfHeight), at + QPoint(0, halfHeight)})
                if (placed.valid(beside)) {
                    EXPECT_EQ(placed.pixel(beside), RgbFromColorRef(Transparent))
                        << "beside block " << column << ", " << blockRow << " at (" << beside.x() << ", "
                        << beside.y() << ")";
                }
        }
    EXPECT_GT(seen, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Placement, ScaledBlocks,
    testing::Values(ScaledCase{"fit_larger", Mode::ScaleToFit, Larger, {-64, 0}, {180, 90}},
                    ScaledCase{"fit_smaller", Mode::ScaleToFit, Smaller, {-41, 0}, {225, 90}},
                    ScaledCase{"fit_taller", Mode::ScaleToFit, Taller, {-124, 0}, {60, 90}},
                    ScaledCase{"fit_wider", Mode::ScaleToFit, Wider, {0, -32}, {308, 26}},
                    ScaledCase{"fill_larger", Mode::ScaleToFill, Larger, {0, 32}, {308, 154}},
                    ScaledCase{"fill_larger_at_the_top", Mode::ScaleToFill, Larger, {0, 0}, {308, 154}},
                    ScaledCase{"fill_smaller", Mode::ScaleToFill, Smaller, {0, 16}, {308, 123}},
                    ScaledCase{"fill_taller_upper_blocks", Mode::ScaleToFill, Taller, {0, 70}, {308, 462}},
                    ScaledCase{"fill_taller_lower_blocks", Mode::ScaleToFill, Taller, {0, 300}, {308, 462}},
                    ScaledCase{"fill_wider", Mode::ScaleToFill, Wider, {386, 0}, {1080, 90}},
                    ScaledCase{"fill_wider_at_the_left", Mode::ScaleToFill, Wider, {0, 0}, {1080, 90}},
                    ScaledCase{"fill_wider_at_the_right", Mode::ScaleToFill, Wider, {772, 0}, {1080, 90}}),
    [](const testing::TestParamInfo<ScaledCase>& info) { return std::string(info.param.name); });

TEST(Scaled, TakesAnyFormatAndCountsNoAlpha)
{
    const QImage rgb32 = BlockPicture(Larger);
    QImage seeThrough = rgb32.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < seeThrough.width(); ++x)
        seeThrough.setPixel(x, 100, seeThrough.pixel(x, 100) & 0x00FFFFFFu);
    for (Mode mode : {Mode::ScaleToFit, Mode::ScaleToFill}) {
        const TPicturePlacement placement{mode, DefaultOffset(mode, Larger)};
        const QImage expected = PlacePicture(rgb32, placement, Transparent);
        EXPECT_EQ(FirstDifference(PlacePicture(seeThrough, placement, Transparent), expected), "")
            << ModeName(mode);
        EXPECT_EQ(
            FirstDifference(
                PlacePicture(rgb32.convertToFormat(QImage::Format_RGB888), placement, Transparent), expected),
            "")
            << ModeName(mode);
    }
}

// Scaled to fill, a picture one pixel wide grows to 308 × 6,160,000, some 15 GB at 16 bits
// a channel; only the part under the frame may be scaled.
TEST(ScaleToFill, ScalesOnlyWhatTheFrameShows)
{
    // The transparent colour above row 10,000, a colour below.
    const QRgb colour = qRgb(90, 80, 70);
    QImage thread(1, 20000, QImage::Format_RGB32);
    for (int y = 0; y < thread.height(); ++y)
        thread.setPixel(0, y, y < 10000 ? RgbFromColorRef(Transparent) : colour);
    // The frame from 45 rows above the boundary, which lies at 10,000 × 308.
    const QImage placed = PlacePicture(thread, {Mode::ScaleToFill, {0, 3080000 - 45}}, Transparent);
    // Qt's smooth scale steps through the source in fixed point, which at 308 times puts
    // the crossing a few rows (a hundredth of the thread's pixel) off; no row is a fringe.
    for (int y = 0; y < Frame.height(); ++y) {
        const QRgb row = placed.pixel(0, y);
        if (y < 40)
            EXPECT_EQ(row, RgbFromColorRef(Transparent)) << "row " << y;
        else if (y > 50)
            EXPECT_EQ(row, colour) << "row " << y;
        else
            EXPECT_TRUE(row == colour || row == RgbFromColorRef(Transparent)) << "row " << y;
        for (int x = 1; x < Frame.width(); ++x)
            ASSERT_EQ(placed.pixel(x, y), row) << "at (" << x << ", " << y << ")";
    }
    EXPECT_EQ(PlacePicture(thread, {Mode::ScaleToFill, {0, 6159910}}, Transparent).pixel(307, 89), colour);
}

}  // namespace
