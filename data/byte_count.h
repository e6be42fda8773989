#pragma once

// How often a byte occurs in text: line ends to count a segment's lines,
// quotes to know a cut's quote state. Sixteen bytes a step where the CPU has
// SSE2, as every x86-64 one has.
//
//   countByte("a\nb\n", '\n'); // 2

#include <QByteArrayView>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data {

[[nodiscard]] inline qsizetype countByte(QByteArrayView bytes, char byte)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    qsizetype count = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    while (end - at >= 16) {
        // Each byte lane counts its matches, up to 255, before the lanes are summed:
        // no popcount a step, which x86-64 without POPCNT makes a call.
        const char* const stop = at + std::min<qsizetype>((end - at) / 16, 255) * 16;
        __m128i lanes = _mm_setzero_si128();
        for (; at != stop; at += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, wanted));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    return count + std::count(at, end, byte);
}

} // namespace data
