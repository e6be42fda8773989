#pragma once

// Where lines and records lie in text that libcsv has parsed whole, so that
// a parse fed a chunk at a time still names the line a problem is on. Lines
// are counted as an editor does: LF, CRLF and a lone CR each end one, and a
// CR that ends one text with its LF at the start of the next ends one line.
// Quotes are those of text libcsv has read without a fault, in which every
// quote opens a field, closes it, or is one of a doubled pair.
//
//   lineEnds("a\r\nb\rc\n", false);            // 3
//   lastRecordStart("a\nb,\"c\nd", true);      // 2: "b" begins the record left open
//   recordStartLine("a\n\nb\n", { 7, 7, false, true, false }, 1); // 9

#include <QByteArrayView>

namespace data {

/// Where a text starts in the parse: its line, the line the record still
/// open there began on, whether the text before it ended in a CR, and
/// libcsv's state there.
struct TextStart {
    qint64 line = 1;
    qint64 recordLine = 1;
    bool afterCr = false;
    bool betweenRecords = true;
    bool insideQuotes = false;
};

/// The line ends of `bytes`; an LF first is none when the text before ended in a CR.
[[nodiscard]] qsizetype lineEnds(QByteArrayView bytes, bool afterCr);

/// Where the record still open at the end of `bytes` begins: just after the
/// last line end outside quotes, or -1 when there is none. `insideQuotes`
/// says whether the end of `bytes` is inside a quoted field.
[[nodiscard]] qsizetype lastRecordStart(QByteArrayView bytes, bool insideQuotes);

/// The line on which the record being parsed once `recordsBefore` records
/// have ended in `bytes` begins: `start.recordLine` for the one left open
/// before them.
[[nodiscard]] qint64 recordStartLine(QByteArrayView bytes, const TextStart& start, qsizetype recordsBefore);

} // namespace data
