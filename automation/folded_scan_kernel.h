#pragma once

// The FilterText scan's vector loop, for folded_scan.cpp (SSE2) and
// folded_scan_avx2.cpp (built for AVX2). Its code is internal to each file
// that includes it, so that the two builds never meet at link time.
//
// The loop serves UTF-16 (char16_t) and Latin-1 (char) text alike, with a
// Vector of the unit's width. The first two units of the needle are compared a vector of starts at a
// time; a start where both match is then checked unit by unit. A text is
// never read past its end: the last vector overlaps the one before it.
//
// Checking starts one by one costs the needle's length at each start of a
// text such as "yyy…" searched for "yy…yz". Once those checks have cost more
// than twice the text scanned, the rest of the text goes to the Two-Way
// search, so that no text and no needle take more than linear time.

#include "automation/two_way_search.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace automation {

/// The AVX2 builds of containsFoldedAscii's loop, for UTF-16 and for
/// Latin-1 text; only for a CPU with AVX2.
bool avx2ContainsFolded(const char16_t* text, qsizetype size, const char16_t* needle, qsizetype length);
bool avx2ContainsFolded(const char* text, qsizetype size, const char* needle, qsizetype length);
bool avx2ContainsFoldedReadingAhead(const char* text, qsizetype size, const char* needle, qsizetype length);

