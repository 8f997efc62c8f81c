#include "littleendian.h"

// These loops run over every byte of a large skin. Written one word at a time, each becomes
// vector code; on a processor with AVX2 a second copy built for it runs, wider vectors
// taking the pixel block of a large skin noticeably faster than the baseline SSE2 ones.
namespace {

#if defined(__GNUC__)
#define PELTWRIGHT_INLINE inline __attribute__((always_inline))
#else
#define PELTWRIGHT_INLINE inline
#endif

PELTWRIGHT_INLINE std::uint32_t ReadXorLoop(std::uint32_t* __restrict words, const std::uint8_t* __restrict p,
                                            std::size_t count, std::uint32_t mask)
{
    std::uint32_t all = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, p + 4 * i, 4);
        all ^= word;
        words[i] = word & mask;
    }
    return all;
}

PELTWRIGHT_INLINE std::uint32_t WriteXorLoop(std::uint8_t* __restrict p,
                                             const std::uint32_t* __restrict words, std::size_t count)
{
    std::uint32_t all = 0;
    for (std::size_t i = 0; i < count; ++i) {
        all ^= words[i];
        std::memcpy(p + 4 * i, words + i, 4);
    }
    return all;
}

PELTWRIGHT_INLINE std::uint32_t XorLoop(const std::uint8_t* __restrict p, std::size_t count)
{
    std::uint32_t all = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, p + 4 * i, 4);
        all ^= word;
    }
    return all;
}

PELTWRIGHT_INLINE std::uint32_t XorAndOrLoop(const std::uint32_t* __restrict words, std::size_t count,
                                             std::uint32_t& any)
{
    std::uint32_t all = 0;
    std::uint32_t either = 0;
    for (std::size_t i = 0; i < count; ++i) {
        all ^= words[i];
        either |= words[i];
    }
    any = either;
    return all;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define PELTWRIGHT_AVX2 __attribute__((target("avx2")))

PELTWRIGHT_AVX2 std::uint32_t ReadXorAvx2(std::uint32_t* words, const std::uint8_t* p, std::size_t count,
                                          std::uint32_t mask)
{
    return ReadXorLoop(words, p, count, mask);
}

PELTWRIGHT_AVX2 std::uint32_t WriteXorAvx2(std::uint8_t* p, const std::uint32_t* words, std::size_t count)
{
    return WriteXorLoop(p, words, count);
}

PELTWRIGHT_AVX2 std::uint32_t XorAvx2(const std::uint8_t* p, std::size_t count)
{
    return XorLoop(p, count);
}

PELTWRIGHT_AVX2 std::uint32_t XorAndOrAvx2(const std::uint32_t* words, std::size_t count, std::uint32_t& any)
{
    return XorAndOrLoop(words, count, any);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
constexpr bool HasAvx2()
{
    return false;
}
#define ReadXorAvx2 ReadXorLoop
#define WriteXorAvx2 WriteXorLoop
#define XorAvx2 XorLoop
#define XorAndOrAvx2 XorAndOrLoop
#endif

}  // namespace

std::uint32_t ReadLE32ArrayXor(std::uint32_t* words, const std::uint8_t* p, std::size_t count,
                               std::uint32_t mask)
{
    if constexpr (HostIsLittleEndian) {
        return HasAvx2() ? ReadXorAvx2(words, p, count, mask) : ReadXorLoop(words, p, count, mask);
    } else {
        std::uint32_t all = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t word = ReadLE32(p + 4 * i);
            all ^= word;
            words[i] = word & mask;
        }
        return all;
    }
}

std::uint32_t WriteLE32ArrayXor(std::uint8_t* p, const std::uint32_t* words, std::size_t count)
{
    if constexpr (HostIsLittleEndian) {
        return HasAvx2() ? WriteXorAvx2(p, words, count) : WriteXorLoop(p, words, count);
    } else {
        std::uint32_t all = 0;
        for (std::size_t i = 0; i < count; ++i) {
            all ^= words[i];
            WriteLE32(p + 4 * i, words[i]);
        }
        return all;
    }
}

std::uint32_t XorLE32Array(const std::uint8_t* p, std::size_t count)
{
    if constexpr (HostIsLittleEndian) {
        return HasAvx2() ? XorAvx2(p, count) : XorLoop(p, count);
    } else {
        std::uint32_t all = 0;
        for (std::size_t i = 0; i < count; ++i)
            all ^= ReadLE32(p + 4 * i);
        return all;
    }
}

std::uint32_t XorAndOrArray(const std::uint32_t* words, std::size_t count, std::uint32_t& any)
{
    return HasAvx2() ? XorAndOrAvx2(words, count, any) : XorAndOrLoop(words, count, any);
}
