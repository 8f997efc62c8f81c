#include "twskin.h"

#include "littleendian.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::int64_t FixedPartSize = 36;  // the signature and eight header words
constexpr std::int64_t ChecksumSize = 4;

// Bytes of the pixel block, or -1 when it is larger than `limit`. Width × Height always
// fits in 64 bits, four times it does not.
std::int64_t PixelBlockSize(std::int32_t width, std::int32_t height, std::int64_t limit)
{
    const std::int64_t count = static_cast<std::int64_t>(width) * height;
    return count > limit / 4 ? -1 : 4 * count;
}

// Bytes of content of `size` bytes that the checksum covers: (size - 4) / 4 whole words
// from offset 0, wherever the fields lie.
std::size_t CoveredBytes(std::int32_t size)
{
    return size >= 4 ? 4 * ((static_cast<std::size_t>(size) - 4) / 4) : 0;
}

// How many of `count` pixel words at `pixelsAt` lie wholly inside the covered bytes.
std::size_t CoveredPixels(std::size_t pixelsAt, std::size_t count, std::int32_t size)
{
    const std::size_t covered = CoveredBytes(size);
    return pixelsAt >= covered ? 0 : std::min(count, (covered - pixelsAt) / 4);
}

// `problem`, or NotASkin when the four bytes after the length are there and are not a
// skin's signature. `read` holds the `count` of them read so far; the rest are read on.
// Too few bytes tell nothing, and a stream that fails here keeps `problem`, so that this
// look never changes a result.
twLoadProblem UnlessNotASkin(twLoadProblem problem, twStream& stream, const std::uint8_t* read,
                             std::size_t count)
{
    std::uint8_t signature[4];
    count = std::min<std::size_t>(count, 4);
    if (count > 0)
        std::memcpy(signature, read, count);
    while (count < 4) {
        const std::size_t got = stream.Read(signature + count, 4 - count);
        if (got == 0)
            return problem;
        count += got;
    }
    return std::memcmp(signature, "twPK", 4) != 0 ? twLoadProblem::NotASkin : problem;
}

std::u16string twJDSkin::*const TextFields[] = {
    &twJDSkin::SkinName,    &twJDSkin::SkinVersion, &twJDSkin::AuthorName,
    &twJDSkin::AuthorEmail, &twJDSkin::ICQNumber,   &twJDSkin::Comments,
};

}  // namespace

const char* SkinResultText(std::int32_t result)
{
    switch (result) {
    case SkinOk:
        return "ok";
    case SkinException:
        return "read or write failed";
    case SkinBadLength:
        return "missing or out-of-range length";
    case SkinCorrupt:
        return "content does not fit its length or checksum mismatch";
    case SkinShortTransfer:
        return "fewer bytes read or written than the file needs";
    default:
        return "unknown result";
    }
}

const char* LoadProblemText(twLoadProblem problem)
{
    switch (problem) {
    case twLoadProblem::None:
        return "ok";
    case twLoadProblem::NoLength:
    case twLoadProblem::ShortContent:
        return "file too short";
    case twLoadProblem::LengthOutOfRange:
        return "length out of range";
    case twLoadProblem::DoesNotFit:
        return "content does not fit its length";
    case twLoadProblem::ChecksumMismatch:
        return "checksum does not match";
    case twLoadProblem::Exception:
        return "out of memory or read failed";
    case twLoadProblem::NotASkin:
        return "not a skin file";
    }
    return "unknown problem";
}

twJDSkin::twJDSkin() : Picture(std::make_unique<twSkinPicture>()), Codec(std::make_unique<twTextCodec>()) {}

twJDSkin::~twJDSkin() = default;

std::int32_t twJDSkin::GetFileSize(std::int32_t& size) const
{
    if (Width < 0 || Height < 0)
        return SkinException;
    const std::int64_t pixelBytes = PixelBlockSize(Width, Height, INT32_MAX);
    if (pixelBytes < 0)
        return SkinException;
    std::int64_t total = FixedPartSize + pixelBytes + ChecksumSize;
    for (auto field : TextFields) {
        total += Codec->GetTextSize(this->*field);
        if (total > INT32_MAX)
            return SkinException;
    }
    if (total > INT32_MAX)
        return SkinException;
    size = static_cast<std::int32_t>(total);
    return SkinOk;
}

std::int32_t twJDSkin::SaveToBuffer(std::uint8_t* content, std::int32_t size) const
{
    std::uint32_t checksum = 0;
    return LayOut(content, size, checksum);
}

