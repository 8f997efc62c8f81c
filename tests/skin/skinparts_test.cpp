// The pieces the skin record is built from: the text codec, the picture, colour texts,
// result texts and the file stream.
#include "colorref.h"
#include "skinpicture.h"
#include "skinstream.h"
#include "twskin.h"
#include "twstructs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Checks small building blocks alone first, then together on a real disk. The codec, picture,
// colour and result tests work in memory; a refused read must return its failure value and leave
// the caller's variable as it was, so those variables start with a recognisable value. The
// FileStream tests share a fixture that gives each test its own temporary folder and removes it
// afterwards. They close a writer by ending its scope before the same path is opened again, so
// what is read back has really gone through the file.
TEST(TextCodec, WritesCountAndUnitsLowByteFirst)
{
    const twTextCodec codec;
    // The explicit length keeps the zero unit, where a plain literal would end after "A". The lone
    // surrogate 0xD800 is not valid UTF-16, so it also shows that units are copied without being
    // checked.
    const std::u16string text(u"A\0\xD800\x1234", 4);
    // Four bytes of count and two for each of the four units make 12. The 0xEE filling makes a
    // byte the codec leaves unwritten show up in the comparison below.
    std::vector<std::uint8_t> field(codec.GetTextSize(text), 0xEE);
    ASSERT_EQ(field.size(), 12u);
    EXPECT_EQ(codec.WriteText(text, field.data()), 12);
    EXPECT_EQ(field, (std::vector<std::uint8_t>{4, 0, 0, 0, 'A', 0, 0, 0, 0x00, 0xD8, 0x34, 0x12}));

    // The old contents must be replaced, not appended to.
    std::u16string read = u"previous";
    EXPECT_EQ(codec.ReadText(field.data(), 12, read), 12);
    EXPECT_EQ(read, text);
}

TEST(TextCodec, RefusesAFieldThatDoesNotFitAndKeepsTheText)
{
    const twTextCodec codec;
    // A count of 2 needs 4 + 2 * 2 = 8 bytes in all.
    const std::vector<std::uint8_t> field = {2, 0, 0, 0, 'a', 0, 'b', 0};
    // 0 and 3 end before the count is complete, 4 leaves no units, and 7 cuts the last unit in
    // half.
    for (std::int64_t available : {0, 3, 4, 7}) {
        std::u16string text = u"kept";
        EXPECT_EQ(codec.ReadText(field.data(), available, text), -1) << available;
        EXPECT_EQ(text, u"kept");
    }
    // The count is 0x7FFFFFFF, whose units would take 4294967294 bytes. Doubled in 32 bits that
    // wraps to -2, which would pass a plain "fits in what is left" test.
    const std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F};
    std::u16string text = u"kept";
    EXPECT_EQ(codec.ReadText(huge.data(), 4, text), -1);
    EXPECT_EQ(text, u"kept");
}

TEST(TextCodec, NegativeCountTakesOnlyTheCount)
{
    const twTextCodec codec;
    // The count reads as -2. Only its four bytes are consumed, so a caller would go on at the 'a';
    // the text becomes empty, unlike after a refused field.
    const std::vector<std::uint8_t> field = {0xFE, 0xFF, 0xFF, 0xFF, 'a', 0};
    std::u16string text = u"previous";
    EXPECT_EQ(codec.ReadText(field.data(), static_cast<std::int64_t>(field.size()), text), 4);
    EXPECT_TRUE(text.empty());
}

TEST(SkinPicture, ResizeKeepsPixelsInPlaceAndMakesNewOnesWhite)
{
    twSkinPicture picture;
    picture.SetSize(3, 2);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 3; ++x)
            picture.SetPixel(x, y, static_cast<COLORREF>(0x10 * y + x));

    // Narrower and taller at once, so that keeping pixels means more than keeping a flat array:
    // stored row by row, (0, 1) moves from index 3 to index 2.
    picture.SetSize(2, 3);
    EXPECT_EQ(picture.Pixel(0, 0), 0x00u);
    EXPECT_EQ(picture.Pixel(1, 0), 0x01u);
    EXPECT_EQ(picture.Pixel(0, 1), 0x10u);
    EXPECT_EQ(picture.Pixel(1, 1), 0x11u);
    EXPECT_EQ(picture.Pixel(0, 2), WhiteColor);
    // Column 2 existed before with the value 0x02; after the narrowing it is outside.
    EXPECT_EQ(picture.Pixel(2, 0), InvalidColor);

    // Widening moves the second row again, and here the new column must be filled beside old
    // pixels.
    picture.SetWidth(4);
    EXPECT_EQ(picture.Pixel(1, 1), 0x11u);
    EXPECT_EQ(picture.Pixel(3, 1), WhiteColor);
}

