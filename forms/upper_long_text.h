#pragma once

// UCase of a long text beyond ASCII: QString::toUpper's result, made an
// ASCII run at a time by vectors and a table lookup a code point elsewhere.
//
//   const QString upper = forms::upperLongText(text.utf16(), text.size());
//   upper == QStringView(text).toString().toUpper();   // always
//
// Qt's own conversion takes the long way through its tables for every code
// point, and so does not suit a value of millions of units. Its result is
// followed to the letter: a letter whose capital is more than one unit
// (ß, ŉ, ﬃ) is converted by Qt itself; a lone surrogate is kept as it is up
// to the first code point that changes and is U+FFFD after it; and the high
// surrogates that end a text are kept as they are.

#include <QString>

namespace forms {

/// `text` in capitals, as QString::toUpper gives it.
[[nodiscard]] QString upperLongText(const char16_t* text, qsizetype size);
/// The same for Latin-1 text, a byte a unit.
[[nodiscard]] QString upperLongText(const char* latin1, qsizetype size);

} // namespace forms
