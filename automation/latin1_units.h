#pragma once

// Moving text between UTF-16 and Latin-1, one byte a unit, sixteen units a
// step with SSE2 (always there on x86-64). The grid keeps text that is all
// Latin-1 in this form, at half the size, and widens it only when asked.
//
//   if (isLatin1(text)) narrowLatin1(text, bytes);   // bytes holds text.size()
//   widenLatin1(bytes, size, units);                  // and back

#include <QStringView>

namespace automation {

/// Whether every unit of `text` is below 0x100.
[[nodiscard]] bool isLatin1(QStringView text);
/// Writes `text`, which isLatin1(), to `out` a byte a unit.
void narrowLatin1(QStringView text, char* out);
/// Writes the `size` Latin-1 bytes at `in` to `out` as UTF-16 units.
void widenLatin1(const char* in, qsizetype size, char16_t* out);

} // namespace automation