TEST(SkinPicture, OutsideReadsInvalidAndIgnoresWrites)
{
    twSkinPicture picture;
    picture.SetSize(2, 2);
    // One step beyond each side, then the extremes, where computing y * width + x before checking
    // the range would overflow.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT32_MIN, INT32_MAX}}) {
        picture.SetPixel(x, y, BlackColor);
        EXPECT_EQ(picture.Pixel(x, y), InvalidColor) << x << "," << y;
    }
    // A write that missed its range check could land in a neighbour: with two columns, (2, 0) has
    // the same flat index as (0, 1).
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(picture.Pixel(x, y), WhiteColor);
}

TEST(SkinPicture, KeepsTwentyFourBitsAndTreatsNegativeSizesAsZero)
{
    twSkinPicture picture;
    picture.SetSize(1, 1);
    // The top byte 0xAB is dropped on the way in, so a stored pixel cannot be mistaken for a
    // marker that uses that byte.
    picture.SetPixel(0, 0, 0xAB123456u);
    EXPECT_EQ(picture.Pixel(0, 0), 0x00123456u);

    // Each side is clamped by itself: the width becomes 0 and the height stays 4, which leaves no
    // pixel to read.
    picture.SetSize(-5, 4);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 4);
    EXPECT_EQ(picture.Pixel(0, 0), InvalidColor);
}

