#pragma once

// Moving text between UTF-16 and Latin-1, one byte a unit, sixteen units a
// step with SSE2 (always there on x86-64). The grid keeps text that is all
// Latin-1 in this form, at half the size, and widens it only when asked.
//
//   if (narrowLatin1(text, bytes)) ...;   // bytes holds text.size(), and it was Latin-1
//   widenLatin1(bytes, size, units);                  // and back

#include <QStringView>

namespace automation {

/// Whether every unit of `text` is below 0x100.
[[nodiscard]] bool isLatin1(QStringView text);
/// Writes `text` to `out` a byte a unit and tells whether it was all
/// Latin-1; when not, what `out` holds is of no use.
bool narrowLatin1(QStringView text, char* out);
/// Writes the `size` Latin-1 bytes at `in` to `out` as UTF-16 units.
void widenLatin1(const char* in, qsizetype size, char16_t* out);

} // namespace automation
