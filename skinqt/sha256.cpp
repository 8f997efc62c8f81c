/*
 * Computes SHA-256 with the processor's SHA instructions or through Qt, as settled once in the
 * constructor. On the instruction path Add cuts the input into 64-byte blocks, keeps an unfinished
 * one in block_ between calls and has ShaBlocks fold full ones into state_, from which Result
 * reads the digest after padding. On the other path both methods hand the work to qt_.
 */
#include "sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PELTWRIGHT_SHA_INSTRUCTIONS 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

#ifdef PELTWRIGHT_SHA_INSTRUCTIONS

// ShaBlocks is compiled for all three extensions, so each must be reported before it may run; a
// processor lacking one could stop at an illegal instruction.
bool HasShaInstructions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSSE3) || !(c & bit_SSE4_1))
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}

alignas(16) const std::uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Runs `blocks` blocks of 64 bytes through the state, four rounds a step.
__attribute__((target("sha,sse4.1,ssse3"))) void ShaBlocks(std::uint32_t state[8], const unsigned char* data,
                                                            std::size_t blocks)
{
    // Reverses the bytes within each 32-bit word: 61 62 63 80 in the data becomes the number
    // 0x61626380.
    const __m128i bigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The instructions take the state as ABEF and CDGH.
    __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        // Four words of the message schedule each, for steps g, g+1, g+2 and g+3 in turn.
        __m128i words[4];
        for (int i = 0; i < 4; ++i)
            words[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), bigEndian);
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            const __m128i current = words[g & 3];
            __m128i message =
                _mm_add_epi32(current, _mm_load_si128(reinterpret_cast<const __m128i*>(RoundConstants + 4 * g)));
            // Two rounds a call: the result is the new ABEF, and the old ABEF serves as the new
            // CDGH. So it goes into cdgh, and the second call, with the upper two message words
            // moved down, swaps the roles back.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            if (g >= 3 && g <= 14) {
                __m128i& next = words[(g + 1) & 3];
                // Adds the words seven places back: for words 16 to 19 these are 9 to 12. This
                // must come before the sha256msg1 below, which overwrites the group read here.
                next = _mm_add_epi32(next, _mm_alignr_epi8(current, words[(g + 3) & 3], 4));
                next = _mm_sha256msg2_epu32(next, current);
            }
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
            // Step g readies the group that step g + 3 uses, so after g = 12 none is left to
            // ready.
            if (g >= 1 && g <= 12)
                words[(g + 3) & 3] = _mm_sha256msg1_epu32(words[(g + 3) & 3], current);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#else

void ShaBlocks(std::uint32_t*, const unsigned char*, std::size_t) {}

#endif

}  // namespace

#ifdef PELTWRIGHT_SHA_INSTRUCTIONS
TSha256::TSha256() : instructions_(HasShaInstructions()) {}
#else
TSha256::TSha256() = default;
#endif

void TSha256::Add(const char* data, std::size_t size)
{
    if (!instructions_) {
        qt_.addData(QByteArrayView(data, static_cast<qsizetype>(size)));
        return;
    }
    total_ += size;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // With 40 bytes held and 100 added, 24 complete the block, 64 go straight from the caller's
    // memory and 12 are held for the next call.
    if (held_ > 0) {
        const std::size_t taken = std::min(size, sizeof block_ - held_);
        std::memcpy(block_ + held_, bytes, taken);
        held_ += taken;
        bytes += taken;
        size -= taken;
        if (held_ < sizeof block_)
            return;
        ShaBlocks(state_, block_, 1);
        held_ = 0;
    }
    ShaBlocks(state_, bytes, size / 64);
    held_ = size % 64;
    std::memcpy(block_, bytes + size - held_, held_);
}

// The padding goes through Add into state_ and total_, so on the instruction path this may be
// called once, after the last Add, and the bit count is taken before the padding.
QByteArray TSha256::Result()
{
    if (!instructions_)
        return qt_.result();
    // A one bit, zeros, and the length in bits, to a whole number of blocks.
    const std::uint64_t bits = total_ * 8;
    unsigned char tail[72] = {0x80};
    // Counts the 0x80 too. With 3 bytes held it is 53, and the tail of 61 fills one block; with 56
    // held the length no longer fits, so it is 64, and the tail takes all 72 bytes to end a second
    // block.
    const std::size_t zeros = (held_ < 56 ? 56 : 120) - held_;
    for (int i = 0; i < 8; ++i)
        tail[zeros + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    Add(reinterpret_cast<const char*>(tail), zeros + 8);
    QByteArray digest(32, Qt::Uninitialized);
    for (int i = 0; i < 32; ++i)
        digest[i] = static_cast<char>(state_[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}