// For a load, which writes every pixel afterwards: only the size counts.
TEST(SkinPicture, ResizeForOverwriteTakesTheNewSize)
{
    // One picture goes through all the sizes, so each step starts from the buffer the step before
    // left, larger or smaller.
    twSkinPicture picture;
    for (auto [width, height] : {std::pair{2, 3}, {3, 2}, {1, 1}, {4, 4}, {-1, 5}, {5, -1}, {0, 0}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        picture.ResizeForOverwrite(width, height);
        ASSERT_EQ(picture.Width(), std::max(width, 0));
        ASSERT_EQ(picture.Height(), std::max(height, 0));
        // Every pixel is written through Row before it is read, since the contents after
        // ResizeForOverwrite are not something to rely on. The values are distinct, so rows that
        // overlap would show.
        for (std::int32_t y = 0; y < picture.Height(); ++y)
            for (std::int32_t x = 0; x < picture.Width(); ++x)
                picture.Row(y)[x] = static_cast<COLORREF>(0x100 * y + x);
        for (std::int32_t y = 0; y < picture.Height(); ++y)
            for (std::int32_t x = 0; x < picture.Width(); ++x)
                ASSERT_EQ(picture.Pixel(x, y), static_cast<COLORREF>(0x100 * y + x));
        // The first column past the right edge. With a width of 0 this is (0, 0) itself.
        ASSERT_EQ(picture.Pixel(picture.Width(), 0), InvalidColor);
    }
}

struct ColorText
{
    // GoogleTest finds this by name lookup and prints the text for a failing parameter; without it
    // the struct would be shown as raw bytes.
    friend void PrintTo(const ColorText& c, std::ostream* out) { *out << c.text; }
    COLORREF color;
    const char* text;
};

class ColorRefText : public testing::TestWithParam<ColorText>
{
};

TEST_P(ColorRefText, ConvertsBothWays)
{
    EXPECT_EQ(ColorRefToText(GetParam().color), GetParam().text);
    // Starts with a top byte of 0xDE, so a conversion that only filled the low 24 bits would fail
    // the comparison.
    COLORREF read = 0xDEADBEEF;
    ASSERT_TRUE(ColorRefFromText(GetParam().text, read));
    // The text carries 24 bits, so 0xFF123456 goes out as "123456" and comes back as 0x00123456.
    EXPECT_EQ(read, GetParam().color & 0x00FFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Colors, ColorRefText,
                         testing::Values(ColorText{0x00000000, "000000"}, ColorText{0x00FFFFFF, "FFFFFF"},
                                         ColorText{0x000000FF, "0000FF"},  // red is the last pair
                                         ColorText{0x00ABCDEF, "ABCDEF"},
                                         ColorText{0xFF123456, "123456"}));  // the top byte is not shown

TEST(ColorRefFromText, ReadsLowerCase)
{
    COLORREF read = 0;
    ASSERT_TRUE(ColorRefFromText("abcdef", read));
    EXPECT_EQ(read, 0x00ABCDEFu);
}

TEST(ColorRefFromText, RefusesAnythingButSixHexDigits)
{
    // Several of these have the right length and would pass a lenient number parser: "0x1234",
    // "+12345", " 12345" and "-00001" are all six characters long. Both the length and every
    // single character have to be checked.
    for (const char* text :
         {"", "12345", "1234567", "0x1234", "+12345", " 12345", "12345 ", "12345G", "-00001"}) {
        COLORREF read = 0x00ABCDEF;
        EXPECT_FALSE(ColorRefFromText(text, read)) << '"' << text << '"';
        EXPECT_EQ(read, 0x00ABCDEFu) << '"' << text << '"';
    }
}

TEST(SkinResultText, EveryCodeHasItsOwnText)
{
    std::set<std::string> texts;
    for (std::int32_t code : {0, -1, -2, -3, -4, -5, 1})
        texts.insert(SkinResultText(code));
    // Seven codes went in, so six texts mean that exactly two codes share one.
    EXPECT_EQ(texts.size(), 6u);  // every unknown code shares one text
    EXPECT_EQ(texts.count(""), 0u);
}

class FileStream : public testing::Test
{
protected:
    // The test's name keeps tests apart when they run at the same time in separate processes. The
    // fixture is constructed while its test is current, so current_test_info() is not null here.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("peltwright-skin-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

// A file that cannot be opened, read or written fails the stream, never throws: the skin
// record gives the result code and problem of a failed stream, and the stream the reason.
TEST_F(FileStream, MissingFileFailsTheStream)
{
    twFileStream missing((folder / "missing.tws").string(), twFileStream::Mode::Read);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.Failed());
    EXPECT_EQ(missing.SystemError(), ENOENT);
    twJDSkin skin;
    skin.SkinName = u"kept";
    EXPECT_EQ(skin.LoadFromStream(missing), SkinException);
    EXPECT_EQ(skin.LastLoadProblem(), twLoadProblem::Exception);
    EXPECT_EQ(skin.SkinName, u"kept");

    twFileStream nowhere((folder / "no" / "folder.tws").string(), twFileStream::Mode::Create);
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_EQ(nowhere.SystemError(), ENOENT);
    EXPECT_EQ(skin.SaveToStream(nowhere), SkinException);
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

// Opened, then failing: a read that the system refuses is not the end of a short file, and
// a write the disk has no room for is not a stream that took part of the file.
TEST_F(FileStream, ReadAndWriteFailuresAreNotShortTransfers)
{
    twFileStream inFolder(folder.string(), twFileStream::Mode::Read);
    twJDSkin skin;
    EXPECT_EQ(skin.LoadFromStream(inFolder), SkinException);
    EXPECT_EQ(skin.LastLoadProblem(), twLoadProblem::Exception);
    EXPECT_TRUE(inFolder.Failed());
    EXPECT_NE(inFolder.SystemError(), 0);

    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    twFileStream full("/dev/full", twFileStream::Mode::Create);
    ASSERT_TRUE(full.IsOpen());
    EXPECT_FALSE(full.Failed());
    skin.Width = skin.Height = 1;
    skin.Picture->SetSize(1, 1);
    EXPECT_EQ(skin.SaveToStream(full), SkinException);
    EXPECT_EQ(full.SystemError(), ENOSPC);
    EXPECT_EQ(full.Write("x", 1), 0u);
}

TEST_F(FileStream, CreatesTruncatesAndReadsBack)
{
    const std::string path = (folder / "skin.tws").string();
    {
        twFileStream out(path, twFileStream::Mode::Create);
        EXPECT_EQ(out.Write("longer content", 14), 14u);
    }
    {
        // The shorter second write shows the truncation: without it the file would still be 14
        // bytes long, and the read below would return "abcger c", 8 bytes instead of 3.
        twFileStream out(path, twFileStream::Mode::Create);
        EXPECT_EQ(out.Write("abc", 3), 3u);
    }
    twFileStream in(path, twFileStream::Mode::Read);
    char buffer[8] = {};
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(FileStream, CarriesASkinThroughTheDisk)
{
    const std::string path = (folder / "skin.tws").string();
    twJDSkin skin;
    skin.Width = 2;
    skin.Height = 1;
    skin.Picture->SetSize(2, 1);
    skin.SkinName = u"Disk";
    {
        twFileStream out(path, twFileStream::Mode::Create);
        ASSERT_EQ(skin.SaveToStream(out), SkinOk);
    }
    // 84 bytes in all. The (4 + 8) is the name: a count and the four two-byte units of "Disk". A
    // change to the record's layout has to change this sum too.
    EXPECT_EQ(std::filesystem::file_size(path), 4u + 36 + (4 + 8) + 5 * 4 + 2 * 4 + 4);
    twJDSkin read;
    twFileStream in(path, twFileStream::Mode::Read);
    EXPECT_EQ(read.LoadFromStream(in), SkinOk);
    EXPECT_EQ(read.SkinName, u"Disk");
    EXPECT_EQ(*read.Picture, *skin.Picture);
}

// Names outside ASCII reach the disk as they are, on Windows too (where the stream must not
// go through the ANSI code page), and the bytes go through untouched: no line ends or
// end-of-file marks translated.
TEST_F(FileStream, NamesOutsideAsciiAndBinaryBytes)
{
    const std::string names[] = {u8"Größe.tws", u8"スキン.tws", u8"Скин.tws", u8"Ärger mit スキン und Скин.tws"};
    // The length is given because of the zero byte in the middle. 0x1A is the byte that text mode
    // on Windows takes for the end of the file.
    const std::string bytes("\r\n\n\x1A\r\0\xFF", 7);
    for (const std::string& name : names) {
        // u8path reads the bytes as UTF-8. A path built straight from the string would use the
        // ANSI code page on Windows.
        const std::filesystem::path inFolder = folder / std::filesystem::u8path(u8"Ordner für Скины");
        std::filesystem::create_directories(inFolder);
        const std::string path = (inFolder / std::filesystem::u8path(name)).u8string();
        {
            twFileStream out(path, twFileStream::Mode::Create);
            EXPECT_EQ(out.Write(bytes.data(), bytes.size()), bytes.size()) << path;
        }
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(inFolder))
            entries.push_back(entry.path().filename().u8string());
        // Opening the file again by the same path would succeed even if both opens garbled the
        // name alike, so the name is checked in the folder's listing.
        EXPECT_EQ(entries, std::vector<std::string>{name});
        {
            twFileStream in(path, twFileStream::Mode::Read);
            char buffer[16] = {};
            EXPECT_EQ(std::string(buffer, in.Read(buffer, sizeof buffer)), bytes) << path;
        }
        // The next name expects to find itself alone in the folder.
        std::filesystem::remove_all(inFolder);
    }
}

// A path longer than the old Windows limit of 260 characters, in folders of 60.
TEST_F(FileStream, LongPath)
{
    std::filesystem::path inFolder = folder;
    for (int depth = 0; depth < 5; ++depth)
        inFolder /= std::filesystem::u8path(std::string(55, static_cast<char>('a' + depth)) + u8"_ü");
    const std::string path = (inFolder / std::filesystem::u8path(u8"スキン.tws")).u8string();
    // The size counts UTF-8 bytes. Each folder name takes 58 of them, so five names with their
    // separators and the file name already come to 309 without the base folder.
    ASSERT_GT(path.size(), 300u);
    std::filesystem::path making = inFolder;
#ifdef _WIN32
    // The prefix lifts the length limit, but Windows then takes the path literally, so it must be
    // absolute and use backslashes. Only the folders are made this way; the streams get the plain
    // path and have to cope with its length themselves.
    making = L"\\\\?\\" + std::filesystem::absolute(inFolder).make_preferred().native();
#endif
    std::filesystem::create_directories(making);
    {
        twFileStream out(path, twFileStream::Mode::Create);
        EXPECT_EQ(out.Write("abc", 3), 3u);
    }
    {
        twFileStream in(path, twFileStream::Mode::Read);
        char buffer[8] = {};
        EXPECT_EQ(in.Read(buffer, sizeof buffer), 3u);
        EXPECT_EQ(std::string(buffer, 3), "abc");
    }
    // One by one, deepest first: the C++ library walks no folders that long on Windows.
    std::filesystem::remove(making / std::filesystem::u8path(u8"スキン.tws"));
    // Stops at the fixture's own folder, which TearDown removes.
    for (; making.filename() != folder.filename(); making = making.parent_path())
        std::filesystem::remove(making);
}
