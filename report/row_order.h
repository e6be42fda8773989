#pragma once

// Ordering rows as the grid's sort does: numbers as numbers, dates as dates,
// anything else as text, case-insensitively in the default locale's collation
// order with runs of digits compared as numbers ("file2" before "file10").
// Empty values go last in either direction, and ties stay in record order.
//
//   std::vector<QStringView> texts = ...;          // texts[i] is the text of rows[i]
//   sortRows(rows, texts, classifier.type(), Qt::AscendingOrder);
//   sortRowsByText(rows, texts, Qt::AscendingOrder);
//
// The C and POSIX locales have no collation of their own beyond code points,
// which puts "Zulu" before "alpha"; there the text order is the common one of
// the Unicode collation algorithm, as English uses it.
//
// Collating a million texts with QCollator costs about a second, so plain
// ASCII texts take a fast path: AsciiCollation (ascii_collation.h), a table of each ASCII
// character's collation rank made from the locale's own collator. It is used
// only where the table has been checked against that collator on every
// two-character string of ASCII, which catches contractions (such as "ch" in
// Czech) and punctuation that the locale skips. Elsewhere ICU's sort keys
// for the same locale and settings decide, made on the kept threads
// (collation_keys.h). Both paths first compare a prefix kept with each row,
// and where both rows' prefixes are whole, equal prefixes are equal texts,
// so that many equal names cost no more than distinct ones. The tables are
// made once per locale and kept for the process; any thread may ask for one.
//
// Where few texts are distinct, as in a column of a hundred names over
// millions of records, comparing rows is skipped altogether: each distinct
// text is keyed and ranked once, and the rows are put in order by their
// text's rank in a counting sort (distinct_texts.h), in the same order.

#include "report/ascii_collation.h"
#include "report/column_kind.h"

#include <QCollator>
#include <QList>
#include <QStringView>

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <vector>

namespace report {

/// Set from another thread to stop a sort; the sort looks at it now and then.
using SortStop = std::atomic<bool>;

/// The comparisons a text column may be sorted by: the ASCII table where
/// every text is ASCII, or the collator's keys in any case, which order
/// texts alike.
enum class TextPath { Any, Collator };

/// Sorts `rows`, distinct record indices whose texts are `texts` (one per
/// row, in the same order), by
/// their values read as `type` says, in `order`; rows with equal values keep
/// record order (ascending record index) in either order, and rows with an
/// empty text come last, in record order. A text that does not read as
/// `type`, a missing value among them, counts as empty. Returns false, the
/// rows as they were, when `stop` was set before the sort had ended.
bool sortRows(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, const ColumnType& type,
    Qt::SortOrder order, const SortStop* stop = nullptr, TextPath path = TextPath::Any);

/// sortRows() for a text column.
bool sortRowsByText(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Qt::SortOrder order,
    const SortStop* stop = nullptr);

} // namespace report
