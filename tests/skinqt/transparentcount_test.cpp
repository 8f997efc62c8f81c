// How much of the saved 308 × 90 the transparent colour covers: counted over exactly the
// pixels a save stores, white beyond a smaller picture's edge, nothing beyond 308 × 90.
#include "savedskin.h"
#include "skinimage.h"
#include "twskin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

const COLORREF Ground = 0x00563412;    // what most fixtures are filled with
const COLORREF Marked = 0x000080FF;    // the colour counted
const COLORREF Black = 0x00000000;

QImage Filled(int width, int height, COLORREF color, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(RgbFromColorRef(color));
    return image.convertToFormat(format);
}

// `count` pixels of `color` from the top-left along the rows.
QImage WithFirst(QImage image, int count, COLORREF color)
{
    for (int i = 0; i < count; ++i)
        image.setPixel(i % image.width(), i / image.width(), RgbFromColorRef(color));
    return image;
}

// A picture larger than 308 × 90 with the colour just beyond its used part (the column
// right of it, the row below it, the corner) and once just inside, at (307, 89).
QImage LargerWithMarksAtTheEdge(QImage::Format format)
{
    QImage image = Filled(400, 200, Ground);
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(SavedPictureWidth, y, RgbFromColorRef(Marked));
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, SavedPictureHeight, RgbFromColorRef(Marked));
    image.setPixel(SavedPictureWidth - 1, SavedPictureHeight - 1, RgbFromColorRef(Marked));
    return image.convertToFormat(format);
}

struct CountCase
{
    std::string name;
    QImage picture;
    COLORREF color;
    int expected;
};

std::ostream& operator<<(std::ostream& out, const CountCase& row)
{
    return out << row.name;
}

class TransparentPixelCountTable : public testing::TestWithParam<CountCase>
{
};

TEST_P(TransparentPixelCountTable, CountsWhatASaveStores)
{
    const CountCase& row = GetParam();
    EXPECT_EQ(TransparentPixelCount(row.picture, row.color), row.expected);
}

QImage SeeThroughPixel()
{
    QImage image = Filled(308, 90, Ground, QImage::Format_ARGB32);
    image.setPixel(5, 5, qRgba(0xFF, 0x80, 0x00, 0));  // Marked, with an alpha of 0
    return image;
}

const CountCase CountCases[] = {
    {"none", Filled(308, 90, Ground), Marked, 0},
    {"some", WithFirst(Filled(308, 90, Ground), 2431, Marked), Marked, 2431},
    {"one", WithFirst(Filled(308, 90, Ground), 1, Marked), Marked, 1},
    {"all", Filled(308, 90, Marked), Marked, SavedPicturePixels},
    {"top byte of the colour aside", Filled(308, 90, Marked), Marked | 0xAB000000, SavedPicturePixels},
    {"alpha of the picture aside", SeeThroughPixel(), Marked, 1},
    {"smaller picture, white: the white beyond its edge counts", Filled(100, 50, Black), WhiteColor,
     SavedPicturePixels - 100 * 50},
    {"smaller picture, white inside and beyond its edge",
     WithFirst(Filled(100, 50, Black), 10, WhiteColor), WhiteColor, SavedPicturePixels - 100 * 50 + 10},
    {"smaller picture, another colour: the white beyond its edge does not count", Filled(100, 50, Black),
     Black, 100 * 50},
    {"wider but shorter picture, white", Filled(400, 50, Black), WhiteColor, 308 * 40},
    {"narrower but taller picture, white", Filled(50, 200, Black), WhiteColor, 258 * 90},
    {"no picture, white: all of it", QImage(), WhiteColor, SavedPicturePixels},
    {"no picture, black: none", QImage(), Black, 0},
    {"larger picture: only the top-left 308 x 90 counts", LargerWithMarksAtTheEdge(QImage::Format_RGB32),
     Marked, 1},
    {"larger 24-bit picture: only the top-left 308 x 90 counts",
     LargerWithMarksAtTheEdge(QImage::Format_RGB888), Marked, 1},
    {"larger picture, white: no padding", Filled(400, 200, Ground), WhiteColor, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, TransparentPixelCountTable, testing::ValuesIn(CountCases),
                         [](const testing::TestParamInfo<CountCase>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Every format a picture file may give is counted as the save converts it: the count is
// that of the skin a save makes.
TEST(TransparentPixelCount, AgreesWithTheSavedPictureInEveryFormat)
{
    QImage pattern(330, 100, QImage::Format_ARGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            // Few colours, so that each is met many times; some half see-through.
            pattern.setPixel(x, y, qRgba((x / 7 % 3) * 0x7F, (y / 5 % 2) * 0xFF, 0x40, (x + y) % 4 ? 0xFF : 0x80));
    const QImage::Format formats[] = {QImage::Format_RGB32,   QImage::Format_ARGB32,
                                      QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGB888,  QImage::Format_RGB16,
                                      QImage::Format_Indexed8, QImage::Format_Grayscale8,
                                      QImage::Format_RGBA8888, QImage::Format_Mono};
    for (QImage::Format format : formats) {
        for (const QImage& picture : {pattern.convertToFormat(format), pattern.copy(0, 0, 120, 40).convertToFormat(format)}) {
            twJDSkin skin;
            PutSavedPicture(skin, picture);
            // Each colour the saved picture holds, and one it does not.
            std::vector<COLORREF> colors = {0x00123456};
            for (int y = 0; y < SavedPictureHeight; ++y)
                for (int x = 0; x < SavedPictureWidth; ++x)
                    if (std::find(colors.begin(), colors.end(), skin.Picture->Row(y)[x]) == colors.end())
                        colors.push_back(skin.Picture->Row(y)[x]);
            for (COLORREF color : colors) {
                int saved = 0;
                for (int y = 0; y < SavedPictureHeight; ++y)
                    saved += int(std::count(skin.Picture->Row(y), skin.Picture->Row(y) + SavedPictureWidth, color));
                EXPECT_EQ(TransparentPixelCount(picture, color), saved)
                    << "format " << format << ", " << picture.width() << " x " << picture.height() << ", colour "
                    << ColorRefToText(color);
            }
        }
    }
}

}  // namespace
