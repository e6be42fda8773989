#pragma once

// UCase's common case: ASCII text upper-cased a vector at a time.
//
//   char16_t out[8];
//   const forms::AsciiUpper r = forms::upperAscii(u"Tobin", 5, out);   // out holds "TOBIN"
//   r.ascii;     // true: every unit was ASCII, so `out` is the answer
//   r.changed;   // true: a lower-case letter was there
//   forms::upperLatin1("Tobin", 5, out);   // the same from text kept a byte a unit

#include <QtGlobal>

namespace forms {

struct AsciiUpper {
    bool ascii;
    bool changed;
};

/// Writes `size` units of `in` to `out`, ASCII small letters as capitals.
/// When any unit was beyond ASCII, `out` is of no use.
[[nodiscard]] AsciiUpper upperAscii(const char16_t* in, qsizetype size, char16_t* out);
/// As upperAscii, from Latin-1 bytes, widening them to UTF-16 units as it goes.
[[nodiscard]] AsciiUpper upperLatin1(const char* in, qsizetype size, char16_t* out);

} // namespace forms
