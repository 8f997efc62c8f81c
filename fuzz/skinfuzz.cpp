/*
 * Reads one input as a skin, writes it out, reads that back and aborts on the first mismatch. The
 * input is copied first, because the optional checksum repair edits bytes in place, and the final
 * byte comparison uses that copy. Equal bytes are demanded only when nothing trails and the writer
 * can reproduce the content; otherwise equal fields are enough.
 */
#include "skinfuzz.h"

#include "littleendian.h"
#include "twskin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, std::int32_t result)
{
    std::fprintf(stderr, "skin fuzz: %s (result %d: %s)\n", what, result, SkinResultText(result));
    std::abort();
}

// Sets the stored checksum, or failing that a covered word after it, so that the
// checksum matches. Leaves files the reader refuses for other reasons alone.
void RepairChecksum(std::vector<std::uint8_t>& file)
{
    if (file.size() < 4)
        return;
    const std::int32_t size = ReadLE32Signed(file.data());
    // The sign is tested before the cast, which would turn a negative length into a huge one.
    if (size < 0 || size > MaxContentSize || static_cast<std::size_t>(size) > file.size() - 4)
        return;
    std::uint8_t* content = file.data() + 4;
    twJDSkin probe;
    std::int32_t laidOut = 0;
    if (probe.LoadFromBuffer(content, size) != SkinOk || probe.GetFileSize(laidOut) != SkinOk)
        return;

    const std::uint32_t difference =
        static_cast<std::uint32_t>(twJDSkin::ComputeChecksum(content, size) ^ probe.Checksum);
    // The end of the whole words the checksum covers: 96 for size 103, so a checksum stored at 99
    // lies outside and can be changed alone.
    const std::int64_t covered = 4 * ((static_cast<std::int64_t>(size) - 4) / 4);
    const std::int64_t checksumAt = laidOut - 4;
    if (checksumAt >= covered) {
        WriteLE32(content + checksumAt, ReadLE32(content + checksumAt) ^ difference);
        return;
    }
    // Here the stored checksum is itself covered, so the first aligned word past the laid-out part
    // takes the difference: with size 120 and laidOut 103, that is 104. With size 110 no covered
    // word is left and the file stays unchanged.
    const std::int64_t trailingWord = (laidOut + 3) / 4 * 4;
    if (trailingWord + 4 <= covered)
        WriteLE32(content + trailingWord, ReadLE32(content + trailingWord) ^ difference);
}

// True when every count is non-negative and every pixel's top byte zero: the writer
// then gives back the same content.
bool WriterWouldKeepEveryByte(const std::uint8_t* content, const twJDSkin& skin)
{
    // Relies on content having loaded into skin for its bounds. With six empty texts the pixels
    // start at 60, the first top byte at 63.
    std::int64_t at = 36;
    for (int text = 0; text < 6; ++text) {
        const std::int32_t count = ReadLE32Signed(content + at);
        if (count < 0)
            return false;
        at += 4 + 2 * static_cast<std::int64_t>(count);
    }
    const std::int64_t pixels = static_cast<std::int64_t>(skin.Width) * skin.Height;
    for (std::int64_t i = 0; i < pixels; ++i)
        if (content[at + 4 * i + 3] != 0)
            return false;
    return true;
}

// Leaves Checksum out and compares the pictures by value, not by pointer.
bool SameFields(const twJDSkin& a, const twJDSkin& b)
{
    return std::equal(a.Signature, a.Signature + 5, b.Signature) && a.ProgramId == b.ProgramId &&
           a.Param1 == b.Param1 && a.Param2 == b.Param2 && a.Width == b.Width && a.Height == b.Height &&
           a.Param3 == b.Param3 && a.Param4 == b.Param4 && a.TransparentColor == b.TransparentColor &&
           a.SkinName == b.SkinName && a.SkinVersion == b.SkinVersion && a.AuthorName == b.AuthorName &&
           a.AuthorEmail == b.AuthorEmail && a.ICQNumber == b.ICQNumber && a.Comments == b.Comments &&
           *a.Picture == *b.Picture;
}

}  // namespace

void CheckSkinFile(const std::uint8_t* data, std::size_t size, bool repairChecksum)
{
    std::vector<std::uint8_t> file(data, data + size);
    if (repairChecksum)
        RepairChecksum(file);

    twMemoryStream in(file);
    twJDSkin skin;
    const std::int32_t read = skin.LoadFromStream(in);
    if (read != SkinOk && read != SkinBadLength && read != SkinCorrupt && read != SkinShortTransfer)
        Fail("unexpected read result", read);
    if (read != SkinOk)
        return;

    twMemoryStream out;
    const std::int32_t written = skin.SaveToStream(out);
    if (written != SkinOk)
        Fail("a skin that was read cannot be written", written);

    twMemoryStream again(out.Bytes());
    twJDSkin reread;
    const std::int32_t rereadResult = reread.LoadFromStream(again);
    if (rereadResult != SkinOk)
        Fail("a written skin does not read back", rereadResult);
    if (!SameFields(skin, reread))
        Fail("a written skin reads back different", rereadResult);

    // Position includes the four-byte length. Bytes may trail after the content or inside it, past
    // the laid-out fields; either rules out the byte comparison.
    const std::size_t contentSize = in.Position() - 4;
    std::int32_t laidOut = 0;
    skin.GetFileSize(laidOut);
    const bool nothingTrailing =
        in.Position() == file.size() && static_cast<std::size_t>(laidOut) == contentSize;
    if (nothingTrailing && WriterWouldKeepEveryByte(file.data() + 4, skin) && out.Bytes() != file)
        Fail("a skin read with 0 does not write back to the same bytes", written);
}
