/*
 * Encodes a skin file from plain fields and works out the record a reader should end up with, so a
 * test can compare the two. Content lays out the body and its checksum, and Bytes puts the length
 * in front and applies any cut. SkinSnapshot copies a record's fields out and back as values, and
 * ExpectedAfterRead overlays a model on such a snapshot. SaveToBytes and LoadFromBytes run the
 * library's own writer and reader over memory.
 */
#include "skinfilemodel.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace {

// Low byte first: 0x12345678 is appended as 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Does no bounds check, so the caller must ensure that at + 4 does not pass the end.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Index i here pairs with texts[i] in the snapshot and the model, so the order must match the
// file's.
std::u16string twJDSkin::*const TextFields[] = {
    &twJDSkin::SkinName,    &twJDSkin::SkinVersion, &twJDSkin::AuthorName,
    &twJDSkin::AuthorEmail, &twJDSkin::ICQNumber,   &twJDSkin::Comments,
};

// Same order as the word lists in Content and ExpectedAfterRead; change all three together.
std::int32_t twJDSkin::*const WordFields[] = {
    &twJDSkin::ProgramId, &twJDSkin::Param1, &twJDSkin::Param2, &twJDSkin::Width,
    &twJDSkin::Height,    &twJDSkin::Param3, &twJDSkin::Param4,
};

}  // namespace

SkinFileModel& SkinFileModel::WithPicture(std::int32_t w, std::int32_t h)
{
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * h);
    // The step is odd, so colours stay distinct modulo 2^24. Pixel 0 is 0x103050 and pixel 1 is
    // 0x113253.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint32_t>(0x00103050u + 0x00010203u * i) & 0x00FFFFFFu;
    return *this;
}

SkinFileModel& SkinFileModel::WithTexts(std::array<std::u16string, 6> units)
{
    // Replaces units only; a count set earlier stays in force.
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i].units = units[i];
    return *this;
}

