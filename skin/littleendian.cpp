/*
 * Copies, masks and folds arrays of 32-bit words in one pass each, for the pixel block and the
 * checksum. On a little-endian host the functions over stored bytes run a plain loop or its AVX2
 * copy, as HasAvx2 answers; on other hosts the reading, writing and checksum ones go through
 * ReadLE32 and WriteLE32 word by word. Both ways give the same result, because exclusive-or and
 * inclusive-or do not depend on order, so separate lanes can be gathered and joined at the end.
 */
#include "littleendian.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// These loops run over every byte of a large skin. Written one word at a time, each becomes
// vector code; on a processor with AVX2 a second copy built for it runs, wider vectors
// taking the pixel block of a large skin noticeably faster than the baseline SSE2 ones.
// The move down onto a word, whose source and destination overlap, is left alone by the
// compiler, so its AVX2 copy is written with vectors by hand.
namespace {

#if defined(__GNUC__)
// Inlining has to be forced: the loop's body is built for AVX2 only when it becomes part of a
// function with that target, while a separate call would run the baseline code.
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
        // The bytes may start at any address, so the word is copied out instead of being read
        // through a cast pointer.
        std::memcpy(&word, p + 4 * i, 4);
        // Taken before the mask, since the checksum covers words as stored: 0xFF112233 counts
        // whole here, while 0x00112233 is what a mask of 0x00FFFFFF keeps.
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
        // A bit ends up set when at least one word has it, so a single test after the pass tells
        // whether some top byte was not zero.
        either |= words[i];
    }
    any = either;
    return all;
}

// Block by block, each read whole before it is written, so that a destination that
// overlaps the source from below never overwrites a word not yet read.
PELTWRIGHT_INLINE std::uint32_t MoveDownLoop(std::uint32_t* words, const std::uint8_t* p, std::size_t count,
                                             std::uint32_t& any)
{
    constexpr std::size_t Block = 8;
    // One accumulator for each place in a block, joined after the loops.
    std::uint32_t all[Block] = {};
    std::uint32_t either[Block] = {};
    std::size_t i = 0;
    for (; i + Block <= count; i += Block) {
        std::uint32_t block[Block];
        std::memcpy(block, p + 4 * i, sizeof block);
        for (std::size_t k = 0; k < Block; ++k) {
            all[k] ^= block[k];
            either[k] |= block[k];
        }
        std::memcpy(words + i, block, sizeof block);
    }
    // The last count % 8 words, all gathered in lane 0: of 19 words, two blocks take 16 and this
    // loop takes 3.
    for (; i < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, p + 4 * i, 4);
        all[0] ^= word;
        either[0] |= word;
        std::memcpy(words + i, &word, 4);
    }
    std::uint32_t xored = 0;
    // Set even when `count` is 0, so the caller need not clear it.
    any = 0;
    for (std::size_t k = 0; k < Block; ++k) {
        xored ^= all[k];
        any |= either[k];
    }
    return xored;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Functions marked so may hold AVX2 instructions, which fault on a processor without them; call
// them only after HasAvx2 has returned true.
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

// Each vector is loaded before it is stored, and stores stay below the loads still to come.
PELTWRIGHT_AVX2 std::uint32_t MoveDownAvx2(std::uint32_t* words, const std::uint8_t* p, std::size_t count,
                                           std::uint32_t& any)
{
    __m256i all = _mm256_setzero_si256();
    __m256i either = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Loads and stores are the unaligned kind, as neither pointer need lie on a 32-byte
        // boundary.
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * i));
        all = _mm256_xor_si256(all, block);
        either = _mm256_or_si256(either, block);
        // With `words` two bytes below `p`, this store ends two bytes before the next load begins.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + i), block);
    }
    std::uint32_t lanes[8];
    std::uint32_t orLanes[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), all);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(orLanes), either);
    std::uint32_t tailAny = 0;
    // At most 7 words are left, still with the destination at or below the source. The call sets
    // its `any` afresh, so the vector lanes are added afterwards.
    std::uint32_t xored = MoveDownLoop(words + i, p + 4 * i, count - i, tailAny);
    any = tailAny;
    for (int k = 0; k < 8; ++k) {
        xored ^= lanes[k];
        any |= orLanes[k];
    }
    return xored;
}

bool HasAvx2()
{
    // The processor is asked on the first call only; later calls return the kept answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
constexpr bool HasAvx2()
{
    return false;
}
// The AVX2 names stand for the plain loops here, so that the choices below still compile although
// HasAvx2 is constantly false.
#define ReadXorAvx2 ReadXorLoop
#define WriteXorAvx2 WriteXorLoop
#define XorAvx2 XorLoop
#define XorAndOrAvx2 XorAndOrLoop
#define MoveDownAvx2 MoveDownLoop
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
            // Built from single bytes, so the bytes 01 00 00 00 give 1 whatever the host's order.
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
    // No branch on byte order is needed, as these words are already in the host's order.
    return HasAvx2() ? XorAndOrAvx2(words, count, any) : XorAndOrLoop(words, count, any);
}

std::uint32_t MoveDownXorAndOr(std::uint32_t* words, const std::uint8_t* p, std::size_t count,
                               std::uint32_t& any)
{
    // The bytes at `p` are taken in the host's order without conversion, so for stored
    // little-endian words the caller must first check HostIsLittleEndian, as TakeApart does.
    return HasAvx2() ? MoveDownAvx2(words, p, count, any) : MoveDownLoop(words, p, count, any);
}
