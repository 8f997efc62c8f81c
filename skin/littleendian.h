// Explicit little-endian access to byte buffers; never a struct cast over the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline std::uint32_t ReadLE32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::int32_t ReadLE32Signed(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(ReadLE32(p));
}

inline void WriteLE32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

inline std::uint16_t ReadLE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline void WriteLE16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

// Arrays of 32-bit words, as the pixel block and the checksum take them. Where the machine
// is little-endian itself the bytes are the words, so whole blocks are copied; fixed-size
// blocks let the compiler use vector registers.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool HostIsLittleEndian = true;
#else
inline constexpr bool HostIsLittleEndian = false;
#endif

inline void WriteLE32Array(std::uint8_t* p, const std::uint32_t* words, std::size_t count)
{
    if constexpr (HostIsLittleEndian) {
        if (count > 0)
            std::memcpy(p, words, count * 4);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            WriteLE32(p + 4 * i, words[i]);
    }
}

// Reads `count` words into `words`, each anded with `mask`, and returns the exclusive-or of
// the words as stored, so that a load takes the pixel block and its share of the checksum
// in one pass.
std::uint32_t ReadLE32ArrayXor(std::uint32_t* words, const std::uint8_t* p, std::size_t count,
                               std::uint32_t mask);
// Writes `count` words and returns their exclusive-or.
std::uint32_t WriteLE32ArrayXor(std::uint8_t* p, const std::uint32_t* words, std::size_t count);
// The exclusive-or of `count` words.
std::uint32_t XorLE32Array(const std::uint8_t* p, std::size_t count);
// The exclusive-or of `count` words in the host's order, and in `any` their inclusive-or.
std::uint32_t XorAndOrArray(const std::uint32_t* words, std::size_t count, std::uint32_t& any);
// The same for `count` words at `p`, each moved on the way to `words`, which may overlap
// them from below (words <= p).
std::uint32_t MoveDownXorAndOr(std::uint32_t* words, const std::uint8_t* p, std::size_t count,
                               std::uint32_t& any);

inline std::uint32_t RotateLeft32(std::uint32_t value, unsigned bits)
{
    bits &= 31;
    return bits == 0 ? value : value << bits | value >> (32 - bits);
}

// Bytes [begin, end) of `base` as the words at multiples of 4 from `base` take them: byte
// `at` lands in byte at % 4 of the result. Empty when end <= begin.
inline std::uint32_t XorBytesByLane(const std::uint8_t* base, std::size_t begin, std::size_t end)
{
    std::uint32_t all = 0;
    for (; begin < end && begin % 4 != 0; ++begin)
        all ^= static_cast<std::uint32_t>(base[begin]) << (8 * (begin % 4));
    if (begin < end) {
        const std::size_t words = (end - begin) / 4;
        all ^= XorLE32Array(base + begin, words);
        begin += 4 * words;
    }
    for (; begin < end; ++begin)
        all ^= static_cast<std::uint32_t>(base[begin]) << (8 * (begin % 4));
    return all;
}
