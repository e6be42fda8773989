#pragma once

// What a file's first bytes say of its encoding when no byte order mark does.
//
//   const TextGuess guess = guessTextEncoding(start);
//   guess.encoding;          // Encoding::EucJp, say, as uchardet found it
//
// UTF-8 text is UTF-8. Text with a zero byte in every other place is UTF-16
// of that byte order, as a file of mostly ASCII characters is. Bytes that
// are not UTF-8 after text that is, is UTF-8 with a fault: reading it as
// something else would garble what came before. Any other text is what
// uchardet makes of it, or Windows-1252 where it has no answer the reader takes.

#include "data/read_options.h"

#include <QByteArrayView>

namespace data {

struct TextGuess {
    Encoding encoding = Encoding::Utf8;
    /// The start is UTF-8, or ASCII, throughout.
    bool utf8Throughout = false;
    /// The start is UTF-8 text, beyond ASCII, up to bytes that are not.
    bool utf8BeforeFault = false;
    /// UTF-16 known by its zero bytes, with no byte order mark.
    bool utf16ByZeros = false;
};

[[nodiscard]] TextGuess guessTextEncoding(QByteArrayView start);

/// Where the first byte is that does not belong to UTF-8 text; a sequence
/// cut off by the end of `bytes` counts as text. bytes.size() where all are.
[[nodiscard]] qsizetype firstNonUtf8(QByteArrayView bytes);

} // namespace data
