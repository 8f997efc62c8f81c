// The in-memory skin and its file format.
//
// A skin file is a little-endian 32-bit length N followed by N bytes of content:
// "twPK", eight 32-bit header words, six text fields, Width × Height COLORREF pixels
// row by row from the top, and a 32-bit checksum (ChecksumSeed exclusive-or every
// whole 32-bit word of the content before the checksum's own place).
#pragma once

#include "colorref.h"
#include "skinpicture.h"
#include "skinstream.h"
#include "twstructs.h"

#include <cstdint>
#include <memory>
#include <string>

// Result codes of the file operations.
enum twSkinResult : std::int32_t {
    SkinOk = 0,
    SkinException = -1,      // no memory, the stream failed, a text or the picture cannot be made
    SkinBadLength = -2,      // size not computable or too large; length prefix missing, negative or too large
    SkinCorrupt = -3,        // the content does not fit its length, or the checksum does not match
    SkinShortTransfer = -4,  // fewer bytes read or written than the file needs
};

// A short lowercase text for a result code, for messages and the command-line tool.
const char* SkinResultText(std::int32_t result);

// Why the last LoadFromStream failed, finer than its result code: a message can then say
// "checksum does not match" rather than either reason of SkinCorrupt.
enum class twLoadProblem {
    None,
    NoLength,          // fewer than 4 bytes
    LengthOutOfRange,  // the length is negative or above MaxContentSize
    ShortContent,      // fewer bytes follow the length than it announces
    DoesNotFit,        // a field reaches past the content
    ChecksumMismatch,
    Exception,  // no memory, or the stream failed
    // The length is out of range, or the content short or not fitting, and the four bytes
    // after the length are there and are not "twPK": some other kind of file. Content taken
    // apart whole but for its checksum keeps ChecksumMismatch whatever its signature.
    NotASkin,
};

// A short lowercase text for a load problem ("checksum does not match").
const char* LoadProblemText(twLoadProblem problem);

inline constexpr std::uint32_t ChecksumSeed = 0x1A2B3D4Eu;
inline constexpr std::int32_t MaxContentSize = 16777216;  // the largest N a reader accepts

class twJDSkin
{
public:
    twJDSkin();
    ~twJDSkin();
    twJDSkin(const twJDSkin&) = delete;
    twJDSkin& operator=(const twJDSkin&) = delete;

    // Fields in file order. Nothing here tests ranges: each holds what was last
    // assigned or read.
    char Signature[5] = {0, 0, 0, 0, 0};  // four characters and a terminating zero
    std::int32_t ProgramId = 0;           // the target program (skinqt/targetprograms.h)
    std::int32_t Param1 = 0;
    std::int32_t Param2 = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Param3 = 0;  // carried from the last file read, never assigned otherwise
    std::int32_t Param4 = 0;
    COLORREF TransparentColor = 0;
    std::u16string SkinName;
    std::u16string SkinVersion;
    std::u16string AuthorName;
    std::u16string AuthorEmail;
    std::u16string ICQNumber;
    std::u16string Comments;
    std::unique_ptr<twSkinPicture> Picture;  // must be Width × Height whenever the record is written
    std::int32_t Checksum = 0;  // the last checksum written, or the one stored in the last file read
    std::unique_ptr<twTextCodec> Codec;

    // The content length N; SkinException when Width or Height is negative or N does
    // not fit in a signed 32-bit value.
    std::int32_t GetFileSize(std::int32_t& size) const;
    // Lays out every field but the checksum into `content` of `size` (= N) bytes;
    // SkinException when the picture is not Width × Height or the layout does not fit.
    std::int32_t SaveToBuffer(std::uint8_t* content, std::int32_t size) const;
    // ChecksumSeed exclusive-or the first (size - 4) / 4 little-endian words of `content`.
    static std::int32_t ComputeChecksum(const std::uint8_t* content, std::int32_t size);
    // Takes `content` apart into the fields, assigning each as soon as it is taken;
    // SkinCorrupt as soon as a piece does not fit, SkinException when a text or the picture
    // cannot be made for want of memory. Never throws.
    std::int32_t LoadFromBuffer(const std::uint8_t* content, std::int32_t size);

    // The whole file in one Write. Changes no field but Checksum. Refuses (SkinBadLength)
    // content larger than MaxContentSize, which no reader would take back. A stream that
    // takes fewer bytes gives SkinShortTransfer, or SkinException when it failed. Never throws.
    std::int32_t SaveToStream(twStream& stream);
    // The 4-byte length in one Read, the content in a second; when the length is out of
    // range or the content fewer than 4 bytes, up to 4 more to tell another kind of file
    // from a damaged skin. A stream that fails (rather than ends) gives SkinException with
    // the problem Exception. Never throws.
    std::int32_t LoadFromStream(twStream& stream);
    // Why the last LoadFromStream gave its result; None after a success.
    twLoadProblem LastLoadProblem() const { return lastLoadProblem_; }
    // The checksum the last LoadFromStream computed over the content, which it does once the
    // content fits (a success or ChecksumMismatch); 0 otherwise.
    std::int32_t LastComputedChecksum() const { return lastComputedChecksum_; }

private:
    // SaveToBuffer and LoadFromBuffer, each also giving the checksum of the content from
    // the same pass over the pixels (ChecksumSeed included).
    std::int32_t LayOut(std::uint8_t* content, std::int32_t size, std::uint32_t& checksum) const;
    // With `buffer`, which holds `content`, the picture may take the buffer over.
    std::int32_t TakeApart(const std::uint8_t* content, std::int32_t size, std::uint32_t& checksum,
                           twSkinPicture::Words* buffer);

    std::int32_t Failed(twLoadProblem problem, std::int32_t result)
    {
        lastLoadProblem_ = problem;
        return result;
    }
    twLoadProblem lastLoadProblem_ = twLoadProblem::None;
    std::int32_t lastComputedChecksum_ = 0;
};
