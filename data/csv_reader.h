#pragma once

// Reads a CSV file, or a TSV file by its name, with libcsv.
//
//   CollectingSink sink;                      // any RowSink
//   data::readCsvFile(u"people.csv"_s, sink); // raises data::ReadError
//
// The format is RFC 4180's: the first record is the header and gives the
// captions; fields are separated by commas (tabs for a name ending in .tsv);
// a quoted field may hold "" for a quote, separators and line breaks; lines
// end in LF or CRLF, and blank lines are skipped. Spaces belong to the field.
// The text must be UTF-8; a leading byte order mark is dropped. A row with
// fewer fields than the header gets empty ones; a row with more is an error.
//
// Every error names the file and, where there is one, the line it was found
// on, counted from 1 as an editor counts them:
//   Cannot open people.csv: line 7 has 5 fields, the header has 3

#include "data/row_block.h"

#include <QString>

namespace data {

enum class Separator { Comma, Tab };

/// The separator a file's name calls for: Tab for ".tsv", any case, else Comma.
[[nodiscard]] Separator separatorFor(const QString& path);

/// Reads `path` into `sink`, `blockRows` rows to a block. Returns early,
/// without an error, when the sink asks to stop. Raises ReadError for a
/// file that is missing, a folder, unreadable, empty, not UTF-8 text, or
/// not well-formed CSV; the rows handed on before the error stay handed on.
void readCsvFile(const QString& path, RowSink& sink, qsizetype blockRows = kBlockRows);

} // namespace data
