// Writing and reading skin files: the exact bytes, every result code and what the
// record holds after it.
#include "allocationfault.h"
#include "littleendian.h"
#include "skinfilemodel.h"
#include "teststreams.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A skin as the editor saves it: "[no name]", five empty texts, 308 × 90.
SkinFileModel EditorSkin()
{
    SkinFileModel m;
    // WithPicture returns the model itself, so the name is set on m and not on a copy. The nine
    // code units of the name make the unit count odd, which puts the pixel block two bytes past a
    // word.
    m.WithPicture(308, 90).texts[0].units = u"[no name]";
    return m;
}

// Odd in every way the layout cares about: 31 code units in all, so the last two
// bytes of the pixel block are outside the checksum.
SkinFileModel SampleSkin()
{
    SkinFileModel m;
    m.programId = 2;
    m.param3 = 7;
    m.param4 = -8;
    m.transparentColor = 0x00123456;
    m.WithPicture(3, 2).WithTexts({u"Name", u"1.0", u"Author", u"a@b.example", u"", u"Comment"});
    return m;
}

// Copies the plain field values of a model into a record. It takes only the units of each text and
// ignores a forced count, length, checksum or trailing bytes, so those have no effect here. It
// also leaves skin.Checksum as it was; callers that care set it or let a save set it.
void SetRecordFrom(twJDSkin& skin, const SkinFileModel& m)
{
    std::copy(m.signature.begin(), m.signature.end(), skin.Signature);
    skin.ProgramId = m.programId;
    skin.Param1 = m.param1;
    skin.Param2 = m.param2;
    skin.Width = m.width;
    skin.Height = m.height;
    skin.Param3 = m.param3;
    skin.Param4 = m.param4;
    skin.TransparentColor = m.transparentColor;
    // The order of these pointers must match the order of the model's texts, which is the order in
    // the file. Two swapped entries would still compile and would only show as wrong bytes.
    std::u16string* texts[] = {&skin.SkinName,    &skin.SkinVersion, &skin.AuthorName,
                               &skin.AuthorEmail, &skin.ICQNumber,   &skin.Comments};
    for (int i = 0; i < 6; ++i)
        *texts[i] = m.texts[i].units;
    // The picture needs its size before pixels are set. Pixels are stored row by row: in a 3 × 2
    // picture, x = 2 and y = 1 is index 1 × 3 + 2 = 5. A zero width or height leaves nothing to
    // copy. Width and Height are set apart from the picture, and the writer refuses a record where
    // they disagree.
    skin.Picture->SetSize(m.width, m.height);
    for (std::int32_t y = 0; y < m.height; ++y)
        for (std::int32_t x = 0; x < m.width; ++x)
            skin.Picture->SetPixel(x, y, m.pixels[static_cast<std::size_t>(y) * m.width + x]);
}

// A record holding something different from every file the tests read.
SkinSnapshot Previous()
{
    twJDSkin skin;
    SkinFileModel m;
    m.signature = {'O', 'L', 'D', '!'};
    m.programId = 9;
    m.param1 = m.param2 = 99;
    m.param3 = m.param4 = 999;
    m.transparentColor = 0x00ABCDEF;
    m.WithPicture(1, 1).WithTexts({u"old", u"old", u"old", u"old", u"old", u"old"});
    SetRecordFrom(skin, m);
    // Set by hand after SetRecordFrom, which does not touch it. Without a value of its own here, a
    // load that wrongly changed or kept the checksum could go unnoticed.
    skin.Checksum = 0x5555;
    return SkinSnapshot::Of(skin);
}

// Lowest byte first whatever the machine's own byte order, as the file stores its numbers: 0x40
// gives 40 00 00 00.
std::vector<std::uint8_t> AsBytes(std::uint32_t word)
{
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

std::vector<std::uint8_t> BytesOf(const std::string& text)
{
    // The iterators pick the range constructor, so the length comes from the string and embedded
    // zero bytes are kept.
    return {text.begin(), text.end()};
}

// Bytes that follow no format, the same every run.
std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2 to the 32nd, which the generator relies on. The top
        // byte is taken because the low bits of such a generator repeat after very short periods.
        seed = seed * 1664525u + 1013904223u;
        bytes.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    return bytes;
}

// A different top byte on every stored pixel, none of them zero.
void SetTopBytes(SkinFileModel& m)
{
    // Pixel i gets the top byte 0x80 + i, so this holds for at most 128 pixels: at i = 128 the sum
    // is 0x100 and its set bit is shifted out. The largest picture used here has 100 pixels,
    // ending at 0xE3. The value is merged with OR, so the top bytes have to be zero beforehand to
    // come out as described.
    for (std::size_t i = 0; i < m.pixels.size(); ++i)
        m.pixels[i] |= static_cast<std::uint32_t>(0x80 + i) << 24;
}

}  // namespace

TEST(SkinFile, ConstructedRecordWritesTheSmallestFile)
{
    twJDSkin skin;
    std::int32_t result = 1;
    const std::vector<std::uint8_t> bytes = SaveToBytes(skin, &result);
    ASSERT_EQ(result, SkinOk);
    // The smallest content is 36 bytes of fixed fields, six counts of 4 bytes and a checksum of 4,
    // which is 64 or 0x40. The vector is grown to 64 bytes including the length, so 60 zero bytes
    // of content follow it, and the checksum makes 68 in all.
    std::vector<std::uint8_t> expected = {0x40, 0, 0, 0};
    expected.resize(64, 0);
    expected.insert(expected.end(), {0x4E, 0x3D, 0x2B, 0x1A});
    EXPECT_EQ(bytes, expected);
    // Saving stores the checksum in the record, so this has to follow the save. All covered words
    // are zero here, which leaves the seed unchanged. The comparison of the two snapshots below
    // relies on that stored value too.
    EXPECT_EQ(static_cast<std::uint32_t>(skin.Checksum), ChecksumSeed);

    twJDSkin read;
    EXPECT_EQ(LoadFromBytes(read, bytes), SkinOk);
    EXPECT_EQ(read.Picture->Width(), 0);
    EXPECT_EQ(read.Picture->Height(), 0);
    EXPECT_EQ(SkinSnapshot::Of(read), SkinSnapshot::Of(skin));
}

