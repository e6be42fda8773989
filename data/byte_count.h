#pragma once

// How often a byte occurs in text: line ends to count a segment's lines,
// quotes to know a cut's quote state. Sixteen bytes a step where the CPU has
// SSE2, as every x86-64 one has.
//
//   countByte("a\nb\n", '\n'); // 2

#include <QByteArrayView>

#include <algorithm>
#include <bit>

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
    for (; end - at >= 16; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        count += std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))));
    }
#endif
    return count + std::count(at, end, byte);
}

} // namespace data
