#pragma once

// A reader of the README's CSV rules written apart from data/'s, one byte at
// a time, for the fuzz target to check the real reader against:
//
//   const ReferenceResult expected = referenceRead(bytes, { ',', HeaderLine::First, LongerRows::Refuse });
//   expected.ok, expected.captions, expected.rows, expected.errorLine
//
// The text is UTF-8, a leading byte order mark dropped. LF, CRLF and a lone
// CR end lines; blank lines between records are skipped; spaces belong to
// the field. A field in double quotes may hold the separator, line breaks
// and "" for a quote; a quote anywhere else, or anything but a separator or
// a line end after a closing one, is out of place. A line holding a NUL is
// refused before any of it is read. The first record is the header, or with
// no header, a record under "Column 1", "Column 2"…; shorter rows get empty
// fields; a longer row is an error, or widens the columns when asked. Told
// that the file has row names, the header gains a first caption "Row" and
// the records one field more. A first line "sep=X" is no record, and a last
// Ctrl-Z is no text.

#include <QByteArrayView>
#include <QStringList>

#include <optional>
#include <vector>

namespace fuzzref {

enum class HeaderLine { First, None };
enum class LongerRows { Refuse, AddColumns };

struct ReferenceOptions {
    char separator;
    HeaderLine header;
    LongerRows longer;
    bool rowNames = false;
};

struct ReferenceResult {
    bool ok = false;
    QStringList captions;
    std::vector<QStringList> rows;
    std::optional<long long> errorLine; // the line a failure names, if any
};

[[nodiscard]] ReferenceResult referenceRead(QByteArrayView bytes, const ReferenceOptions& options);

/// The text of `bytes`, or nothing unless they are well-formed UTF-8 (RFC
/// 3629: no overlong forms, no surrogates, nothing past U+10FFFF). A byte
/// order mark in them is text.
[[nodiscard]] std::optional<QString> decodeUtf8(QByteArrayView bytes);

} // namespace fuzzref