TEST(SkinFile, EditorSkinLeavesItsLastTwoPixelBytesOutsideTheChecksum)
{
    twJDSkin skin;
    SetRecordFrom(skin, EditorSkin());
    std::vector<std::uint8_t> bytes = SaveToBytes(skin);
    // 4 for the length, 36 fixed, 24 for the counts, 18 for the name, 4 × 308 × 90 = 110880 for
    // the pixels and 4 for the checksum add up to 110966.
    ASSERT_EQ(bytes.size(), 110966u);
    EXPECT_EQ(bytes, EditorSkin().Bytes());

    // An offset into the file, length included. The covered part is whole words of the content
    // without its last 4 bytes: 110958 rounds down to 110956, so the two bytes just before the
    // checksum are left out.
    const std::size_t checksumAt = bytes.size() - 4;
    std::vector<std::uint8_t> changed = bytes;
    changed[checksumAt - 2] ^= 0x5A;  // blue of the bottom-right pixel
    twJDSkin read;
    EXPECT_EQ(LoadFromBytes(read, changed), SkinOk);
    EXPECT_EQ(read.Picture->Pixel(307, 89), skin.Picture->Pixel(307, 89) ^ 0x5A0000u);
    changed[checksumAt - 1] = 0x80;  // its top byte
    EXPECT_EQ(LoadFromBytes(read, changed), SkinOk);

    // Starts again from the intact bytes, so that the covered green byte is the one difference and
    // the refusal can be put down to it.
    changed = bytes;
    changed[checksumAt - 3] ^= 0x01;  // green of the same pixel, covered
    EXPECT_EQ(LoadFromBytes(read, changed), SkinCorrupt);
}

// The writer against the encoder of these tests, and the reader back.
struct WriteCase
{
    // GoogleTest finds this through the type of its argument and prints the name in messages;
    // otherwise it would dump the raw bytes of the struct.
    friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
    // Also the suffix of the test's name, so it must be unique within the suite and made of
    // letters, digits and underscores, or GoogleTest rejects it at start.
    const char* name;
    // A function and not a finished model, so the model is built when the test runs and not while
    // the tests are being registered.
    std::function<SkinFileModel()> model;
};

class SkinWrite : public testing::TestWithParam<WriteCase>
{
};

