#pragma once

// Crochemore and Perrin's Two-Way string search, over keys that the caller
// derives from its text as it reads them (a folded unit, a case key), so that
// case-blind searches need no folded copy of the text.
//
//   const std::u16string needle = u"yyz";
//   const auto factor = automation::twoWayFactor(needle.data(), needle.size());
//   automation::twoWayFind(needle.data(), needle.size(), factor, text.size(),
//       [&](qsizetype i) { return fold(text[i]); });   // the first start, or -1
//
// The search reads each position of the text at most twice and the needle's
// factorisation takes time linear in the needle, with no memory beyond it,
// so no text and no needle can make it quadratic, as trying every start
// against every key does on "yyy…" searched for "yy…yz".

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace automation {

/// The needle's critical factorisation and its period, found once per needle.
struct TwoWayFactor {
    qsizetype split = 0; // the left half is needle[0, split)
    qsizetype period = 1;
    bool periodic = false; // the left half recurs a period later
};

namespace twoway {

// The start of the needle's maximal suffix under the order `less`, and the
// suffix's period.
template <typename Key, typename Less>
std::pair<qsizetype, qsizetype> maximalSuffix(const Key* needle, qsizetype length, Less less)
{
    qsizetype start = -1;
    qsizetype j = 0;
    qsizetype k = 1;
    qsizetype period = 1;
    while (j + k < length) {
        const Key a = needle[j + k];
        const Key b = needle[start + k];
        if (less(a, b)) {
            j += k;
            k = 1;
            period = j - start;
        } else if (a == b) {
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            start = j;
            j = start + 1;
            k = period = 1;
        }
    }
    return { start + 1, period };
}

} // namespace twoway

/// Factorises `needle` of `length` > 0 keys for twoWayFind.
template <typename Key> TwoWayFactor twoWayFactor(const Key* needle, qsizetype length)
{
    const auto forward = twoway::maximalSuffix(needle, length, [](Key a, Key b) { return a < b; });
    const auto backward = twoway::maximalSuffix(needle, length, [](Key a, Key b) { return b < a; });
    const auto& [split, period] = forward.first > backward.first ? forward : backward;
    TwoWayFactor factor;
    factor.split = split;
    factor.periodic = split + period <= length && std::equal(needle, needle + split, needle + period);
    factor.period = factor.periodic ? period : std::max(split, length - split) + 1;
    return factor;
}

/// The first start s in [0, size - length] at which keyAt(s + k) equals
/// needle[k] for every k, or -1. `factor` is twoWayFactor(needle, length).
template <typename Key, typename KeyAt>
qsizetype twoWayFind(
    const Key* needle, qsizetype length, const TwoWayFactor& factor, qsizetype size, KeyAt&& keyAt)
{
    const qsizetype split = factor.split;
    // Of a periodic needle, the part already matched a period back is known
    // to match again; `memory` is where that known part ends.
    qsizetype memory = 0;
    for (qsizetype s = 0; s <= size - length;) {
        qsizetype i = std::max(split, memory);
        while (i < length && needle[i] == keyAt(s + i))
            ++i;
        if (i < length) {
            s += i - split + 1;
            memory = 0;
            continue;
        }
        qsizetype left = split;
        while (left > memory && needle[left - 1] == keyAt(s + left - 1))
            --left;
        if (left <= memory)
            return s;
        s += factor.period;
        memory = factor.periodic ? length - factor.period : 0;
    }
    return -1;
}

} // namespace automation
