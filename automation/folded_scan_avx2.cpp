// The FilterText scan with AVX2, sixteen starts a compare (32 in Latin-1 text); this file alone is
// built for AVX2, and folded_scan.cpp calls it only where the CPU has it.

#include "automation/folded_scan_kernel.h"

#include <immintrin.h>

namespace automation {
namespace {

struct Avx2 {
    static constexpr qsizetype kUnits = 16;
    static __m256i splat(char16_t c) { return _mm256_set1_epi16(static_cast<short>(c)); }
    static __m256i load(const char16_t* at)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    static std::uint32_t equal(__m256i units, __m256i fold, __m256i value)
    {
        return static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_or_si256(units, fold), value)));
    }
};

struct Avx2Bytes {
    static constexpr qsizetype kUnits = 32;
    static __m256i splat(char c) { return _mm256_set1_epi8(c); }
    static __m256i load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static std::uint32_t equal(__m256i units, __m256i fold, __m256i value)
    {
        return static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(units, fold), value)));
    }
};

} // namespace

bool avx2ContainsFolded(const char16_t* text, qsizetype size, const char16_t* needle, qsizetype length)
{
    return vectorContainsFolded<Avx2>(text, size, needle, length);
}

bool avx2ContainsFolded(const char* text, qsizetype size, const char* needle, qsizetype length)
{
    return vectorContainsFolded<Avx2Bytes>(text, size, needle, length);
}

bool avx2ContainsFoldedReadingAhead(const char* text, qsizetype size, const char* needle, qsizetype length)
{
    return vectorContainsFoldedReadingAhead<Avx2Bytes>(text, size, needle, length);
}

} // namespace automation
