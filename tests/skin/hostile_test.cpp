// The files of tests/skin/hostile, each with the one code it must give. Every file the
// fuzzer ever broke the reader with gets a row here too (fuzz/crashers keeps the file).
#include "twskin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

struct HostileFile
{
    // GoogleTest finds this by argument-dependent lookup and names the file in a failure, where it
    // would otherwise print the struct's raw bytes.
    friend void PrintTo(const HostileFile& f, std::ostream* out) { *out << f.name; }
    const char* name;
    std::int32_t result;
};

const HostileFile HostileFiles[] = {
    {"empty.tws", SkinBadLength},
    {"length_cut_to_3_bytes.tws", SkinBadLength},
    {"length_negative.tws", SkinBadLength},
    {"length_int32_min.tws", SkinBadLength},
    {"length_above_limit.tws", SkinBadLength},
    {"length_past_end.tws", SkinShortTransfer},
    {"content_too_short_for_fixed_part.tws", SkinCorrupt},
    {"content_63_zero_bytes.tws", SkinCorrupt},
    {"count_past_end.tws", SkinCorrupt},
    {"count_int32_max.tws", SkinCorrupt},
    {"count_cut_by_length.tws", SkinCorrupt},
    {"width_negative.tws", SkinCorrupt},
    {"height_negative.tws", SkinCorrupt},
    {"width_wraps.tws", SkinCorrupt},
    {"area_wraps.tws", SkinCorrupt},
    {"width_and_height_int32_max.tws", SkinCorrupt},
    {"pixels_past_end.tws", SkinCorrupt},
    {"checksum_missing.tws", SkinCorrupt},
    {"checksum_mismatch.tws", SkinCorrupt},
    {"count_negative_reads_empty.tws", SkinOk},
    {"signature_not_twPK.tws", SkinOk},
    {"pixel_top_byte_set.tws", SkinOk},
    {"uncovered_bytes_changed.tws", SkinOk},
    {"trailing_bytes.tws", SkinOk},
    {"unpaired_surrogates.tws", SkinOk},
    {"zero_width_no_pixels.tws", SkinOk},
};

const std::filesystem::path HostileDir = PELTWRIGHT_HOSTILE_DIR;

class Hostile : public testing::TestWithParam<HostileFile>
{
};

}  // namespace

TEST_P(Hostile, GivesItsCode)
{
    std::ifstream in(HostileDir / GetParam().name, std::ios::binary);
    // Stops the case here, because a file that did not open would read as no bytes and pass in a
    // row that expects SkinBadLength.
    ASSERT_TRUE(in) << "missing " << GetParam().name << "; run tests/skin/hostile/make-hostile.py";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    twMemoryStream stream(bytes);
    twJDSkin skin;
    EXPECT_EQ(skin.LoadFromStream(stream), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Files, Hostile, testing::ValuesIn(HostileFiles),
                         [](const testing::TestParamInfo<HostileFile>& info) {
                             std::string name = std::filesystem::path(info.param.name).stem().string();
                             // GoogleTest takes letters, digits and underscores in a test's name.
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The other direction of the check: a row without a file fails in GivesItsCode, and a file without
// a row fails here, so that a new hostile file cannot lie in the folder untested.
TEST(HostileFolder, EveryFileHasARow)
{
    std::set<std::string> rows;
    for (const HostileFile& file : HostileFiles)
        rows.insert(file.name);
    // Looks at the folder itself and not at folders inside it. Files with another extension, such
    // as the script that makes the skins, are passed over.
    for (const auto& entry : std::filesystem::directory_iterator(HostileDir)) {
        if (entry.path().extension() == ".tws") {
            EXPECT_TRUE(rows.count(entry.path().filename().string())) << entry.path().filename();
        }
    }
}
