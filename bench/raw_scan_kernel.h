#pragma once

// The raw scan's loop, for raw_scan.cpp (SSE2) and raw_scan_avx2.cpp (built
// for AVX2). Its code is internal to each file that includes it, so that the
// two builds never meet at link time.
//
// A block of records of short texts is scanned in two passes, neither of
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

/// The needle, lower-case ASCII, 1 to kMaxRawNeedle units.
struct RawNeedle {
    const char16_t* units;
    qsizetype size;
};
inline constexpr qsizetype kMaxRawNeedle = 16;

/// One column in plain pointers: its texts end to end, and the offsets.
struct RawColumnView {
    const char16_t* text;
    const std::uint32_t* offsets;
};

/// Writes to `out` the records in [begin, end) whose text in any of
/// `columns` contains the needle, and returns how many; the AVX2 build, only
/// for a CPU that has AVX2.
std::size_t avx2ScanBlock(const RawColumnView* columns, std::size_t columnCount, std::size_t begin,
    std::size_t end, const RawNeedle& needle, std::int32_t* out);

namespace {

constexpr char16_t caseBit(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? 0x20 : 0;
}

// Bit i of `bits` says whether the needle starts at text[i], for i < units.
template <typename Vector>
void startBits(
    const char16_t* text, std::size_t units, const RawNeedle& needle, std::vector<std::uint64_t>& bits)
{
    constexpr std::size_t kStep = Vector::kUnitsPerMask;
    bits.assign(units / 64 + 2, 0);
    for (std::size_t p = 0; p < units; p += kStep) {
        std::uint64_t mask = ~std::uint64_t { 0 };
        for (qsizetype k = 0; k < needle.size; ++k)
            mask &= Vector::equalMask(text + p + std::size_t(k), caseBit(needle.units[k]), needle.units[k]);
        bits[p / 64] |= mask << (p % 64);
    }
}

// Whether the needle starts at any of text[0, starts).
template <typename Vector>
bool recordContains(const char16_t* text, std::size_t starts, const RawNeedle& needle)
{
    constexpr std::size_t kStep = Vector::kUnitsPerMask;
    for (std::size_t p = 0; p < starts; p += kStep) {
        std::uint64_t mask = ~std::uint64_t { 0 };
        for (qsizetype k = 0; k < needle.size; ++k)
            mask &= Vector::equalMask(text + p + std::size_t(k), caseBit(needle.units[k]), needle.units[k]);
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

template <typename Vector>
std::size_t scanBlock(const RawColumnView* columns, std::size_t columnCount, std::size_t begin,
    std::size_t end, const RawNeedle& needle, std::int32_t* out)
{
    const std::uint32_t* first = columns[0].offsets;
    // Texts longer than a mask mostly hold an early match, which a record's
    // own scan stops at; the first pass would read them to their ends.
    const bool longTexts = first[end] - first[begin] > (end - begin) * Vector::kUnitsPerMask;
    std::vector<std::uint64_t> bits;
    if (!longTexts)
        startBits<Vector>(columns[0].text + first[begin], first[end] - first[begin], needle, bits);
    std::size_t kept = 0;
    for (std::size_t r = begin; r < end; ++r) {
        const std::size_t starts = startsOf(first[r + 1] - first[r], needle);
        bool keep = longTexts ? recordContains<Vector>(columns[0].text + first[r], starts, needle)
                              : anyBit(bits, first[r] - first[begin], starts);
        for (std::size_t c = 1; c < columnCount && !keep; ++c) {
            const std::uint32_t* offsets = columns[c].offsets;
            keep = recordContains<Vector>(
                columns[c].text + offsets[r], startsOf(offsets[r + 1] - offsets[r], needle), needle);
        }
        out[kept] = static_cast<std::int32_t>(r);
        kept += keep ? 1 : 0;
    }
    return kept;
}

} // namespace
} // namespace bench