std::int32_t twJDSkin::LayOut(std::uint8_t* content, std::int32_t size, std::uint32_t& checksum) const
{
    std::int32_t expected = 0;
    if (GetFileSize(expected) != SkinOk || expected != size || Picture->Width() != Width ||
        Picture->Height() != Height)
        return SkinException;

    std::uint8_t* p = content;
    std::memcpy(p, Signature, 4);
    p += 4;
    for (std::int32_t word : {ProgramId, Param1, Param2, Width, Height, Param3, Param4}) {
        WriteLE32(p, static_cast<std::uint32_t>(word));
        p += 4;
    }
    WriteLE32(p, TransparentColor);
    p += 4;
    for (auto field : TextFields)
        p += Codec->WriteText(this->*field, p);
    // Rows follow each other in the picture as in the file.
    const std::size_t pixelsAt = static_cast<std::size_t>(p - content);
    const std::size_t count = static_cast<std::size_t>(static_cast<std::int64_t>(Width) * Height);
    checksum = ChecksumSeed ^ XorBytesByLane(content, 0, std::min(pixelsAt, CoveredBytes(size)));
    const std::size_t covered = CoveredPixels(pixelsAt, count, size);
    if (covered > 0)
        checksum ^= RotateLeft32(WriteLE32ArrayXor(p, Picture->Row(0), covered), 8 * (pixelsAt % 4));
    if (count > covered)
        WriteLE32Array(p + 4 * covered, Picture->Row(0) + covered, count - covered);
    checksum ^= XorBytesByLane(content, pixelsAt + 4 * covered, CoveredBytes(size));
    return SkinOk;
}

std::int32_t twJDSkin::ComputeChecksum(const std::uint8_t* content, std::int32_t size)
{
    const std::int64_t words = size >= 4 ? (static_cast<std::int64_t>(size) - 4) / 4 : 0;
    return static_cast<std::int32_t>(ChecksumSeed ^ XorLE32Array(content, static_cast<std::size_t>(words)));
}

std::int32_t twJDSkin::LoadFromBuffer(const std::uint8_t* content, std::int32_t size)
{
    std::uint32_t checksum = 0;
    return TakeApart(content, size, checksum, nullptr);
}

std::int32_t twJDSkin::TakeApart(const std::uint8_t* content, std::int32_t size, std::uint32_t& checksum,
                                 twSkinPicture::Words* buffer)
{
    try {
        const std::int64_t end = size;
        std::int64_t at = 0;

        if (end < FixedPartSize)
            return SkinCorrupt;
        std::memcpy(Signature, content, 4);
        Signature[4] = '\0';
        std::int32_t* const words[] = {&ProgramId, &Param1, &Param2, &Width, &Height, &Param3, &Param4};
        at = 4;
        for (std::int32_t* word : words) {
            *word = ReadLE32Signed(content + at);
            at += 4;
        }
        TransparentColor = ReadLE32(content + at);
        at += 4;

        for (auto field : TextFields) {
            const std::int64_t taken = Codec->ReadText(content + at, end - at, this->*field);
            if (taken < 0)
                return SkinCorrupt;
            at += taken;
        }

        if (Width < 0 || Height < 0)
            return SkinCorrupt;
        const std::int64_t pixelBytes = PixelBlockSize(Width, Height, end - at - ChecksumSize);
        if (pixelBytes < 0 || pixelBytes + ChecksumSize > end - at)
            return SkinCorrupt;

        const std::size_t pixelsAt = static_cast<std::size_t>(at);
        const std::size_t count = static_cast<std::size_t>(pixelBytes / 4);
        const std::size_t covered = CoveredPixels(pixelsAt, count, size);
        // The checksum takes each word as stored, wherever the fields lie. With an odd number
        // of text units the pixel block starts two bytes past a covered word, which a
        // rotation of the pixels' exclusive-or makes up for.
        const unsigned pixelRotation = 8 * (pixelsAt % 4);
        checksum = ChecksumSeed ^ XorBytesByLane(content, 0, std::min(pixelsAt, CoveredBytes(size))) ^
                   XorBytesByLane(content, pixelsAt + 4 * covered, CoveredBytes(size));
        if (HostIsLittleEndian && buffer && 2 * pixelBytes >= end) {
            // Mostly pixels: they stay in the buffer they were read into, moved down onto a
            // word when they start past one, and the picture takes the buffer over.
            std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(buffer->data());
            COLORREF* pixels = buffer->data() + pixelsAt / 4;
            std::uint32_t any = 0;
            checksum ^=
                RotateLeft32(pixelsAt % 4 == 0 ? XorAndOrArray(pixels, covered, any)
                                               : MoveDownXorAndOr(pixels, bytes + pixelsAt, covered, any),
                             pixelRotation);
            for (std::size_t i = covered; i < count; ++i) {
                std::memmove(pixels + i, bytes + pixelsAt + 4 * i, 4);
                any |= pixels[i];
            }
            // A stored value whose top byte is set keeps its low 24 bits.
            if (any & 0xFF000000u)
                for (std::size_t i = 0; i < count; ++i)
                    pixels[i] &= 0x00FFFFFFu;
            Checksum = ReadLE32Signed(content + pixelsAt + 4 * count);
            Picture->Adopt(std::move(*buffer), pixelsAt / 4, Width, Height);
            return SkinOk;
        }

        // Every pixel is written below, so the picture is not whitened first.
        Picture->ResizeForOverwrite(Width, Height);
        // A stored value whose top byte is set keeps its low 24 bits.
        if (covered > 0)
            checksum ^= RotateLeft32(ReadLE32ArrayXor(Picture->Row(0), content + at, covered, 0x00FFFFFFu),
                                     pixelRotation);
        if (count > covered)
            ReadLE32ArrayXor(Picture->Row(0) + covered, content + at + 4 * covered, count - covered,
                             0x00FFFFFFu);
        at += pixelBytes;
        Checksum = ReadLE32Signed(content + at);
        return SkinOk;
    } catch (const std::bad_alloc&) {
        // A text or the picture that cannot be made: the one exception inside the library,
        // from its containers, turned into the out-of-memory result where it is called.
        return SkinException;
    }
}

