#pragma once

// The raw scan's loop, for raw_scan.cpp (SSE2) and raw_scan_avx2.cpp (built
// for AVX2). Its code is internal to each file that includes it, so that the
// two builds never meet at link time.
//
// Text is read as the grid keeps it: Latin-1 a byte a unit, and the few
// texts beyond it in UTF-16, apart. A block of records of short texts is scanned in two passes, neither of
// which branches on the text: vector compares over the block's first-column
// texts end to end give one bit per unit where the whole needle starts, then
// each record tests the bits of its own starts; long texts are scanned record
// by record, each up to its first match. Only a record that fails there has its
// other columns compared, one by one. The texts lie in one buffer padded
// after the last, so a load may run past a record or past the block.

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

/// The needle, lower-case ASCII, 1 to kMaxRawNeedle units, in both widths.
struct RawNeedle {
    const char16_t* units;
    const char* bytes;
    qsizetype size;
};
inline constexpr qsizetype kMaxRawNeedle = 16;

/// One column in plain pointers: its Latin-1 texts end to end with the
/// offsets, and apart, the records whose text is not Latin-1 (an empty range
/// in the bytes), in record order, with their UTF-16 texts end to end.
struct RawColumnView {
    const char* bytes;
    const std::uint32_t* offsets;
    const std::uint32_t* wideRecords;
    std::size_t wideCount;
    const char16_t* wideText;
    const std::uint32_t* wideOffsets; // wide record i is [wideOffsets[i], wideOffsets[i + 1])
};

/// Writes to `out` the records in [begin, end) whose text in any of
/// `columns` contains the needle, and returns how many; the AVX2 build, only
/// for a CPU that has AVX2.
std::size_t avx2ScanBlock(const RawColumnView* columns, std::size_t columnCount, std::size_t begin,
    std::size_t end, const RawNeedle& needle, std::int32_t* out);

namespace {

template <typename Unit> constexpr Unit caseBit(Unit c)
{
    return (c >= 'a' && c <= 'z') ? Unit(0x20) : Unit(0);
}

template <typename Unit> const Unit* needleUnits(const RawNeedle& needle)
{
    if constexpr (sizeof(Unit) == 1)
        return needle.bytes;
    else
        return needle.units;
}

// Bit i of `bits` says whether the needle starts at text[i], for i < units.
template <typename Vector>
void startBits(const typename Vector::Unit* text, std::size_t units, const RawNeedle& needle,
    std::vector<std::uint64_t>& bits)
{
    constexpr std::size_t kStep = Vector::kUnitsPerMask;
    const auto* units_ = needleUnits<typename Vector::Unit>(needle);
    bits.assign(units / 64 + 2, 0);
    for (std::size_t p = 0; p < units; p += kStep) {
        std::uint64_t mask = ~std::uint64_t { 0 };
        for (qsizetype k = 0; k < needle.size; ++k)
            mask &= Vector::equalMask(text + p + std::size_t(k), caseBit(units_[k]), units_[k]);
        bits[p / 64] |= mask << (p % 64);
    }
}

// Whether the needle starts at any of text[0, starts).
template <typename Vector>
bool recordContains(const typename Vector::Unit* text, std::size_t starts, const RawNeedle& needle)
{
    constexpr std::size_t kStep = Vector::kUnitsPerMask;
    const auto* units = needleUnits<typename Vector::Unit>(needle);
    for (std::size_t p = 0; p < starts; p += kStep) {
        std::uint64_t mask = ~std::uint64_t { 0 };
        for (qsizetype k = 0; k < needle.size && mask != 0; ++k)
            mask &= Vector::equalMask(text + p + std::size_t(k), caseBit(units[k]), units[k]);
        if (starts - p < kStep)
            mask &= (std::uint64_t { 1 } << (starts - p)) - 1;
        if (mask != 0)
            return true;
    }
    return false;
}

// Whether any bit in [from, from + count) is set.
inline bool anyBit(const std::vector<std::uint64_t>& bits, std::size_t from, std::size_t count)
{
    bool any = false;
    while (count > 0) {
        const std::size_t shift = from % 64;
        const std::size_t take = std::min<std::size_t>(64 - shift, count);
        const std::uint64_t word = bits[from / 64] >> shift;
        any |= (take == 64 ? word : word & ((std::uint64_t { 1 } << take) - 1)) != 0;
        from += take;
        count -= take;
    }
    return any;
}

// The starts a text of `length` units has for the needle.
inline std::size_t startsOf(std::uint32_t length, const RawNeedle& needle)
{
    return std::size_t(std::max<qsizetype>(qsizetype(length) - needle.size + 1, 0));
}

// A column's records beyond Latin-1, walked in step with the records.
struct WideCursor {
    const RawColumnView* column;
    std::size_t next;

    // `kept`, or, for record `r` (one after the last asked about) when it is
    // beyond Latin-1, whether its text holds the needle.
    template <typename Units> bool keeps(std::size_t r, const RawNeedle& needle, bool kept)
    {
        if (next == column->wideCount || column->wideRecords[next] != r)
            return kept;
        const std::uint32_t* offsets = column->wideOffsets + next++;
        return kept
            || recordContains<Units>(
                column->wideText + offsets[0], startsOf(offsets[1] - offsets[0], needle), needle);
    }
};

template <typename Bytes, typename Units>
std::size_t scanBlock(const RawColumnView* columns, std::size_t columnCount, std::size_t begin,
    std::size_t end, const RawNeedle& needle, std::int32_t* out)
{
    const std::uint32_t* first = columns[0].offsets;
    // Texts longer than a mask mostly hold an early match, which a record's
    // own scan stops at; the first pass would read them to their ends.
    const bool longTexts = first[end] - first[begin] > (end - begin) * Bytes::kUnitsPerMask;
    std::vector<std::uint64_t> bits;
    if (!longTexts)
        startBits<Bytes>(columns[0].bytes + first[begin], first[end] - first[begin], needle, bits);
    std::vector<WideCursor> wide;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const std::uint32_t* records = columns[c].wideRecords;
        wide.push_back({ &columns[c],
            std::size_t(std::lower_bound(records, records + columns[c].wideCount, begin) - records) });
    }
    std::size_t kept = 0;
    for (std::size_t r = begin; r < end; ++r) {
        const std::size_t starts = startsOf(first[r + 1] - first[r], needle);
        bool keep = longTexts ? recordContains<Bytes>(columns[0].bytes + first[r], starts, needle)
                              : anyBit(bits, first[r] - first[begin], starts);
        // Each cursor is asked about every record, so that it keeps in step.
        for (std::size_t c = 0; c < columnCount; ++c) {
            const std::uint32_t* offsets = columns[c].offsets;
            if (c > 0 && !keep)
                keep = recordContains<Bytes>(
                    columns[c].bytes + offsets[r], startsOf(offsets[r + 1] - offsets[r], needle), needle);
            keep = wide[c].template keeps<Units>(r, needle, keep);
        }
        out[kept] = static_cast<std::int32_t>(r);
        kept += keep ? 1 : 0;
    }
    return kept;
}

} // namespace
} // namespace bench
