#pragma once

// The folded search for a needle of one or two units, inline where the filter
// walk calls it: "*A*" and "*AN*" are the patterns typed first and most, and
// over names of a dozen units the general scan's run-time choice of vector
// width and its call cost more than the compare itself.
//
//   const automation::ShortNeedle needle = automation::shortNeedle(u"an");
//   automation::containsFoldedShort(u"Hollick, Brandt", needle);   // true
//
// Eight starts a compare with SSE2, the last eight overlapping those before
// them, so that no unit past the text is read; unit by unit below that.
// Latin-1 text, a byte a unit, takes sixteen starts a compare, or two
// overlapping halves of eight for a text shorter than that.

#include <QLatin1StringView>
#include <QStringView>

#include <algorithm>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace automation {

/// A lower-case ASCII needle of one or two units, each with the bit that
/// folds an ASCII capital into it; `length` 0 for a needle of any other length.
struct ShortNeedle {
    qsizetype length = 0;
    char16_t units[2] {};
    char16_t caseBits[2] {};
    // The two units and their case bits, in that order, each in every lane of
    // a vector of UTF-16 units and of one of bytes: a search of a short text
    // loads them rather than spreading each over its lanes again.
    alignas(16) char16_t unitLanes[4][8] {};
    alignas(16) unsigned char byteLanes[4][16] {};
};

[[nodiscard]] inline ShortNeedle shortNeedle(QStringView needle)
{
    ShortNeedle made;
    if (needle.size() < 1 || needle.size() > 2)
        return made;
    made.length = needle.size();
    for (qsizetype k = 0; k < needle.size(); ++k) {
        const char16_t c = needle[k].unicode();
        made.units[k] = c;
        made.caseBits[k] = (c >= u'a' && c <= u'z') ? 0x20 : 0;
    }
    const char16_t spread[4] = { made.units[0], made.caseBits[0], made.units[1], made.caseBits[1] };
    for (int v = 0; v < 4; ++v) {
        std::fill(std::begin(made.unitLanes[v]), std::end(made.unitLanes[v]), spread[v]);
        std::fill(std::begin(made.byteLanes[v]), std::end(made.byteLanes[v]),
            static_cast<unsigned char>(spread[v]));
    }
    return made;
}

#if defined(__SSE2__)
namespace detail {

inline __m128i lanes(const char16_t (&units)[8])
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(units));
}

inline __m128i lanes(const unsigned char (&bytes)[16])
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

} // namespace detail
#endif

/// containsFoldedAscii(text, needle) for a needle that shortNeedle made.
[[nodiscard]] inline bool containsFoldedShort(QStringView text, const ShortNeedle& needle)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    const bool pair = needle.length == 2;
#if defined(__SSE2__)
    if (size >= 8 + needle.length - 1) {
        const __m128i first = detail::lanes(needle.unitLanes[0]);
        const __m128i firstCase = detail::lanes(needle.unitLanes[1]);
        const __m128i second = detail::lanes(needle.unitLanes[2]);
        const __m128i secondCase = detail::lanes(needle.unitLanes[3]);
        const qsizetype last = size - 8 - (needle.length - 1);
        for (qsizetype p = 0;; p = std::min(p + 8, last)) {
            const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + p));
            __m128i hit = _mm_cmpeq_epi16(_mm_or_si128(at, firstCase), first);
            if (pair) {
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + p + 1));
                hit = _mm_and_si128(hit, _mm_cmpeq_epi16(_mm_or_si128(next, secondCase), second));
            }
            if (_mm_movemask_epi8(hit) != 0)
                return true;
            if (p == last)
                return false;
        }
    }
#endif
    for (qsizetype s = 0; s + needle.length <= size; ++s) {
        if (char16_t(units[s] | needle.caseBits[0]) == needle.units[0]
            && (!pair || char16_t(units[s + 1] | needle.caseBits[1]) == needle.units[1]))
            return true;
    }
    return false;
}

#if defined(__SSE2__)
namespace detail {

// The starts among the bytes `at` where the needle is, `next` being the
// same bytes one further on, as a mask of one bit a start.
inline int foldedShortHits(__m128i at, __m128i next, const ShortNeedle& needle)
{
    const __m128i first = lanes(needle.byteLanes[0]);
    const __m128i firstCase = lanes(needle.byteLanes[1]);
    __m128i hit = _mm_cmpeq_epi8(_mm_or_si128(at, firstCase), first);
    if (needle.length == 2) {
        const __m128i second = lanes(needle.byteLanes[2]);
        const __m128i secondCase = lanes(needle.byteLanes[3]);
        hit = _mm_and_si128(hit, _mm_cmpeq_epi8(_mm_or_si128(next, secondCase), second));
    }
    return _mm_movemask_epi8(hit);
}

inline __m128i loadBytes16(const char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline __m128i loadBytes8(const char* at)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
}

} // namespace detail
#endif

/// containsFoldedShort for Latin-1 text, a byte a unit.
[[nodiscard]] inline bool containsFoldedShort(QLatin1StringView text, const ShortNeedle& needle)
{
    const char* bytes = text.data();
    const qsizetype size = text.size();
    const qsizetype tail = needle.length - 1;
#if defined(__SSE2__)
    if (size >= 16 + tail) {
        const qsizetype last = size - 16 - tail;
        for (qsizetype p = 0;; p = std::min(p + 16, last)) {
            if (detail::foldedShortHits(
                    detail::loadBytes16(bytes + p), detail::loadBytes16(bytes + p + tail), needle)
                != 0)
                return true;
            if (p == last)
                return false;
        }
    }
    if (size >= 8 + tail) {
        // The upper halves load as zero bytes, which a needle unit may equal.
        const qsizetype last = size - 8 - tail;
        const int hits
            = detail::foldedShortHits(detail::loadBytes8(bytes), detail::loadBytes8(bytes + tail), needle)
            | detail::foldedShortHits(
                detail::loadBytes8(bytes + last), detail::loadBytes8(bytes + last + tail), needle);
        return (hits & 0xFF) != 0;
    }
#endif
    for (qsizetype s = 0; s + needle.length <= size; ++s) {
        const auto unit
            = [&](qsizetype k) { return static_cast<char16_t>(static_cast<unsigned char>(bytes[k])); };
        if (char16_t(unit(s) | needle.caseBits[0]) == needle.units[0]
            && (tail == 0 || char16_t(unit(s + 1) | needle.caseBits[1]) == needle.units[1]))
            return true;
    }
    return false;
}

} // namespace automation
