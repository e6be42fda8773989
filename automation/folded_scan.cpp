#include "automation/folded_scan.h"

#include "automation/folded_scan_kernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace automation {
namespace {

#if defined(__SSE2__)
struct Sse2 {
    static constexpr qsizetype kUnits = 8;
    static __m128i splat(char16_t c) { return _mm_set1_epi16(static_cast<short>(c)); }
    static __m128i load(const char16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static std::uint32_t equal(__m128i units, __m128i fold, __m128i value)
    {
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(units, fold), value)));
    }
};

struct Sse2Bytes {
    static constexpr qsizetype kUnits = 16;
    static __m128i splat(char c) { return _mm_set1_epi8(c); }
    static __m128i load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static std::uint32_t equal(__m128i units, __m128i fold, __m128i value)
    {
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(units, fold), value)));
    }
};

// The AVX2 loops' widths, for the length they need.
struct Avx2Width {
    static constexpr qsizetype kUnits = 16;
};
struct Avx2BytesWidth {
    static constexpr qsizetype kUnits = 32;
};

bool sse2ContainsFoldedReadingAhead(const char* text, qsizetype size, const char* needle, qsizetype length)
{
    return vectorContainsFoldedReadingAhead<Sse2Bytes>(text, size, needle, length);
}

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

} // namespace

bool containsFoldedAscii(QStringView text, QStringView needle)
{
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
#if defined(__SSE2__)
    if (size >= vectorMinimum<Avx2Width>(needle.size()) && hasAvx2())
        return avx2ContainsFolded(units, size, needle.utf16(), needle.size());
    return containsFolded<Sse2>(units, size, needle.utf16(), needle.size());
#else
    return scalarContainsFolded(units, size, needle.utf16(), needle.size());
#endif
}

FoldedScan foldedScanReadingAhead()
{
#if defined(__SSE2__)
    if (hasAvx2())
        return &avx2ContainsFoldedReadingAhead;
    return &sse2ContainsFoldedReadingAhead;
#else
    return [](const char* text, qsizetype size, const char* needle, qsizetype length) {
        return scalarContainsFolded(text, size, needle, length);
    };
#endif
}

bool containsFoldedAscii(QLatin1StringView text, QLatin1StringView needle)
{
    const char* bytes = text.data();
    const qsizetype size = text.size();
#if defined(__SSE2__)
    if (size >= vectorMinimum<Avx2BytesWidth>(needle.size()) && hasAvx2())
        return avx2ContainsFolded(bytes, size, needle.data(), needle.size());
    return containsFolded<Sse2Bytes>(bytes, size, needle.data(), needle.size());
#else
    return scalarContainsFolded(bytes, size, needle.data(), needle.size());
#endif
}

bool containsFoldedAscii(QStringView text, QStringView needle, std::size_t& steps)
{
#if defined(__SSE2__)
    return containsFolded<Sse2>(
        text.utf16(), text.size(), needle.utf16(), needle.size(), UnitCount { steps });
#else
    return scalarContainsFolded(
        text.utf16(), text.size(), needle.utf16(), needle.size(), UnitCount { steps });
#endif
}

bool containsFoldedAsciiReadingAhead(QLatin1StringView text, QLatin1StringView needle, std::size_t& steps)
{
#if defined(__SSE2__)
    return vectorContainsFoldedReadingAhead<Sse2Bytes>(
        text.data(), text.size(), needle.data(), needle.size(), UnitCount { steps });
#else
    return scalarContainsFolded(text.data(), text.size(), needle.data(), needle.size(), UnitCount { steps });
#endif
}

} // namespace automation
