#pragma once

// Whether a text contains a lower-case ASCII needle, ASCII capitals folded:
// the inner loop of the grid's FilterText and of Like's "*text*".
//
//   containsFoldedAscii(u"Hollick, Brandt", u"brand");   // true
//
// Sixteen starts a compare with AVX2 where the CPU has it, eight with SSE2
// otherwise (always there on x86-64), chosen once at run time; short texts
// go unit by unit. Only ASCII folds here: a caller that must fold the few
// other characters that fold into ASCII looks for them itself.

#include <QLatin1StringView>
#include <QStringView>

namespace automation {

/// `needle` is lower-case ASCII and not empty.
[[nodiscard]] bool containsFoldedAscii(QStringView text, QStringView needle);
/// The same for Latin-1 text, a byte a unit, with twice the starts a compare.
[[nodiscard]] bool containsFoldedAscii(QLatin1StringView text, QLatin1StringView needle);

} // namespace automation