namespace {

// The bit that folds an ASCII capital into `c`, when `c` is a small letter.
template <typename Unit> constexpr Unit caseBit(Unit c)
{
    return (c >= 'a' && c <= 'z') ? Unit(0x20) : Unit(0);
}

// The scans are written once and instantiated twice: without counting for
// the filters, and with counting for the tests that bound their work.
struct NoUnitCount {
    void add(qsizetype) { }
};

struct UnitCount {
    std::size_t& total;
    void add(qsizetype n) { total += std::size_t(n); }
};

// How many units from `from` on match the needle before the first that does not.
template <typename Unit>
qsizetype matchingUnits(const Unit* at, const Unit* needle, qsizetype from, qsizetype length)
{
    qsizetype k = from;
    while (k < length && Unit(at[k] | caseBit(needle[k])) == needle[k])
        ++k;
    return k;
}

template <typename Unit> constexpr Unit foldAscii(Unit c)
{
    return (c >= 'A' && c <= 'Z') ? Unit(c | 0x20) : c;
}

template <typename Unit, typename Count>
[[gnu::noinline]] bool twoWayContainsFolded(
    const Unit* text, qsizetype size, const Unit* needle, qsizetype length, Count count)
{
    const TwoWayFactor factor = twoWayFactor(needle, length);
    count.add(length);
    return twoWayFind(needle, length, factor, size, [&](qsizetype i) {
        count.add(1);
        return foldAscii(text[i]);
    }) >= 0;
}

// Whether the start checks so far have cost more than the text they covered.
constexpr bool checksOverBudget(qsizetype checked, qsizetype scanned, qsizetype length)
{
    return checked > 2 * (scanned + length);
}

template <typename Unit, typename Count = NoUnitCount>
[[maybe_unused]] bool scalarContainsFolded(
    const Unit* text, qsizetype size, const Unit* needle, qsizetype length, Count count = {})
{
    qsizetype checked = 0;
    for (qsizetype s = 0; s + length <= size; ++s) {
        const qsizetype matched = matchingUnits(text + s, needle, 0, length);
        if (matched == length)
            return true;
        checked += matched + 1;
        if (checksOverBudget(checked, s, length)) {
            count.add(checked);
            return twoWayContainsFolded(text + s, size - s, needle, length, count);
        }
    }
    count.add(checked);
    return false;
}

/// Units a text needs for the vector loop: a vector, and the unit past it
/// that the second unit's load reaches.
template <typename Vector> constexpr qsizetype vectorMinimum(qsizetype length)
{
    return Vector::kUnits + (length > 1 ? 1 : 0);
}

/// Needles up to this long cost at most their length at each start, so only
/// the starts of longer ones are budgeted.
inline constexpr qsizetype kUnbudgetedLongest = 16;

template <bool kBudgeted, typename Vector, typename Unit, typename Count>
bool vectorLoop(const Unit* text, qsizetype size, const Unit* needle, qsizetype length, Count count)
{
    // A byte mask gives one bit per byte of each unit.
    constexpr int kBits = int(sizeof(Unit));
    constexpr std::uint32_t kUnitBits = (1u << kBits) - 1;
    const auto first = Vector::splat(needle[0]);
    const auto firstCase = Vector::splat(caseBit(needle[0]));
    const auto second = Vector::splat(length > 1 ? needle[1] : 0);
    const auto secondCase = Vector::splat(length > 1 ? caseBit(needle[1]) : 0);
    const qsizetype last = size - vectorMinimum<Vector>(length);
    qsizetype checked = 0;
    for (qsizetype p = 0;; p = p + Vector::kUnits < last ? p + Vector::kUnits : last) {
        count.add(1);
        std::uint32_t bits = Vector::equal(Vector::load(text + p), firstCase, first);
        if (length > 1)
            bits &= Vector::equal(Vector::load(text + p + 1), secondCase, second);
        while (bits != 0) {
            const int bit = __builtin_ctz(bits);
            const qsizetype start = p + bit / kBits;
            if constexpr (!kBudgeted) {
                if (start + length <= size && matchingUnits(text + start, needle, 2, length) >= length)
                    return true;
            } else {
                if (start + length > size)
                    break;
                const qsizetype matched = matchingUnits(text + start, needle, 2, length);
                if (matched == length)
                    return true;
                checked += matched;
                if (checksOverBudget(checked, start, length)) [[unlikely]] {
                    count.add(checked);
                    return twoWayContainsFolded(text + start, size - start, needle, length, count);
                }
            }
            bits &= ~(kUnitBits << bit);
        }
        if (p == last) {
            count.add(checked);
            return false;
        }
    }
}

template <typename Vector, typename Unit, typename Count = NoUnitCount>
bool vectorContainsFolded(
    const Unit* text, qsizetype size, const Unit* needle, qsizetype length, Count count = {})
{
    if (length <= kUnbudgetedLongest)
        return vectorLoop<false, Vector>(text, size, needle, length, count);
    return vectorLoop<true, Vector>(text, size, needle, length, count);
}

/// The vector loop, or unit by unit for a text too short for a vector.
template <typename Vector, typename Unit, typename Count = NoUnitCount>
bool containsFolded(const Unit* text, qsizetype size, const Unit* needle, qsizetype length, Count count = {})
{
    if (size < vectorMinimum<Vector>(length))
        return scalarContainsFolded(text, size, needle, length, count);
    return vectorContainsFolded<Vector>(text, size, needle, length, count);
}

/// The longest needle for which comparing every start with every unit, as
/// the read-ahead loop does, stays within a vector compare a text unit.
inline constexpr qsizetype kReadAheadLongest = 32;

/// The loop for Latin-1 text after which kLatin1ReadAhead bytes may be
/// read: a vector of starts at a time from the first, each start compared
/// with every unit of the needle by vectors, and no unit-by-unit tail. The
/// bits of starts past the text's last are dropped, so what lies beyond
/// it never decides. A longer needle takes the loop above.
template <typename Vector, typename Count = NoUnitCount>
bool vectorContainsFoldedReadingAhead(
    const char* text, qsizetype size, const char* needle, qsizetype length, Count count = {})
{
    static_assert(Vector::kUnits <= 32, "the read-ahead covers one vector");
    if (length > kReadAheadLongest) [[unlikely]]
        return containsFolded<Vector>(text, size, needle, length, count);
    const qsizetype starts = size - length + 1;
    for (qsizetype p = 0; p < starts; p += Vector::kUnits) {
        std::uint32_t bits = ~std::uint32_t { 0 };
        for (qsizetype k = 0; k < length && bits != 0; ++k, count.add(1))
            bits &= Vector::equal(
                Vector::load(text + p + k), Vector::splat(caseBit(needle[k])), Vector::splat(needle[k]));
        if (starts - p < Vector::kUnits)
            bits &= (std::uint32_t { 1 } << (starts - p)) - 1;
        if (bits != 0)
            return true;
    }
    return false;
}

} // namespace
} // namespace automation
