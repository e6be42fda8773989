#pragma once

// Ordering rows by text as the grid's sort does: case-insensitively, in the
// default locale's collation order, ties in record order.
//
//   std::vector<QStringView> texts = ...;          // texts[i] is the text of rows[i]
//   sortRowsByText(rows, texts, Qt::AscendingOrder);
//
// Collating a million texts with QCollator costs about a second, so plain
// ASCII texts take a fast path: AsciiCollation, a table of each ASCII
// character's collation rank made from the locale's own collator. It is used
// only where the table has been checked against that collator on every
// two-character string of ASCII, which catches contractions (such as "ch" in
// Czech) and punctuation that the locale skips; elsewhere the collator's sort
// keys decide. Both paths run on the GUI thread only.

#include <QList>
#include <QStringView>

#include <array>
#include <compare>
#include <cstdint>
#include <vector>

namespace report {

class AsciiCollation {
public:
    /// The table for the default locale, or null when the locale orders ASCII
    /// other than character by character. Made once per locale.
    [[nodiscard]] static const AsciiCollation* forDefaultLocale();

    /// Whether every unit of `text` is ASCII, so that compare() may judge it.
    [[nodiscard]] static bool covers(QStringView text);

    /// As QCollator::compare, case-insensitive, for ASCII texts: <0, 0 or >0.
    [[nodiscard]] int compare(QStringView a, QStringView b) const;
    /// The ranks of the first sixteen significant characters, packed so that
    /// prefixes compare as compare() would, up to a tie.
    struct Prefix {
        std::uint64_t first = 0; // characters 1 to 8
        std::uint64_t second = 0; // characters 9 to 16
        auto operator<=>(const Prefix&) const = default;
    };
    [[nodiscard]] Prefix prefix(QStringView text) const;

private:
    AsciiCollation() = default;
    [[nodiscard]] bool agreesWithCollator() const;

    // 0 for a character the collator ignores, else its rank from 1.
    std::array<std::uint8_t, 128> m_rank {};
};

/// Sorts `rows`, whose texts are `texts` (one per row, in the same order), by
/// text in `order`; rows with equal texts keep record order (ascending record
/// index) in either order.
void sortRowsByText(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Qt::SortOrder order);

} // namespace report
