#pragma once

// Reads a delimited file with libcsv: CSV, TSV, or what its options say.
//
//   CollectingSink sink;                      // any RowSink
//   data::readCsvFile(u"people.csv"_s, sink); // raises data::ReadError
//
// The format is RFC 4180's: the first record is the header and gives the
// captions; a quoted field may hold "" for a quote, separators and line
// breaks; lines end in LF, CRLF or a lone CR, and blank lines are skipped.
// Spaces belong to the field. A row with fewer fields than the header gets
// empty ones; a row with more is an error, unless the options keep its
// fields as added columns. The separator and the encoding are found as
// data/read_guess.h says, where the options leave them automatic.
//
// Every error names the file and, where there is one, the line it was found
// on, counted from 1 as an editor counts them, then the likely cause where
// the file's start shows one. A gzip-compressed file is read as the text it
// holds; a workbook, a zip archive, a PDF or JSON is refused at once. A
// header one field short means the first column holds row names; a last
// Ctrl-Z, as DOS ended files, is dropped.
//
//   Cannot open people.csv: line 7 has 5 fields, the header has 3
//   Cannot open data.csv: line 2 has 31 fields, the header has 4 · the first line may not be the header

#include "data/read_options.h"
#include "data/row_block.h"
#include "data/text_form.h"

#include <QString>

#include <limits>
#include <optional>

namespace data {

/// How a file was read.
struct ReadSummary {
    /// The encoding of its text: UTF-8 for one whose text was all ASCII.
    Encoding encoding = Encoding::Utf8;
    /// The form of its text, which a save over the file writes again.
    TextForm form;
    /// The first column holds row names, under the caption "Row".
    bool rowNames = false;
    /// UTF-16 known by its zero bytes, as no byte order mark said.
    bool utf16ByZeros = false;
    /// The file was gzip-compressed.
    bool compressed = false;
    /// The read gave one column, though this would have split it (a space
    /// for runs of spaces).
    std::optional<char> unlistedSeparator;
    /// How a hint names `unlistedSeparator`: "\":\"", or "spaces".
    [[nodiscard]] QString unlistedSeparatorName() const;
};

/// Reads `path` into `sink`, `blockRows` rows to a block. Returns early,
/// without an error, when the sink asks to stop. Raises ReadError for a
/// file that is missing, a folder, unreadable, empty, not text in its
/// encoding, or not well-formed; the rows handed on before the error stay
/// handed on. An error in the text has the scope ErrorScope::Text.
ReadSummary readCsvFile(
    const QString& path, RowSink& sink, const ReadOptions& options = {}, qsizetype blockRows = kBlockRows);

/// As readCsvFile(), but ends without an error, leaving the record it is in
/// untold, once it has read at least `maxBytes` of the file.
ReadSummary readCsvStart(
    const QString& path, RowSink& sink, const ReadOptions& options, qsizetype blockRows, qint64 maxBytes);

} // namespace data