// Three views have to agree: the bytes of the writer, the bytes of the model's own encoder, and
// the record read back. A mistake made alike in writer and reader would survive a round trip, but
// not the comparison with the model.
TEST_P(SkinWrite, WritesTheFormatAndReadsItBack)
{
    const SkinFileModel m = GetParam().model();
    twJDSkin skin;
    SetRecordFrom(skin, m);
    // Taken before the save, because saving changes the record's Checksum. The expected snapshot
    // below then differs from this one in the checksum alone, which also shows that saving alters
    // nothing else.
    const SkinSnapshot written = SkinSnapshot::Of(skin);
    std::int32_t result = 1;
    const std::vector<std::uint8_t> bytes = SaveToBytes(skin, &result);
    ASSERT_EQ(result, SkinOk);
    EXPECT_EQ(bytes, m.Bytes());
    EXPECT_EQ(static_cast<std::uint32_t>(skin.Checksum), m.StoredChecksum());

    twJDSkin read;
    ASSERT_EQ(LoadFromBytes(read, bytes), SkinOk);
    SkinSnapshot expected = written;
    expected.checksum = skin.Checksum;
    EXPECT_EQ(SkinSnapshot::Of(read), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SkinWrite,
    testing::Values(WriteCase{"odd_text_units_shift_later_fields", SampleSkin},
                    WriteCase{"zero_units_and_unpaired_surrogates",
                              [] {
                                  SkinFileModel m;
                                  // The explicit length 3 keeps the zero unit; a constructor
                                  // without it would stop after the a. Unpaired surrogates need
                                  // hex escapes, as universal character names may not denote them.
                                  // The texts have 11 units in all, so the pixels also start two
                                  // bytes past a word.
                                  m.WithPicture(2, 2).WithTexts({std::u16string(u"a\0b", 3), u"\xD800",
                                                                 u"\xDC00x", std::u16string(2, u'\0'),
                                                                 u"\xFFFF", u"\xDBFF\xDFFF"});
                                  return m;
                              }},
                    WriteCase{"zero_width", [] { return SkinFileModel().WithPicture(0, 5); }},
                    WriteCase{"zero_height", [] { return SkinFileModel().WithPicture(5, 0); }},
                    WriteCase{"any_signature_and_header_words",
                              [] {
                                  SkinFileModel m;
                                  // None of these values may be checked or normalised on the way:
                                  // the signature holds a zero and a byte above 0x7F, and the
                                  // header words include both ends of the signed 32-bit range.
                                  m.signature = {'\0', '\xFF', 'a', 'Z'};
                                  m.programId = -5;
                                  m.param1 = INT32_MIN;
                                  m.param2 = INT32_MAX;
                                  m.param3 = -1;
                                  m.transparentColor = 0x00FFFFFF;
                                  // The lambda's deduced return type drops the reference that
                                  // WithPicture gives, so the local model is returned as a copy.
                                  // Declaring a reference return here would leave it dangling.
                                  return m.WithPicture(1, 3);
                              }}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Every result of a read, and which fields it leaves changed.
struct ReadCase
{
    friend void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    // Applied to a fresh SampleSkin for each case, so a case states only what differs from a valid
    // file of 150 content bytes.
    std::function<void(SkinFileModel&)> change;
    std::int32_t result;
    // Piece numbers its texts from 1 while the model's array starts at 0: with a bad count in
    // texts[2], the last piece taken is Text2, which is texts[1].
    Piece taken;  // the last piece that holds the file's values afterwards
    // Tells apart failures that share a result: SkinCorrupt comes with ChecksumMismatch,
    // DoesNotFit or NotASkin.
    twLoadProblem problem;
};

class SkinRead : public testing::TestWithParam<ReadCase>
{
};

// Loads the changed file into a record full of other values, then checks the result code, the
// reason, the fields and the computed checksum together. Reading stops at the first piece that
// does not fit, and the pieces before it stay taken, so a failed load can leave a mixed record.
TEST_P(SkinRead, GivesItsResultAndKeepsWhatItTook)
{
    SkinFileModel m = SampleSkin();
    GetParam().change(m);
    twJDSkin skin;
    // A reason left from an earlier load must not show through.
    ASSERT_EQ(LoadFromBytes(skin, {}), SkinBadLength);
    // Checks the starting point itself: if the empty load left no reason behind, the later check
    // of LastLoadProblem could not show that an old one was replaced.
    ASSERT_EQ(skin.LastLoadProblem(), twLoadProblem::NoLength);
    const SkinSnapshot before = Previous();
    before.AssignTo(skin);

    const std::vector<std::uint8_t> bytes = m.Bytes();
    EXPECT_EQ(LoadFromBytes(skin, bytes), GetParam().result);
    EXPECT_EQ(skin.LastLoadProblem(), GetParam().problem);
    EXPECT_EQ(SkinSnapshot::Of(skin), ExpectedAfterRead(before, m, GetParam().taken));
    // The checksum of the content as read, once the content fits, so that a mismatch can
    // be shown without reading the file again.
    const bool fits = GetParam().result == SkinOk || GetParam().problem == twLoadProblem::ChecksumMismatch;
    // The content starts after the 4 bytes of the length and runs for as many bytes as that length
    // says, trailing bytes included. Where the content did not fit, the computed checksum has to
    // be 0.
    const std::int32_t size = fits ? ReadLE32Signed(bytes.data()) : 0;
    EXPECT_EQ(skin.LastComputedChecksum(), fits ? twJDSkin::ComputeChecksum(bytes.data() + 4, size) : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Results, SkinRead,
    testing::Values(ReadCase{"valid", [](SkinFileModel&) {}, SkinOk, Piece::Everything, twLoadProblem::None},
                    ReadCase{"checksum_mismatch",
                             [](SkinFileModel& m) { m.checksum = m.StoredChecksum() ^ 0x100; }, SkinCorrupt,
                             Piece::Everything, twLoadProblem::ChecksumMismatch},
                    ReadCase{"length_negative", [](SkinFileModel& m) { m.length = -1; }, SkinBadLength,
                             Piece::None, twLoadProblem::LengthOutOfRange},
                    ReadCase{"length_past_the_bytes_that_follow",
                             [](SkinFileModel& m) { m.contentBytes = m.Content().size() - 1; },
                             SkinShortTransfer, Piece::None, twLoadProblem::ShortContent},
                    ReadCase{"content_shorter_than_fixed_part",
                             [](SkinFileModel& m) {
                                 // One byte less than the 36 of the fixed part. Length and
                                 // available bytes are cut alike, so the read itself succeeds and
                                 // the refusal comes from the layout; with the length alone left
                                 // at 150 the result would be SkinShortTransfer.
                                 m.length = 35;
                                 m.contentBytes = 35;
                             },
                             SkinCorrupt, Piece::None, twLoadProblem::DoesNotFit},
                    ReadCase{"first_count_0x7FFFFFFF", [](SkinFileModel& m) { m.texts[0].count = INT32_MAX; },
                             SkinCorrupt, Piece::FixedPart, twLoadProblem::DoesNotFit},
                    ReadCase{"third_count_past_end", [](SkinFileModel& m) { m.texts[2].count = 1000; },
                             SkinCorrupt, Piece::Text2, twLoadProblem::DoesNotFit},
                    ReadCase{"last_count_cut_by_length",
                             [](SkinFileModel& m) {
                                 // The content ends two bytes into the last text's count.
                                 const std::size_t cut = 36 + 4 * 5 + 2 * (4 + 3 + 6 + 11 + 0) + 2;
                                 // The fixed part, five counts and 24 units before the last text
                                 // take 36 + 20 + 48 = 104 bytes, so the cut at 106 leaves two of
                                 // the four bytes of the last count. Five texts are taken by then.
                                 m.length = static_cast<std::int32_t>(cut);
                                 m.contentBytes = cut;
                             },
                             SkinCorrupt, Piece::Text5, twLoadProblem::DoesNotFit},
                    ReadCase{"negative_width", [](SkinFileModel& m) { m.width = -3; }, SkinCorrupt,
                             Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"negative_height", [](SkinFileModel& m) { m.height = -2; }, SkinCorrupt,
                             Piece::Text6, twLoadProblem::DoesNotFit},
                    // An empty area does not make a negative side valid.
                    ReadCase{"width_0_height_minus_1",
                             [](SkinFileModel& m) {
                                 // With no pixels left in the content, the block has the zero
                                 // bytes that 0 × -1 asks for. The sign of the height is the one
                                 // thing left to refuse.
                                 m.width = 0;
                                 m.height = -1;
                                 m.pixels.clear();
                             },
                             SkinCorrupt, Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"width_minus_1_height_0",
                             [](SkinFileModel& m) {
                                 // The mirror of the case before, so that the check of the width
                                 // cannot hide behind that of the height.
                                 m.width = -1;
                                 m.height = 0;
                                 m.pixels.clear();
                             },
                             SkinCorrupt, Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"pixel_block_past_end", [](SkinFileModel& m) { m.width = 5; }, SkinCorrupt,
                             Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"checksum_missing",
                             [](SkinFileModel& m) {
                                 // 146 bytes: the pixel block, from 122 to 146, fits exactly and
                                 // the four bytes of the checksum do not. The picture is not taken
                                 // even so, which means the room for both is checked before either
                                 // is used.
                                 m.length = static_cast<std::int32_t>(m.Content().size() - 4);
                                 m.contentBytes = m.Content().size() - 4;
                             },
                             SkinCorrupt, Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"width_65536_height_65536",
                             [](SkinFileModel& m) {
                                 // The product is 2 to the 32nd, which is 0 in 32 bits. A size
                                 // worked out in that width would look like an empty picture and
                                 // pass.
                                 m.width = 65536;
                                 m.height = 65536;
                             },
                             SkinCorrupt, Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"width_0x40000001_height_1",
                             [](SkinFileModel& m) {
                                 // Four bytes for each of 0x40000001 pixels is 0x100000004, which
                                 // is 4 in 32 bits: a block that would seem to fit easily.
                                 m.width = 0x40000001;
                                 m.height = 1;
                             },
                             SkinCorrupt, Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"width_and_height_0x7FFFFFFF",
                             [](SkinFileModel& m) {
                                 // Times four bytes this is 2 to the 64th less 2 to the 34th plus
                                 // 4, too large for a signed 64-bit number as well. Widening the
                                 // multiplication is not enough; the sides have to be limited
                                 // before or during it.
                                 m.width = INT32_MAX;
                                 m.height = INT32_MAX;
                             },
                             SkinCorrupt, Piece::Text6, twLoadProblem::DoesNotFit},
                    ReadCase{"negative_counts_read_as_empty",
                             [](SkinFileModel& m) {
                                 // No units follow either count, so a reader that takes a negative
                                 // count as 0 finds the next field right after it. The counts are
                                 // still part of the words the checksum covers.
                                 m.texts[1] = {u"", -1};
                                 m.texts[5] = {u"", INT32_MIN};
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    ReadCase{"signature_not_twPK",
                             [](SkinFileModel& m) {
                                 m.signature = {'X', '\0', '\x7F', '\xFF'};
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    // Content taken apart whole is a skin whatever its signature; only its
                    // checksum is wrong.
                    ReadCase{"signature_not_twPK_and_checksum_mismatch",
                             [](SkinFileModel& m) {
                                 m.signature = {'X', '\0', '\x7F', '\xFF'};
                                 // Worked out after the signature is changed, so the stored value
                                 // is the right one for this content with a single bit flipped.
                                 m.checksum = m.StoredChecksum() ^ 0x100;
                             },
                             SkinCorrupt, Piece::Everything, twLoadProblem::ChecksumMismatch},
                    ReadCase{"signature_not_twPK_and_count_past_end",
                             [](SkinFileModel& m) {
                                 m.signature = {'X', '\0', '\x7F', '\xFF'};
                                 // The fixed part and two texts have been taken when the count
                                 // fails. Only then does the foreign signature decide the reason,
                                 // which becomes NotASkin where the same count under a proper
                                 // signature gives DoesNotFit.
                                 m.texts[2].count = 1000;
                             },
                             SkinCorrupt, Piece::Text2, twLoadProblem::NotASkin},
                    ReadCase{"signature_not_twPK_and_length_past_the_bytes_that_follow",
                             [](SkinFileModel& m) {
                                 // Differs from the real signature in the case of its last letter,
                                 // so the comparison must be exact.
                                 m.signature = {'t', 'w', 'P', 'k'};
                                 m.contentBytes = m.Content().size() - 1;
                             },
                             SkinShortTransfer, Piece::None, twLoadProblem::NotASkin},
                    ReadCase{"signature_not_twPK_and_length_negative",
                             [](SkinFileModel& m) {
                                 // The real signature moved by one byte, so finding part of it is
                                 // not enough. The result code is still that of the negative
                                 // length; the signature changes the reason alone.
                                 m.signature = {'w', 'P', 'K', '\0'};
                                 m.length = -1;
                             },
                             SkinBadLength, Piece::None, twLoadProblem::NotASkin},
                    // A skin cut inside its signature, or with a zero length before it.
                    ReadCase{"length_past_the_bytes_that_follow_cut_inside_the_signature",
                             [](SkinFileModel& m) { m.contentBytes = 3; }, SkinShortTransfer, Piece::None,
                             twLoadProblem::ShortContent},
                    ReadCase{"length_0", [](SkinFileModel& m) { m.length = 0; }, SkinCorrupt, Piece::None,
                             twLoadProblem::DoesNotFit},
                    // Files of other kinds.
                    ReadCase{"empty_file", [](SkinFileModel& m) { m.otherFile.emplace(); }, SkinBadLength,
                             Piece::None, twLoadProblem::NoLength},
                    ReadCase{"text_file",
                             [](SkinFileModel& m) { m.otherFile = BytesOf("Peltwright skins end in .tws\n"); },
                             SkinBadLength, Piece::None, twLoadProblem::NotASkin},
                    ReadCase{"png_start",
                             [](SkinFileModel& m) {
                                 // Read as a length, the first four bytes are 0x474E5089, far
                                 // above the limit of 16,777,216, hence SkinBadLength. The next
                                 // four, where a skin has its signature, are 0D 0A 1A 0A, hence
                                 // NotASkin.
                                 m.otherFile = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
                             },
                             SkinBadLength, Piece::None, twLoadProblem::NotASkin},
                    ReadCase{"random_bytes", [](SkinFileModel& m) { m.otherFile = RandomBytes(100, 7); },
                             SkinBadLength, Piece::None, twLoadProblem::NotASkin},
                    // A length in range, as in many files of other kinds that start with a small
                    // number.
                    ReadCase{"other_file_shorter_than_its_length",
                             [](SkinFileModel& m) { m.otherFile = BytesOf(std::string("\x10\0\0\0ABCDEFGH", 12)); },
                             SkinShortTransfer, Piece::None, twLoadProblem::NotASkin},
                    ReadCase{"zero_filled_file",
                             [](SkinFileModel& m) { m.otherFile = std::vector<std::uint8_t>(64, 0); },
                             SkinCorrupt, Piece::None, twLoadProblem::NotASkin},
                    // Too few bytes after the length to tell.
                    ReadCase{"text_of_six_bytes",
                             [](SkinFileModel& m) { m.otherFile = BytesOf("hello\n"); }, SkinBadLength,
                             Piece::None, twLoadProblem::LengthOutOfRange},
                    ReadCase{"pixel_top_byte_set_keeps_low_24_bits",
                             [](SkinFileModel& m) { m.pixels[4] |= 0xAB000000u; }, SkinOk, Piece::Everything,
                             twLoadProblem::None},
                    // Large enough for the vector loops over the pixel block and their tail: a top byte
                    // set in each, with the pixel block two bytes past a word (31 text units) and on one.
                    ReadCase{"top_bytes_set_across_37_pixels_off_word",
                             [](SkinFileModel& m) { SetTopBytes(m.WithPicture(37, 1)); }, SkinOk,
                             Piece::Everything, twLoadProblem::None},
                    ReadCase{"top_bytes_set_across_37_pixels_on_word",
                             [](SkinFileModel& m) {
                                 // One more unit makes 32, so the pixel block moves from content
                                 // offset 122 to 124, which is a multiple of 4.
                                 m.texts[4].units = u"x";
                                 SetTopBytes(m.WithPicture(37, 1));
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    // The same beside comments longer than the pixel block, which has the pixels copied
                    // out of the buffer rather than kept in it.
                    ReadCase{"top_bytes_set_across_37_pixels_beside_long_comments_off_word",
                             [](SkinFileModel& m) {
                                 // 24 units stand before the comments, so 101 more make 125, an
                                 // odd number that leaves the pixels two bytes past a word. The
                                 // comments take 202 bytes against 148 for the pixels.
                                 m.texts[5].units.assign(101, u'c');
                                 SetTopBytes(m.WithPicture(37, 1));
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    ReadCase{"top_bytes_set_across_37_pixels_beside_long_comments_on_word",
                             [](SkinFileModel& m) {
                                 // 24 + 100 = 124 units, an even number, so the pixels start on a
                                 // word; at 200 bytes the comments are still longer than the pixel
                                 // block.
                                 m.texts[5].units.assign(100, u'c');
                                 SetTopBytes(m.WithPicture(37, 1));
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    // One top bit alone among the last covered pixels, after the whole blocks of 8
                    // the move down takes at a time.
                    ReadCase{"top_bit_set_on_one_of_the_tail_of_37_pixels_only_off_word",
                             [](SkinFileModel& m) { m.WithPicture(37, 1).pixels[34] |= 0x80000000u; }, SkinOk,
                             Piece::Everything, twLoadProblem::None},
                    ReadCase{"top_bit_set_on_one_of_the_tail_of_37_pixels_only_on_word",
                             [](SkinFileModel& m) {
                                 // Four blocks of 8 cover pixels 0 to 31, so pixel 34 is left to
                                 // the tail. A check for top bytes that looked only at whole
                                 // blocks would miss it.
                                 m.texts[4].units = u"x";
                                 m.WithPicture(37, 1).pixels[34] |= 0x80000000u;
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    ReadCase{"top_bit_set_on_one_of_the_tail_of_37_pixels_only_beside_long_comments_off_word",
                             [](SkinFileModel& m) {
                                 m.texts[5].units.assign(101, u'c');
                                 m.WithPicture(37, 1).pixels[34] |= 0x80000000u;
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    // One top bit alone, on the last pixel, which lies partly outside the checksum.
                    ReadCase{"top_bit_set_on_the_last_of_37_pixels_only_off_word",
                             [](SkinFileModel& m) { m.WithPicture(37, 1).pixels[36] |= 0x80000000u; }, SkinOk,
                             Piece::Everything, twLoadProblem::None},
                    ReadCase{"top_bit_set_on_one_of_37_pixels_only_on_word",
                             [](SkinFileModel& m) {
                                 m.texts[4].units = u"x";
                                 // Pixel 20 lies in the third block of 8, so here the whole blocks
                                 // have to notice a single bit, with the tail clear.
                                 m.WithPicture(37, 1).pixels[20] |= 0x80000000u;
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    ReadCase{"zero_width_without_pixels",
                             [](SkinFileModel& m) {
                                 m.width = 0;
                                 m.pixels.clear();
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    ReadCase{"two_trailing_bytes_outside_checksum",
                             [](SkinFileModel& m) {
                                 m.texts[4].units = u"x";  // an even number of units in all
                                 // The content grows from 152 to 154 bytes. Without its last four
                                 // that is 150, which rounds down to 148, the place where the
                                 // stored checksum starts, so neither it nor the trailing bytes
                                 // are covered.
                                 m.trailing = {1, 2};
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    // Trailing bytes count in the words the checksum covers, which then take in
                    // the stored checksum itself; the trailing word after it can balance that.
                    ReadCase{"trailing_word_balances_checksum",
                             [](SkinFileModel& m) {
                                 m.texts[4].units = u"x";
                                 // Cleared so that the checksum below is taken over the 148 bytes
                                 // before the stored checksum and nothing else. The stored value
                                 // lies outside that range, so it can be set afterwards without
                                 // changing the result.
                                 m.trailing = {};
                                 const std::uint32_t others = FormatChecksum(m.Content());
                                 m.trailing = AsBytes(others);
                                 // Fills the last four bytes of the content, which are never
                                 // covered. The covered words now end with the stored checksum and
                                 // the balancing word; without this filler the balancing word
                                 // itself would fall outside.
                                 m.trailing.insert(m.trailing.end(), {9, 9, 9, 9});
                                 m.checksum = 0xDEADBEEF;
                             },
                             SkinOk, Piece::Everything, twLoadProblem::None},
                    ReadCase{"trailing_word_unbalances_checksum",
                             [](SkinFileModel& m) {
                                 m.texts[4].units = u"x";
                                 m.trailing = {};
                                 const std::uint32_t others = FormatChecksum(m.Content());
                                 // One bit away from the balancing word, so the case before passes
                                 // because of that word's exact value and not because trailing
                                 // bytes are ignored.
                                 m.trailing = AsBytes(others ^ 1);
                                 m.trailing.insert(m.trailing.end(), {9, 9, 9, 9});
                                 m.checksum = 0xDEADBEEF;
                             },
                             SkinCorrupt, Piece::Everything, twLoadProblem::ChecksumMismatch}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(SkinReadStream, StreamThatFailsGivesExceptionAndLeavesTheRecord)
{
    // The load reads the length first and the content in a second call, so these two numbers fail
    // each of them in turn. The exception must not leave LoadFromStream, and the record stays
    // untouched because no field is taken until the content is there.
    for (int failAt : {1, 2}) {
        SCOPED_TRACE(failAt == 1 ? "reading the length" : "reading the content");
        twJDSkin skin;
        Previous().AssignTo(skin);
        FailingStream stream(SampleSkin().Bytes(), failAt);
        EXPECT_EQ(skin.LoadFromStream(stream), SkinException);
        EXPECT_EQ(skin.LastLoadProblem(), twLoadProblem::Exception);
        EXPECT_EQ(SkinSnapshot::Of(skin), Previous());
    }
}

TEST(SkinReadLimits, LengthPrefixOutOfRangeIsRefused)
{
    // Just past the limit, both negative ends and the largest positive value. The file has only
    // 150 content bytes, so SkinBadLength rather than SkinShortTransfer shows that the range is
    // checked before the content is read.
    for (std::int32_t length : {MaxContentSize + 1, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(length);
        SkinFileModel m = SampleSkin();
        m.length = length;
        twJDSkin skin;
        EXPECT_EQ(LoadFromBytes(skin, m.Bytes()), SkinBadLength);
        EXPECT_EQ(skin.LastLoadProblem(), twLoadProblem::LengthOutOfRange);
    }
}

TEST(SkinReadLimits, FilesShorterThanTheLengthAreRefused)
{
    const std::vector<std::uint8_t> bytes = SampleSkin().Bytes();
    for (std::size_t size = 0; size < 4; ++size) {
        SCOPED_TRACE(size);
        twJDSkin skin;
        EXPECT_EQ(LoadFromBytes(skin, {bytes.begin(), bytes.begin() + size}), SkinBadLength);
        EXPECT_EQ(skin.LastLoadProblem(), twLoadProblem::NoLength);
    }
}

TEST(SkinReadLimits, ContentOfFewerThan64BytesNeverFits)
{
    for (std::int32_t size = 0; size < 64; ++size) {
        SCOPED_TRACE(size);
        // A skin's signature, as much of it as fits, so that the content is a skin's.
        std::vector<std::uint8_t> bytes = AsBytes(static_cast<std::uint32_t>(size));
        bytes.resize(4 + static_cast<std::size_t>(size), 0);
        // Copies no more than the content holds: a size of 2 gets only tw, and a size of 0 copies
        // nothing to the end of the vector. From 36 bytes on the zero counts read as empty texts,
        // and at 63 the counts end at 60, leaving three bytes where the checksum needs four.
        std::copy_n("twPK", std::min<std::int32_t>(size, 4), bytes.begin() + 4);
        twJDSkin skin;
        EXPECT_EQ(LoadFromBytes(skin, bytes), SkinCorrupt);
        EXPECT_EQ(skin.LastLoadProblem(), twLoadProblem::DoesNotFit);
    }
}

// The checksum is taken together with the pixel block, which starts on a word or two bytes
// past one and ends inside the covered words or past them; trailing bytes bring the stored
// checksum itself into the covered words, in part or whole. Each layout writes the model's
// bytes, and reads with the result the model's own checksum gives, also with any one
// covered byte changed.
TEST(SkinFile, ChecksumIsRightForEveryPlaceOfThePixelBlock)
{
    for (int extraUnits = 0; extraUnits < 2; ++extraUnits) {
        // The numbers sit just below, on and just above multiples of 8, so loops that take pixels
        // in blocks run with no tail, a short one and the longest one, and also with no whole
        // block.
        for (std::int32_t pixels : {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100}) {
            // Without the extra unit, 4 trailing bytes bring in the whole stored checksum and 8 a
            // trailing word as well. With it, 2 trailing bytes already bring in half of the stored
            // checksum and 6 the rest.
            for (std::size_t trailing = 0; trailing < 9; ++trailing) {
                SCOPED_TRACE(testing::Message() << extraUnits << " extra units, " << pixels << " pixels, "
                                                << trailing << " trailing bytes");
                SkinFileModel m;
                m.texts[2].units.assign(static_cast<std::size_t>(extraUnits), u'e');
                m.WithPicture(pixels, 1);
                // The writer produces no trailing bytes, so it can be compared only here. This has
                // to come before SetTopBytes, as a saved pixel does not carry a top byte.
                if (trailing == 0) {
                    twJDSkin written;
                    SetRecordFrom(written, m);
                    ASSERT_EQ(SaveToBytes(written), m.Bytes());
                }
                SetTopBytes(m);
                for (std::size_t i = 0; i < trailing; ++i)
                    m.trailing.push_back(static_cast<std::uint8_t>(0x31 * (i + 1)));

                const std::vector<std::uint8_t> bytes = m.Bytes();
                // An offset into the content, not into the file as in the other tests here: 36
                // fixed bytes, 24 of counts, the extra unit and the pixels come before it.
                const std::size_t checksumAt =
                    36 + 24 + 2 * static_cast<std::size_t>(extraUnits) + 4 * pixels;
                // Works out the reason from the bytes alone, so it serves for the changed files as
                // well. The last byte is widened to unsigned before its shift, since a value of
                // 0x80 or more moved up by 24 does not fit an int.
                const auto expected = [&](const std::vector<std::uint8_t>& file) {
                    const std::vector<std::uint8_t> content(file.begin() + 4, file.end());
                    const std::uint32_t stored = content[checksumAt] | content[checksumAt + 1] << 8 |
                                                 content[checksumAt + 2] << 16 |
                                                 static_cast<std::uint32_t>(content[checksumAt + 3]) << 24;
                    return FormatChecksum(content) == stored ? twLoadProblem::None
                                                             : twLoadProblem::ChecksumMismatch;
                };
                twJDSkin read;
                LoadFromBytes(read, bytes);
                ASSERT_EQ(read.LastLoadProblem(), expected(bytes));
                // Without trailing bytes the file has to be valid, which keeps the test from
                // passing merely because both sides report a mismatch. With trailing bytes the
                // stored checksum can be part of its own sum, so either outcome is accepted if the
                // model agrees.
                if (trailing == 0) {
                    ASSERT_EQ(read.LastLoadProblem(), twLoadProblem::None);
                }
                // Compared whatever the checksum said, because a mismatch still leaves the picture
                // taken. The empty starting snapshot does not matter when everything comes from
                // the file.
                ASSERT_EQ(SkinSnapshot::Of(read).picture,
                          ExpectedAfterRead({}, m, Piece::Everything).picture);

                // Every covered byte but the sizes and counts, which would move the fields.
                const std::size_t unitsAt = 36 + 3 * 4;
                const std::size_t pixelsAt = checksumAt - 4 * static_cast<std::size_t>(pixels);
                // Takes off the length and the last four bytes of the content, then rounds down to
                // a word. One extra unit and one pixel make a file of 74 bytes: 66 rounds down to
                // 64, while the pixel ends at 66.
                const std::size_t coveredEnd = (bytes.size() - 8) / 4 * 4;
                for (std::size_t at = 0; at < coveredEnd; ++at) {
                    // Leaves out width and height at 16 to 23 and the six counts, but keeps the
                    // extra unit at 48 and 49 when there is one. A changed size or count would
                    // move the stored checksum, and the expectation above looks for it at a fixed
                    // place.
                    if ((at >= 16 && at < 24) ||
                        (at >= 36 && at < pixelsAt && (at < unitsAt || at >= unitsAt + 2 * extraUnits)))
                        continue;
                    std::vector<std::uint8_t> changed = bytes;
                    // The 4 steps over the length, since at counts from the start of the content.
                    changed[4 + at] ^= 0x01;
                    LoadFromBytes(read, changed);
                    ASSERT_EQ(read.LastLoadProblem(), expected(changed)) << "byte " << at;
                }
            }
        }
    }
}

// 40 + 6 × 4 + 2 × 4064 units + 4 × 2048 × 2047 = 16,777,216.
SkinFileModel SkinAtTheLimit()
{
    SkinFileModel m;
    m.WithPicture(2048, 2047).texts[5].units.assign(4064, u'x');
    return m;
}

TEST(SkinFile, ContentOfExactlyMaxContentSizeIsWrittenAndRead)
{
    twJDSkin skin;
    SetRecordFrom(skin, SkinAtTheLimit());
    std::int32_t size = 0;
    ASSERT_EQ(skin.GetFileSize(size), SkinOk);
    // The limit applies to the content; the four bytes of the length come on top of it in the
    // file.
    ASSERT_EQ(size, MaxContentSize);
    std::int32_t result = 1;
    std::vector<std::uint8_t> bytes = SaveToBytes(skin, &result);
    ASSERT_EQ(result, SkinOk);
    twJDSkin read;
    EXPECT_EQ(LoadFromBytes(read, bytes), SkinOk);
    EXPECT_EQ(*read.Picture, *skin.Picture);

    // One byte more is refused before anything is read.
    bytes[0] = 0x01;
    // The stored length goes from 0x01000000 to 0x01000001. The extra byte makes the file long
    // enough for that, so the limit is the reason for the refusal and not a missing byte.
    bytes.push_back(0);
    EXPECT_EQ(LoadFromBytes(read, bytes), SkinBadLength);
}

// A file whose picture cannot be made (the content, read first, can, and so can the long
// comments): the load gives SkinException for the out-of-memory reason, keeps the old
// picture and takes the texts. Its pixels are a third of the content, so the picture is
// made apart from the buffer rather than taking it over.
TEST(SkinReadMemory, PictureThatCannotBeMadeGivesExceptionAndKeepsTheOldOne)
{
    if (!LargeAllocationFault::Works())
        GTEST_SKIP() << "this build's operator new cannot be made to fail (AddressSanitizer keeps its own)";
    SkinFileModel m;
    m.WithPicture(512, 512).texts[5].units.assign(1 << 20, u'c');
    // The stream and the old record are made before the fault is alive, because their large
    // allocations would otherwise use up the two that are let through.
    twMemoryStream stream(m.Bytes());
    twJDSkin skin;
    Previous().AssignTo(skin);
    std::int32_t result = 0;
    {
        // Counts allocations from 524,288 bytes up. The content of about 3 MiB and the comments of
        // 2 MiB pass, and the picture of 512 × 512 × 4 = 1 MiB is the third and fails. The scope
        // ends before the checks, whose own copies of the comments are large enough to fail too. A
        // load that allocated large blocks in another number or order would need a new count.
        const LargeAllocationFault fault(512 << 10, 2);  // the content, the comments
        result = skin.LoadFromStream(stream);
    }
    EXPECT_EQ(result, SkinException);
    EXPECT_EQ(skin.LastLoadProblem(), twLoadProblem::Exception);
    EXPECT_EQ(SkinSnapshot::Of(skin), ExpectedAfterRead(Previous(), m, Piece::Text6));
}

// A picture that is mostly the file keeps its pixels in the buffer they were read into;
// it copies, compares and resizes like any other, both on a word and two bytes past one.
TEST(SkinFile, PictureKeptInTheReadBufferActsLikeAnyOther)
{
    for (int extraUnits : {0, 1}) {
        SCOPED_TRACE(extraUnits);
        SkinFileModel m;
        m.texts[0].units.assign(static_cast<std::size_t>(extraUnits), u'n');
        // 120 bytes of pixels in a content of 184 or 186, so more than half of it is picture. The
        // block starts at 60 or, with the extra unit, at 62.
        m.WithPicture(6, 5);
        twJDSkin read;
        ASSERT_EQ(LoadFromBytes(read, m.Bytes()), SkinOk);
        twJDSkin written;
        // Filled pixel by pixel and never read from a file, so this picture serves as the ordinary
        // one to compare with.
        SetRecordFrom(written, m);
        ASSERT_EQ(*read.Picture, *written.Picture);

        twSkinPicture copy = *read.Picture;
        EXPECT_EQ(copy, *written.Picture);
        // The last pixel of the picture. The copy must keep its old value, so a copy may not share
        // pixels with the buffer the original still uses.
        read.Picture->SetPixel(5, 4, 0x00ABCDEF);
        EXPECT_EQ(copy.Pixel(5, 4), written.Picture->Pixel(5, 4));
        EXPECT_FALSE(*read.Picture == copy);

        read.Picture->SetSize(7, 6);
        written.Picture->SetSize(7, 6);
        // Here the pixel is set after the resize, while in the read picture it was set before. The
        // two are equal only if growing from 6 × 5 to 7 × 6 keeps that pixel at its x and y
        // although the row length changes.
        written.Picture->SetPixel(5, 4, 0x00ABCDEF);
        EXPECT_EQ(*read.Picture, *written.Picture);
    }
}

// What the writer refuses it refuses before writing anything.
struct RefusedWrite
{
    friend void PrintTo(const RefusedWrite& c, std::ostream* out) { *out << c.name; }
    const char* name;
    std::function<void(twJDSkin&)> change;
    std::int32_t result;
};

class SkinWriteRefused : public testing::TestWithParam<RefusedWrite>
{
};

TEST_P(SkinWriteRefused, WritesNothingAndKeepsTheRecord)
{
    twJDSkin skin;
    SetRecordFrom(skin, SampleSkin());
    GetParam().change(skin);
    // Taken after the change and before the save, with the checksum included. A refused write must
    // leave even Checksum alone, unlike a write that fails later in the stream.
    const SkinSnapshot before = SkinSnapshot::Of(skin);
    std::int32_t result = 1;
    EXPECT_TRUE(SaveToBytes(skin, &result).empty());
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(SkinSnapshot::Of(skin), before);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SkinWriteRefused,
    testing::Values(RefusedWrite{"negative_width", [](twJDSkin& s) { s.Width = -1; }, SkinBadLength},
                    RefusedWrite{"negative_height", [](twJDSkin& s) { s.Height = INT32_MIN; }, SkinBadLength},
                    RefusedWrite{"content_one_byte_over_the_limit",
                                 [](twJDSkin& s) {
                                     SetRecordFrom(s, SkinAtTheLimit());
                                     // One more code unit is two bytes, which makes the content
                                     // 16,777,218 bytes long.
                                     s.Comments.push_back(u'y');
                                 },
                                 SkinBadLength},
                    RefusedWrite{"size_past_int32",
                                 [](twJDSkin& s) {
                                     // 4 × 65536 × 65536 is 2 to the 34th. The picture is still 3
                                     // × 2, so SkinBadLength instead of SkinException shows that
                                     // the size is judged before the picture is compared with it.
                                     s.Width = 65536;
                                     s.Height = 65536;
                                 },
                                 SkinBadLength},
                    RefusedWrite{"width_and_height_0x7FFFFFFF",
                                 [](twJDSkin& s) {
                                     // The byte count passes even the signed 64-bit range, so the
                                     // writer needs the same care with the product as the reader.
                                     s.Width = INT32_MAX;
                                     s.Height = INT32_MAX;
                                 },
                                 SkinBadLength},
                    RefusedWrite{"picture_not_width_by_height", [](twJDSkin& s) { s.Picture->SetSize(3, 3); },
                                 SkinException},
                    // Each of width and height on its own, and a picture of as many pixels in
                    // another shape; a narrower picture would be read past its end.
                    RefusedWrite{"picture_narrower_than_width", [](twJDSkin& s) { s.Picture->SetSize(2, 2); },
                                 SkinException},
                    RefusedWrite{"picture_wider_than_width", [](twJDSkin& s) { s.Picture->SetSize(4, 2); },
                                 SkinException},
                    RefusedWrite{"picture_of_as_many_pixels_turned", [](twJDSkin& s) { s.Picture->SetSize(2, 3); },
                                 SkinException},
                    // A product of 0 is not negative: each sign is checked apart.
                    RefusedWrite{"width_0_and_negative_height",
                                 [](twJDSkin& s) {
                                     s.Width = 0;
                                     s.Height = -2;
                                 },
                                 SkinBadLength},
                    RefusedWrite{"negative_width_and_height_0",
                                 [](twJDSkin& s) {
                                     s.Width = -3;
                                     s.Height = 0;
                                 },
                                 SkinBadLength}),
    [](const testing::TestParamInfo<RefusedWrite>& info) { return std::string(info.param.name); });

TEST(SkinWriteStream, StreamTakingPartOfTheFileGivesShortTransfer)
{
    twJDSkin skin;
    SetRecordFrom(skin, SampleSkin());
    const std::vector<std::uint8_t> whole = SampleSkin().Bytes();
    // Ten bytes take in the length, the signature and two bytes of ProgramId. The rest is turned
    // down without an exception, and what did arrive has to be the start of the proper file.
    PartialWriteStream stream(10);
    EXPECT_EQ(skin.SaveToStream(stream), SkinShortTransfer);
    EXPECT_EQ(stream.written, std::vector<std::uint8_t>(whole.begin(), whole.begin() + 10));
    // The checksum is stored in the record before the outcome of the write is known, so it is set
    // although the file is incomplete.
    EXPECT_EQ(static_cast<std::uint32_t>(skin.Checksum), SampleSkin().StoredChecksum());
}

TEST(SkinWriteStream, StreamThatFailsGivesExceptionWithTheChecksumSet)
{
    twJDSkin skin;
    SetRecordFrom(skin, SampleSkin());
    // Fails on the first call and has no bytes to offer, as the save only writes.
    FailingStream stream({}, 1);
    EXPECT_EQ(skin.SaveToStream(stream), SkinException);
    EXPECT_EQ(static_cast<std::uint32_t>(skin.Checksum), SampleSkin().StoredChecksum());
}

// Every single-byte change and every cut of a small file gives the one code it must.
class SmallFile : public testing::Test
{
protected:
    // Members are initialised in the order they are declared: bytes needs the model and checksumAt
    // needs the bytes, so this order has to stay.
    const SkinFileModel model = SampleSkin();
    const std::vector<std::uint8_t> bytes = model.Bytes();
    // 31 code units: the two bytes before the checksum lie outside it.
    const std::size_t checksumAt = bytes.size() - 4;

    // Gives the result for a file of the same size with one byte changed at the given file offset.
    // It rests on the sample's odd unit count and its 150 bytes of content.
    std::int32_t ExpectedForChange(const std::vector<std::uint8_t>& changed, std::size_t at) const
    {
        // Past the length, just the two uncovered pixel bytes can change unnoticed. Elsewhere the
        // change alters a covered word, the stored checksum or the layout.
        if (at >= 4)
            return at == checksumAt - 2 || at == checksumAt - 1 ? SkinOk : SkinCorrupt;
        const auto length = static_cast<std::int32_t>(changed[0] | changed[1] << 8 | changed[2] << 16 |
                                                      static_cast<std::uint32_t>(changed[3]) << 24);
        // Setting the top byte of the length to 1 gives 16,777,366, which is over the limit, and
        // from 0x80 up the number is negative. This comes before the comparison with the file
        // size, in the order the load decides.
        if (length < 0 || length > MaxContentSize)
            return SkinBadLength;
        if (static_cast<std::size_t>(length) > bytes.size() - 4)
            return SkinShortTransfer;
        // A length below 150 is read without trouble, but the fields need all 150 bytes, so the
        // pixels and checksum no longer fit: SkinCorrupt.
        return SkinCorrupt;
    }
};

TEST_F(SmallFile, EverySingleByteChangeGivesItsCode)
{
    // Guards the assumption behind the expected codes: 154 leaves 2, so two bytes lie outside the
    // checksum. A sample edited to an even number of units would stop here instead of failing on
    // single bytes.
    ASSERT_EQ(bytes.size() % 4, 2u);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (int value = 0; value < 256; ++value) {
            if (value == bytes[at])
                continue;
            std::vector<std::uint8_t> changed = bytes;
            changed[at] = static_cast<std::uint8_t>(value);
            twJDSkin skin;
            const std::int32_t result = LoadFromBytes(skin, changed);
            ASSERT_EQ(result, ExpectedForChange(changed, at)) << "byte " << at << " set to " << value;
            // For a blue byte that is accepted, saving must give back the very file that was read.
            // The pixel's top byte is left out because the reader keeps 24 bits, so it would be
            // saved as zero.
            if (result == SkinOk && at != checksumAt - 1) {
                ASSERT_EQ(SaveToBytes(skin), changed) << "byte " << at << " set to " << value;
            }
        }
    }
}

TEST_F(SmallFile, EveryCutGivesItsCodeAndLeavesTheRecord)
{
    // Sizes 0 to 153. Even with a single byte missing the content is shorter than its length says,
    // so nothing is taken and the old record stays whole, pixels and checksum included.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        twJDSkin skin;
        Previous().AssignTo(skin);
        const std::int32_t result = LoadFromBytes(skin, {bytes.begin(), bytes.begin() + size});
        ASSERT_EQ(result, size < 4 ? SkinBadLength : SkinShortTransfer) << "cut to " << size;
        ASSERT_EQ(SkinSnapshot::Of(skin), Previous()) << "cut to " << size;
    }
}