std::vector<std::uint8_t> SkinFileModel::Content() const
{
    std::vector<std::uint8_t> out(signature.begin(), signature.end());
    for (std::int32_t word : {programId, param1, param2, width, height, param3, param4})
        Put32(out, static_cast<std::uint32_t>(word));
    Put32(out, transparentColor);
    for (const TextModel& text : texts) {
        // The count may disagree with the units that follow, which are written in full either way.
        Put32(out, static_cast<std::uint32_t>(text.StoredCount()));
        for (char16_t unit : text.units) {
            out.push_back(static_cast<std::uint8_t>(unit));
            out.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    for (std::uint32_t pixel : pixels)
        Put32(out, pixel);
    const std::size_t checksumAt = out.size();
    // Holds the place with zero, which adds nothing to the exclusive-or if trailing bytes bring it
    // into the summed range.
    Put32(out, 0);
    out.insert(out.end(), trailing.begin(), trailing.end());
    const std::uint32_t stored = checksum ? *checksum : FormatChecksum(out);
    for (int i = 0; i < 4; ++i)
        out[checksumAt + i] = static_cast<std::uint8_t>(stored >> (8 * i));
    return out;
}

std::vector<std::uint8_t> SkinFileModel::Bytes() const
{
    if (otherFile)
        return *otherFile;
    std::vector<std::uint8_t> content = Content();
    std::vector<std::uint8_t> out;
    // Taken before the cut: an empty model has 64 content bytes, so with contentBytes at 10 the
    // file still announces 64 but carries 10.
    Put32(out, static_cast<std::uint32_t>(length ? *length : static_cast<std::int32_t>(content.size())));
    const std::size_t present = std::min(content.size(), contentBytes.value_or(content.size()));
    out.insert(out.end(), content.begin(), content.begin() + static_cast<std::ptrdiff_t>(present));
    return out;
}

std::uint32_t SkinFileModel::StoredChecksum() const
{
    const std::vector<std::uint8_t> content = Content();
    // Counted back from the end, because texts and pixels vary in size.
    return Get32(content, content.size() - trailing.size() - 4);
}

std::uint32_t FormatChecksum(const std::vector<std::uint8_t>& content)
{
    std::uint32_t sum = ChecksumSeed;
    // The size test comes first because the unsigned subtraction would wrap below four. With 11
    // bytes only the word at 0 is summed, and bytes 4 to 6 are left out.
    for (std::size_t at = 0; content.size() >= 4 && at + 4 <= content.size() - 4; at += 4)
        sum ^= Get32(content, at);
    return sum;
}

SkinSnapshot SkinSnapshot::Of(const twJDSkin& skin)
{
    SkinSnapshot s;
    // The explicit length keeps all five characters, even a zero one.
    s.signature.assign(skin.Signature, 5);
    for (std::size_t i = 0; i < s.words.size(); ++i)
        s.words[i] = skin.*WordFields[i];
    s.transparentColor = skin.TransparentColor;
    for (std::size_t i = 0; i < s.texts.size(); ++i)
        s.texts[i] = skin.*TextFields[i];
    s.picture = *skin.Picture;
    s.checksum = skin.Checksum;
    return s;
}

void SkinSnapshot::AssignTo(twJDSkin& skin) const
{
    // Needs a signature of at least five characters, as Of produces.
    std::copy_n(signature.data(), 5, skin.Signature);
    for (std::size_t i = 0; i < words.size(); ++i)
        skin.*WordFields[i] = words[i];
    skin.TransparentColor = transparentColor;
    for (std::size_t i = 0; i < texts.size(); ++i)
        skin.*TextFields[i] = texts[i];
    *skin.Picture = picture;
    skin.Checksum = checksum;
}

bool operator==(const SkinSnapshot& a, const SkinSnapshot& b)
{
    return a.signature == b.signature && a.words == b.words && a.transparentColor == b.transparentColor &&
           a.texts == b.texts && a.picture == b.picture && a.checksum == b.checksum;
}

SkinSnapshot ExpectedAfterRead(const SkinSnapshot& before, const SkinFileModel& file, Piece through)
{
    SkinSnapshot s = before;
    if (through >= Piece::FixedPart) {
        s.signature = std::string(file.signature.begin(), file.signature.end()) + '\0';
        s.words = {file.programId, file.param1, file.param2, file.width,
                   file.height,    file.param3, file.param4};
        s.transparentColor = file.transparentColor;
    }
    // With through at Text2, texts 0 and 1 come from the file and the other four stay as before.
    for (int i = 0; i < 6; ++i)
        if (static_cast<int>(through) >= static_cast<int>(Piece::Text1) + i)
            s.texts[i] = file.texts[i].AsRead();
    if (through == Piece::Everything) {
        // Starting from a new picture keeps anything of the earlier one out of the expected value.
        // The model must hold at least width × height pixels.
        s.picture = twSkinPicture();
        s.picture.SetSize(file.width, file.height);
        for (std::int32_t y = 0; y < file.height; ++y)
            for (std::int32_t x = 0; x < file.width; ++x)
                s.picture.SetPixel(x, y, file.pixels[static_cast<std::size_t>(y) * file.width + x]);
        s.checksum = static_cast<std::int32_t>(file.StoredChecksum());
    }
    return s;
}

std::vector<std::uint8_t> SaveToBytes(twJDSkin& skin, std::int32_t* result)
{
    twMemoryStream stream;
    const std::int32_t saved = skin.SaveToStream(stream);
    if (result)
        *result = saved;
    return stream.Bytes();
}

std::int32_t LoadFromBytes(twJDSkin& skin, const std::vector<std::uint8_t>& bytes)
{
    twMemoryStream stream(bytes);
    return skin.LoadFromStream(stream);
}

std::ostream& operator<<(std::ostream& out, const SkinSnapshot& s)
{
    // Leaves out the fifth character, the terminating zero.
    out << "{signature " << std::quoted(s.signature.substr(0, 4)) << ", words";
    for (std::int32_t word : s.words)
        out << ' ' << word;
    out << ", colour 0x" << std::hex << s.transparentColor << std::dec << ", text lengths";
    for (const std::u16string& text : s.texts)
        out << ' ' << text.size();
    return out << ", picture " << s.picture.Width() << "x" << s.picture.Height() << ", checksum 0x"
               << std::hex << static_cast<std::uint32_t>(s.checksum) << std::dec << "}";
}
