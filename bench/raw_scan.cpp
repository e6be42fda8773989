#include "bench/raw_scan.h"

#include "automation/latin1_units.h"
#include "bench/raw_scan_kernel.h"
#include "report/collector_pool.h"
#include "report/row_collector.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <numeric>
#include <vector>

namespace bench {
namespace {

// Past the last text: the widest mask, 64 units from its last unit, for
// each unit of the longest needle.
constexpr std::size_t kPadding = 64 + kMaxRawNeedle;

struct Sse2Bytes {
    using Unit = char;
    static constexpr std::size_t kUnitsPerMask = 32;
    // One bit per byte of the 32 at `at` that equals `value` once `fold` is or-ed in.
    static std::uint64_t equalMask(const char* at, char fold, char value)
    {
        const __m128i f = _mm_set1_epi8(fold);
        const __m128i v = _mm_set1_epi8(value);
        const auto equal = [&](const char* from) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(units, f), v)));
        };
        return equal(at) | std::uint64_t { equal(at + 16) } << 16;
    }
};

struct Sse2 {
    using Unit = char16_t;
    static constexpr std::size_t kUnitsPerMask = 16;
    // One bit per unit of the 16 at `at` that equals `value` once `fold` is or-ed in.
    static std::uint64_t equalMask(const char16_t* at, char16_t fold, char16_t value)
    {
        const __m128i f = _mm_set1_epi16(static_cast<short>(fold));
        const __m128i v = _mm_set1_epi16(static_cast<short>(value));
        const auto equal = [&](const char16_t* from) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            return _mm_cmpeq_epi16(_mm_or_si128(units, f), v);
        };
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(equal(at), equal(at + 8))));
    }
};

bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

} // namespace

void RawColumn::append(QStringView value)
{
    if (offsets.empty())
        offsets.push_back(0);
    if (wideOffsets.empty())
        wideOffsets.push_back(0);
    if (automation::isLatin1(value)) {
        const std::size_t at = bytes.size();
        bytes.resize(at + std::size_t(value.size()));
        automation::narrowLatin1(value, bytes.data() + at);
    } else {
        wideRecords.push_back(static_cast<std::uint32_t>(offsets.size() - 1));
        wideText.insert(wideText.end(), value.utf16(), value.utf16() + value.size());
        wideOffsets.push_back(static_cast<std::uint32_t>(wideText.size()));
    }
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    units += std::size_t(value.size());
}

void RawColumn::finish()
{
    if (offsets.empty())
        offsets.push_back(0);
    if (wideOffsets.empty())
        wideOffsets.push_back(0);
    bytes.resize(bytes.size() + kPadding, '\0');
    wideText.resize(wideText.size() + kPadding, u'\0');
    for (auto* part : { &offsets, &wideRecords, &wideOffsets })
        part->shrink_to_fit();
    bytes.shrink_to_fit();
    wideText.shrink_to_fit();
}

// The records are split by the grid's own collector: one contiguous block
// per thread, run on its pool with the caller's thread taking part, joined
// in order.
QList<std::int32_t> rawRows(std::span<const RawColumn> columns, QStringView needle, unsigned threads)
{
    std::vector<RawColumnView> views;
    for (const RawColumn& column : columns) {
        views.push_back({ column.bytes.data(), column.offsets.data(), column.wideRecords.data(),
            column.wideRecords.size(), column.wideText.data(), column.wideOffsets.data() });
    }
    assert(needle.size() <= kMaxRawNeedle && "the raw scan takes needles of up to 16 units");
    const QByteArray needleBytes = needle.toLatin1();
    const RawNeedle folded { needle.utf16(), needleBytes.constData(), needle.size() };
    const auto scan = [&, avx2 = hasAvx2()](std::size_t begin, std::size_t end, std::int32_t* out) {
        if (folded.size == 0) {
            std::iota(out, out + (end - begin), static_cast<std::int32_t>(begin));
            return end - begin;
        }
        if (avx2)
            return avx2ScanBlock(views.data(), views.size(), begin, end, folded, out);
        return scanBlock<Sse2Bytes, Sse2>(views.data(), views.size(), begin, end, folded, out);
    };
    // On the grid's own kept threads, so that neither pays for starting any.
    return report::collectBlocks(columns.front().records(), scan, threads);
}

const char* rawScanVectors()
{
    return hasAvx2() ? "AVX2" : "SSE2";
}

} // namespace bench
