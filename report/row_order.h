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
// ASCII texts take a fast path: AsciiCollation, a table of each ASCII
// character's collation rank made from the locale's own collator. It is used
// only where the table has been checked against that collator on every
// two-character string of ASCII, which catches contractions (such as "ch" in
// Czech) and punctuation that the locale skips. Elsewhere ICU's sort keys
// for the same locale and settings decide, made on the kept threads
// (collation_keys.h). Both paths first compare a prefix kept with each row,
// and where both rows' prefixes are whole, equal prefixes are equal texts,
// so that many equal names cost no more than distinct ones. The tables are
// made once per locale and kept for the process; any thread may ask for one.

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

/// The collator the text order follows: the default locale's, or the common
/// one for C and POSIX; case-insensitive, with digit runs as numbers.
[[nodiscard]] QCollator textCollator();

class AsciiCollation {
public:
    /// The table for the default locale, or null when the locale orders ASCII
    /// other than character by character. Made once per locale, by
    /// whichever thread asks first; safe to call from any thread.
    [[nodiscard]] static const AsciiCollation* forDefaultLocale();

    /// Whether every unit of `text` is ASCII, so that compare() may judge it.
    [[nodiscard]] static bool covers(QStringView text);

    /// As textCollator()'s sort keys compare, for ASCII texts: <0, 0 or >0.
    [[nodiscard]] int compare(QStringView a, QStringView b) const;
    /// The first 32 bytes of what compare() reads: the ranks of the
    /// significant characters, and for each run of digits its length and
    /// digits, packed so that prefixes compare as compare() would, up to a tie.
    struct Prefix {
        std::array<std::uint64_t, 4> words {}; // eight bytes each, the first in the high byte
        auto operator<=>(const Prefix&) const = default;
    };
    /// `whole`, where given, says whether the prefix holds all of it, so
    /// that equal whole prefixes are equal texts.
    [[nodiscard]] Prefix prefix(QStringView text, bool* whole = nullptr) const;

private:
    AsciiCollation() = default;
    [[nodiscard]] bool agreesWithCollator() const;
    [[nodiscard]] bool digitsAreContiguous() const;
    [[nodiscard]] static int compareDigitRuns(QStringView a, qsizetype& i, QStringView b, qsizetype& j);

    // 0 for a character the collator ignores, else its rank from 1.
    std::array<std::uint8_t, 128> m_rank {};
};

/// Set from another thread to stop a sort; the sort looks at it now and then.
using SortStop = std::atomic<bool>;

/// Sorts `rows`, whose texts are `texts` (one per row, in the same order), by
/// their values read as `type` says, in `order`; rows with equal values keep
/// record order (ascending record index) in either order, and rows with an
/// empty text come last, in record order. A text that does not read as
/// `type`, a missing value among them, counts as empty. Returns false, the
/// rows as they were, when `stop` was set before the sort had ended.
bool sortRows(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, const ColumnType& type,
    Qt::SortOrder order, const SortStop* stop = nullptr);

/// sortRows() for a text column.
bool sortRowsByText(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Qt::SortOrder order,
    const SortStop* stop = nullptr);

} // namespace report
