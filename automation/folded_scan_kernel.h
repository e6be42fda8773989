#pragma once

// The FilterText scan's vector loop, for folded_scan.cpp (SSE2) and
// folded_scan_avx2.cpp (built for AVX2). Its code is internal to each file
// that includes it, so that the two builds never meet at link time.
//
// The first two units of the needle are compared a vector of starts at a
// time; a start where both match is then checked unit by unit. A text is
// never read past its end: the last vector overlaps the one before it.

#include <QtGlobal>

#include <cstdint>

namespace automation {

/// The AVX2 build of containsFoldedAscii's loop; only for a CPU with AVX2.
bool avx2ContainsFolded(const char16_t* text, qsizetype size, const char16_t* needle, qsizetype length);

namespace {

// The bit that folds an ASCII capital into `c`, when `c` is a small letter.
constexpr char16_t caseBit(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? 0x20 : 0;
}

bool unitsMatch(const char16_t* at, const char16_t* needle, qsizetype from, qsizetype length)
{
    for (qsizetype k = from; k < length; ++k) {
        if (char16_t(at[k] | caseBit(needle[k])) != needle[k])
            return false;
    }
    return true;
}

[[maybe_unused]] bool scalarContainsFolded(
    const char16_t* text, qsizetype size, const char16_t* needle, qsizetype length)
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

template <typename Vector>
bool vectorContainsFolded(const char16_t* text, qsizetype size, const char16_t* needle, qsizetype length)
{
    const auto first = Vector::splat(needle[0]);
    const auto firstCase = Vector::splat(caseBit(needle[0]));
    const auto second = Vector::splat(length > 1 ? needle[1] : 0);
    const auto secondCase = Vector::splat(length > 1 ? caseBit(needle[1]) : 0);
    const qsizetype last = size - vectorMinimum<Vector>(length);
    for (qsizetype p = 0;; p = p + Vector::kUnits < last ? p + Vector::kUnits : last) {
        std::uint32_t bits = Vector::equal(Vector::load(text + p), firstCase, first);
        if (length > 1)
            bits &= Vector::equal(Vector::load(text + p + 1), secondCase, second);
        // Two bits per unit, as a byte mask of 16-bit compares gives.
        while (bits != 0) {
            const int bit = __builtin_ctz(bits);
            const qsizetype start = p + bit / 2;
            if (start + length <= size && unitsMatch(text + start, needle, 2, length))
                return true;
            bits &= ~(3u << bit);
        }
        if (p == last)
            return false;
    }
}

} // namespace
} // namespace automation
