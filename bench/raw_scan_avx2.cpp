// The raw scan with AVX2, sixty-four bytes or thirty-two UTF-16 units a mask; this file alone is built
// for AVX2, and raw_scan.cpp calls it only where the CPU has it.

#include "bench/raw_scan_kernel.h"

#include <immintrin.h>

namespace bench {
namespace {

struct Avx2Bytes {
    using Unit = char;
    static constexpr std::size_t kUnitsPerMask = 32;
    // One bit per byte of the 32 at `at` that equals `value` once `fold` is or-ed in.
    static std::uint64_t equalMask(const char* at, char fold, char value)
    {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_or_si256(units, _mm256_set1_epi8(fold)), _mm256_set1_epi8(value))));
    }
};

struct Avx2 {
    using Unit = char16_t;
    static constexpr std::size_t kUnitsPerMask = 32;
    // One bit per unit of the 32 at `at` that equals `value` once `fold` is or-ed in.
    static std::uint64_t equalMask(const char16_t* at, char16_t fold, char16_t value)
    {
        const __m256i f = _mm256_set1_epi16(static_cast<short>(fold));
        const __m256i v = _mm256_set1_epi16(static_cast<short>(value));
        const auto equal = [&](const char16_t* from) {
            const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
            return _mm256_cmpeq_epi16(_mm256_or_si256(units, f), v);
        };
        // Packing works within each 128-bit lane; the permute puts the units back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi16(equal(at), equal(at + 16)), 0xD8);
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(packed));
    }
};

} // namespace

std::size_t avx2ScanBlock(const RawColumnView* columns, std::size_t columnCount, std::size_t begin,
    std::size_t end, const RawNeedle& needle, std::int32_t* out)
{
    return scanBlock<Avx2Bytes, Avx2>(columns, columnCount, begin, end, needle, out);
}

} // namespace bench
