#pragma once

// The FilterText scan's vector loop, for folded_scan.cpp (SSE2) and
// folded_scan_avx2.cpp (built for AVX2). Its code is internal to each file
// that includes it, so that the two builds never meet at link time.
//
// The loop serves UTF-16 (char16_t) and Latin-1 (char) text alike, with a
// Vector of the unit's width. The first two units of the needle are compared a vector of starts at a
// time; a start where both match is then checked unit by unit. A text is
// never read past its end: the last vector overlaps the one before it.

#include <QtGlobal>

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

template <typename Unit> bool unitsMatch(const Unit* at, const Unit* needle, qsizetype from, qsizetype length)
{
    for (qsizetype k = from; k < length; ++k) {
        if (Unit(at[k] | caseBit(needle[k])) != needle[k])
            return false;
    }
    return true;
}

template <typename Unit>
[[maybe_unused]] bool scalarContainsFolded(
    const Unit* text, qsizetype size, const Unit* needle, qsizetype length)
{
    for (qsizetype s = 0; s + length <= size; ++s) {
        if (unitsMatch(text + s, needle, 0, length))
            return true;
    }
    return false;
}

/// Units a text needs for the vector loop: a vector, and the unit past it
/// that the second unit's load reaches.
template <typename Vector> constexpr qsizetype vectorMinimum(qsizetype length)
{
    return Vector::kUnits + (length > 1 ? 1 : 0);
}

template <typename Vector, typename Unit>
bool vectorContainsFolded(const Unit* text, qsizetype size, const Unit* needle, qsizetype length)
{
    // A byte mask gives one bit per byte of each unit.
    constexpr int kBits = int(sizeof(Unit));
    constexpr std::uint32_t kUnitBits = (1u << kBits) - 1;
    const auto first = Vector::splat(needle[0]);
    const auto firstCase = Vector::splat(caseBit(needle[0]));
    const auto second = Vector::splat(length > 1 ? needle[1] : 0);
    const auto secondCase = Vector::splat(length > 1 ? caseBit(needle[1]) : 0);
    const qsizetype last = size - vectorMinimum<Vector>(length);
    for (qsizetype p = 0;; p = p + Vector::kUnits < last ? p + Vector::kUnits : last) {
        std::uint32_t bits = Vector::equal(Vector::load(text + p), firstCase, first);
        if (length > 1)
            bits &= Vector::equal(Vector::load(text + p + 1), secondCase, second);
        while (bits != 0) {
            const int bit = __builtin_ctz(bits);
            const qsizetype start = p + bit / kBits;
            if (start + length <= size && unitsMatch(text + start, needle, 2, length))
                return true;
            bits &= ~(kUnitBits << bit);
        }
        if (p == last)
            return false;
    }
}

/// The loop for Latin-1 text after which kLatin1ReadAhead bytes may be
/// read: a vector of starts at a time from the first, each start compared
/// with every unit of the needle by vectors, and no unit-by-unit tail. The
/// bits of starts past the text's last are dropped, so what lies beyond
/// it never decides.
template <typename Vector>
bool vectorContainsFoldedReadingAhead(const char* text, qsizetype size, const char* needle, qsizetype length)
{
    static_assert(Vector::kUnits <= 32, "the read-ahead covers one vector");
    const qsizetype starts = size - length + 1;
    for (qsizetype p = 0; p < starts; p += Vector::kUnits) {
        std::uint32_t bits = ~std::uint32_t { 0 };
        for (qsizetype k = 0; k < length && bits != 0; ++k)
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
