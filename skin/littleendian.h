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

// Reads `count` words, each anded with `mask`.
inline void ReadLE32Array(std::uint32_t* words, const std::uint8_t* p, std::size_t count, std::uint32_t mask)
{
    std::size_t i = 0;
    if constexpr (HostIsLittleEndian) {
        constexpr std::size_t Block = 16;
        for (; i + Block <= count; i += Block) {
            std::uint32_t block[Block];
            std::memcpy(block, p + 4 * i, sizeof block);
            for (std::size_t k = 0; k < Block; ++k)
                words[i + k] = block[k] & mask;
        }
    }
    for (; i < count; ++i)
        words[i] = ReadLE32(p + 4 * i) & mask;
}

// The exclusive-or of `count` words.
inline std::uint32_t XorLE32Array(const std::uint8_t* p, std::size_t count)
{
    constexpr std::size_t Block = 16;
    std::uint32_t lanes[Block] = {};
    std::size_t i = 0;
    if constexpr (HostIsLittleEndian) {
        for (; i + Block <= count; i += Block) {
            std::uint32_t block[Block];
            std::memcpy(block, p + 4 * i, sizeof block);
            for (std::size_t k = 0; k < Block; ++k)
                lanes[k] ^= block[k];
        }
    }
    for (; i < count; ++i)
        lanes[0] ^= ReadLE32(p + 4 * i);
    std::uint32_t all = 0;
    for (std::uint32_t lane : lanes)
        all ^= lane;
    return all;
}
