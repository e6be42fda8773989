#include "automation/latin1_units.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace automation {

bool isLatin1(QStringView text)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i all = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8)
        all = _mm_or_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)));
    // A unit at or above 0x100 has a bit in its high byte.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi16(all, 8), _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    char16_t rest = 0;
    for (; i < size; ++i)
        rest |= units[i];
    return rest < 0x100;
}

bool narrowLatin1(QStringView text, char* out)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
#if defined(__SSE2__)
    // Eight units a step; a text of eight or more ends with its last eight,
    // overlapping the ones before: writing them twice writes the same.
    if (size >= 8) {
        __m128i all = _mm_setzero_si128();
        for (qsizetype i = 0;; i = std::min(i + 8, size - 8)) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            all = _mm_or_si128(all, eight);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(eight, eight));
            if (i == size - 8)
                break;
        }
        // A unit at or above 0x100 has a bit in its high byte.
        return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi16(all, 8), _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    char16_t all = 0;
    for (qsizetype i = 0; i < size; ++i) {
        all |= units[i];
        out[i] = static_cast<char>(units[i]);
    }
    return all < 0x100;
}

void widenLatin1(const char* in, qsizetype size, char16_t* out)
{
#if defined(__SSE2__)
    // Eight bytes a load; a text of eight or more ends with its last eight,
    // overlapping the ones before: writing them twice writes the same.
    if (size >= 8) {
        const __m128i zero = _mm_setzero_si128();
        for (qsizetype i = 0;; i = std::min(i + 8, size - 8)) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
            if (i == size - 8)
                return;
        }
    }
#endif
    for (qsizetype i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(in[i]);
}

} // namespace automation
