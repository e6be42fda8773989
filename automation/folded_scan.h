#pragma once

// Whether a text contains a lower-case ASCII needle, ASCII capitals folded:
// the inner loop of the grid's FilterText and of Like's "*text*".
//
//   containsFoldedAscii(u"Hollick, Brandt", u"brand");   // true
//
// Sixteen starts a compare with AVX2 where the CPU has it, eight with SSE2
// otherwise (always there on x86-64), chosen once at run time; short texts
// go unit by unit. Where checking starts costs more than the text, the rest
// goes to the Two-Way search, so every scan takes time linear in the text.
// Only ASCII folds here: a caller that must fold the few other characters
// that fold into ASCII looks for them itself. A needle of one or two units
// has an inline search of its own (folded_scan_short.h).

#include <QLatin1StringView>
#include <QStringView>

#include <cstddef>

namespace automation {

/// `needle` is lower-case ASCII and not empty.
[[nodiscard]] bool containsFoldedAscii(QStringView text, QStringView needle);
/// The same for Latin-1 text, a byte a unit, with twice the starts a compare.
[[nodiscard]] bool containsFoldedAscii(QLatin1StringView text, QLatin1StringView needle);

/// Bytes after a Latin-1 text that foldedScanReadingAhead()'s scan may read.
inline constexpr qsizetype kLatin1ReadAhead = 32;
/// containsFoldedAscii for `size` Latin-1 bytes at `text`, and a needle of
/// `length` bytes, as above.
using FoldedScan = bool (*)(const char* text, qsizetype size, const char* needle, qsizetype length);
/// The fastest scan for Latin-1 text that is followed by kLatin1ReadAhead
/// bytes of readable memory, such as the grid's: it needs no unit-by-unit
/// tail, so short texts take vectors too. What those bytes hold never changes
/// the result.
[[nodiscard]] FoldedScan foldedScanReadingAhead();

/// containsFoldedAscii for UTF-16 text, and the read-ahead scan for Latin-1
/// text followed by kLatin1ReadAhead readable bytes, each adding its compares
/// to `steps`, one a vector or a unit, so that tests can bound the work
/// without timing it.
[[nodiscard]] bool containsFoldedAscii(QStringView text, QStringView needle, std::size_t& steps);
[[nodiscard]] bool containsFoldedAsciiReadingAhead(
    QLatin1StringView text, QLatin1StringView needle, std::size_t& steps);

} // namespace automation