std::int32_t twJDSkin::SaveToStream(twStream& stream)
{
    std::int32_t size = 0;
    if (GetFileSize(size) != SkinOk || size > MaxContentSize)
        return SkinBadLength;
    try {
        std::unique_ptr<std::uint8_t[]> file(new std::uint8_t[static_cast<std::size_t>(size) + 4]);
        WriteLE32(file.get(), static_cast<std::uint32_t>(size));
        std::uint8_t* content = file.get() + 4;
        std::uint32_t checksum = 0;
        const std::int32_t laidOut = LayOut(content, size, checksum);
        if (laidOut != SkinOk)
            return laidOut;
        Checksum = static_cast<std::int32_t>(checksum);
        WriteLE32(content + size - 4, static_cast<std::uint32_t>(Checksum));
        const std::size_t total = static_cast<std::size_t>(size) + 4;
        if (stream.Write(file.get(), total) < total)
            return stream.Failed() ? SkinException : SkinShortTransfer;
        return SkinOk;
    } catch (const std::bad_alloc&) {
        // No memory for the file's bytes; streams never throw.
        return SkinException;
    }
}

std::int32_t twJDSkin::LoadFromStream(twStream& stream)
{
    lastComputedChecksum_ = 0;
    try {
        std::uint8_t prefix[4];
        if (stream.Read(prefix, 4) < 4)
            return stream.Failed() ? Failed(twLoadProblem::Exception, SkinException)
                                   : Failed(twLoadProblem::NoLength, SkinBadLength);
        const std::int32_t size = ReadLE32Signed(prefix);
        if (size < 0 || size > MaxContentSize)
            return Failed(UnlessNotASkin(twLoadProblem::LengthOutOfRange, stream, nullptr, 0), SkinBadLength);

        // Words, so that the picture can take the buffer over.
        twSkinPicture::Words buffer((static_cast<std::size_t>(size) + 3) / 4);
        std::uint8_t* const content = reinterpret_cast<std::uint8_t*>(buffer.data());
        const std::size_t got = stream.Read(content, static_cast<std::size_t>(size));
        if (got < static_cast<std::size_t>(size) && stream.Failed())
            return Failed(twLoadProblem::Exception, SkinException);
        if (got < static_cast<std::size_t>(size))
            return Failed(UnlessNotASkin(twLoadProblem::ShortContent, stream, content, got),
                          SkinShortTransfer);

        std::uint32_t checksum = 0;
        const std::int32_t takenApart = TakeApart(content, size, checksum, &buffer);
        if (takenApart == SkinCorrupt)
            return Failed(
                UnlessNotASkin(twLoadProblem::DoesNotFit, stream, content, static_cast<std::size_t>(size)),
                takenApart);
        if (takenApart != SkinOk)
            return Failed(twLoadProblem::Exception, takenApart);
        lastComputedChecksum_ = static_cast<std::int32_t>(checksum);
        if (lastComputedChecksum_ != Checksum)
            return Failed(twLoadProblem::ChecksumMismatch, SkinCorrupt);
        return Failed(twLoadProblem::None, SkinOk);
    } catch (const std::bad_alloc&) {
        // No memory for the content's buffer; streams never throw.
        return Failed(twLoadProblem::Exception, SkinException);
    }
}
