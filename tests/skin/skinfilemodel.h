// A skin file described field by field and encoded here, apart from the library, so that
// tests can build exact, broken and odd files and say what the reader must make of them.
#pragma once

#include "twskin.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TextModel
{
    std::u16string units;
    std::optional<std::int32_t> count;  // stored count when it is not units.size()

    std::int32_t StoredCount() const { return count ? *count : static_cast<std::int32_t>(units.size()); }
    // What the reader keeps: a negative count gives an empty text.
    std::u16string AsRead() const { return StoredCount() < 0 ? std::u16string() : units; }
};

struct SkinFileModel
{
    std::array<char, 4> signature{'t', 'w', 'P', 'K'};
    std::int32_t programId = 1;
    std::int32_t param1 = 1;
    std::int32_t param2 = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t param3 = 0;
    std::int32_t param4 = 0;
    std::uint32_t transparentColor = 0;
    std::array<TextModel, 6> texts;
    std::vector<std::uint32_t> pixels;        // as stored, row by row
    std::optional<std::uint32_t> checksum;    // the right one when not given
    std::vector<std::uint8_t> trailing;       // content bytes after the checksum
    std::optional<std::int32_t> length;       // stored N when it is not the content's size
    std::optional<std::size_t> contentBytes;  // content bytes actually present when fewer
    std::optional<std::vector<std::uint8_t>> otherFile;  // the whole file, when it is no skin at all

    // Fills width × height with distinct colours whose top byte is zero.
    SkinFileModel& WithPicture(std::int32_t w, std::int32_t h);
    SkinFileModel& WithTexts(std::array<std::u16string, 6> units);

    std::vector<std::uint8_t> Content() const;  // all content bytes, before any cut
    std::uint32_t StoredChecksum() const;
    std::vector<std::uint8_t> Bytes() const;  // the file
};

// ChecksumSeed exclusive-or each whole word of `content` before its last four bytes.
std::uint32_t FormatChecksum(const std::vector<std::uint8_t>& content);

// Everything of a record that a file can set, for comparing records as values.
struct SkinSnapshot
{
    std::string signature;
    std::array<std::int32_t, 7> words{};
    COLORREF transparentColor = 0;
    std::array<std::u16string, 6> texts;
    twSkinPicture picture;
    std::int32_t checksum = 0;

    static SkinSnapshot Of(const twJDSkin& skin);
    void AssignTo(twJDSkin& skin) const;
    friend bool operator==(const SkinSnapshot& a, const SkinSnapshot& b);
};

// The pieces the reader takes one after another; a read that stops at a piece that
// does not fit leaves that piece and every later one as they were.
enum class Piece { None, FixedPart, Text1, Text2, Text3, Text4, Text5, Text6, Everything };

// `before` with the pieces up to and including `through` taken from `file`.
SkinSnapshot ExpectedAfterRead(const SkinSnapshot& before, const SkinFileModel& file, Piece through);

std::vector<std::uint8_t> SaveToBytes(twJDSkin& skin, std::int32_t* result = nullptr);
std::int32_t LoadFromBytes(twJDSkin& skin, const std::vector<std::uint8_t>& bytes);

std::ostream& operator<<(std::ostream& out, const SkinSnapshot& snapshot);
