#pragma once

// The colours the grid paints with, all derived from its own settings and
// its mark tints, so that a dark desktop palette cannot make text unreadable.
//
//   const QColor base = colorFromPacked(model.appearance().backgroundColor);
//   const QColor text = readableTextOn(base);   // black on white, white on navy
//   const QColor tint = markTint(2);            // the blue of mark 2

#include "report/report_settings.h"

#include <QColor>

#include <cstdint>

namespace report {

/// The colour of a packed 0x00BBGGRR setting; the high byte is ignored.
[[nodiscard]] QColor colorFromPacked(PackedColor packed);

/// Black or white, whichever contrasts more with `background` by relative
/// luminance (sRGB, as the web's contrast rules define it).
[[nodiscard]] QColor readableTextOn(const QColor& background);

/// The contrast ratio of two colours, from 1 (equal) to 21 (black on white).
[[nodiscard]] double contrastRatio(const QColor& a, const QColor& b);

/// The shade of alternate rows: `background` moved a little towards its
/// readable text colour, so that text still reads on it.
[[nodiscard]] QColor alternateShadeOf(const QColor& background);

/// The background tint of item mark `mark` (0 and above), mark modulo 8.
[[nodiscard]] QColor markTint(std::int16_t mark);

} // namespace report
