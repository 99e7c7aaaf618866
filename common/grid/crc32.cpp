#include "common/grid/crc32.h"

#include <zlib.h>

#ifdef __x86_64__
#include <immintrin.h>
#define QOLN_CRC32_FOLDING 1
#endif

namespace {

quint32 TableCrc32(quint32 crc, const char *data, qsizetype size)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef *>(data), size_t(size)));
}

#ifdef QOLN_CRC32_FOLDING

// Folding the message by carry-less multiplication: each 128-bit lane is multiplied by x^n mod P
// for the distance n it moves forward and added to the data there, so four lanes run side by
// side over 64-byte blocks and are then folded into one. The constants are those powers of x
// modulo the CRC-32 polynomial 0x104C11DB7, bit-reflected (the register holds the lowest power
// in its lowest bit, as zlib's CRC does), and the polynomial and its Barrett quotient
// x^64 / P for the last reduction from 64 to 32 bits.
constexpr quint64 FoldBy4Low = 0x154442bd4;  // x^(4*128+32) mod P
constexpr quint64 FoldBy4High = 0x1c6e41596; // x^(4*128-32) mod P
constexpr quint64 FoldBy1Low = 0x1751997d0;  // x^(128+32) mod P
constexpr quint64 FoldBy1High = 0x0ccaa009e; // x^(128-32) mod P
constexpr quint64 FoldTo32 = 0x163cd6124;    // x^64 mod P
constexpr quint64 Polynomial = 0x1db710641;
constexpr quint64 BarrettQuotient = 0x1f7011641;

__attribute__((target("pclmul,sse4.1"))) __m128i Fold(__m128i lane, __m128i constants, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__m128i Load(const char *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

// The register of the CRC (not inverted) after `size` bytes, a multiple of 16 of at least 64.
__attribute__((target("pclmul,sse4.1"))) quint32 FoldedCrc32(quint32 crc, const char *data,
                                                             qsizetype size)
{
    __m128i lanes[4] = {_mm_xor_si128(Load(data), _mm_cvtsi32_si128(int(crc))), Load(data + 16),
                        Load(data + 32), Load(data + 48)};
    data += 64;
    size -= 64;
    const __m128i by4 = _mm_set_epi64x(qint64(FoldBy4High), qint64(FoldBy4Low));
    for (; size >= 64; data += 64, size -= 64)
        for (int lane = 0; lane < 4; ++lane)
            lanes[lane] = Fold(lanes[lane], by4, Load(data + 16 * lane));
    const __m128i by1 = _mm_set_epi64x(qint64(FoldBy1High), qint64(FoldBy1Low));
    __m128i folded = lanes[0];
    for (int lane = 1; lane < 4; ++lane)
        folded = Fold(folded, by1, lanes[lane]);
    for (; size >= 16; data += 16, size -= 16)
        folded = Fold(folded, by1, Load(data));

    // 128 bits to 64, then to 32 (multiplying in 32 zero bits), then Barrett's reduction.
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    folded = _mm_xor_si128(_mm_srli_si128(folded, 8), _mm_clmulepi64_si128(folded, by1, 0x10));
    folded = _mm_xor_si128(_mm_srli_si128(folded, 4),
                           _mm_clmulepi64_si128(_mm_and_si128(folded, mask32),
                                                _mm_set_epi64x(0, qint64(FoldTo32)), 0x00));
    const __m128i barrett = _mm_set_epi64x(qint64(BarrettQuotient), qint64(Polynomial));
    __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(folded, mask32), barrett, 0x10);
    quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, mask32), barrett, 0x00);
    return quint32(_mm_extract_epi32(_mm_xor_si128(folded, quotient), 1));
}

bool CanFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

} // namespace

quint32 Crc32(quint32 crc, const char *data, qsizetype size)
{
#ifdef QOLN_CRC32_FOLDING
    if (size >= 64 && CanFold()) {
        const qsizetype folded = size & ~qsizetype(15);
        // zlib's CRC is the register inverted before and after.
        crc = ~FoldedCrc32(~crc, data, folded);
        data += folded;
        size -= folded;
    }
#endif
    return TableCrc32(crc, data, size);
}
