#pragma once

// The texts of a sort's rows grouped by their characters, so that a column
// in which many rows share a value (a hundred names over ten million
// records) is keyed and compared once per distinct text, and its rows are
// then put in order by the rank of their text in one pass, not compared
// with each other.
//
//   std::optional<DistinctTexts> groups = DistinctTexts::group(texts, check);
//   if (groups) {
//       std::vector<std::int32_t> rankOf = ...;    // by distinct text: its place in the order, ties shared
//       groups->orderByRank(rows, rankOf, rankCount, check);
//   }
//
// Grouping gives up as soon as the texts prove mostly distinct: past the
// first few thousand distinct texts, or one in 32 of them where that is
// more, more than half of those looked at. A column of distinct values thus
// pays for a thirty-second of its lookups at most, and is sorted by
// comparisons as before.

#include "report/stop_check.h"

#include <QList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace report {

class DistinctTexts {
public:
    /// Groups `texts`, or returns nothing when they are mostly distinct.
    /// Raises SortStopped when `check` says so.
    [[nodiscard]] static std::optional<DistinctTexts> group(
        const std::vector<QStringView>& texts, StopCheck& check);

    /// The distinct texts, each once, in the order first seen.
    [[nodiscard]] const std::vector<QStringView>& texts() const { return m_texts; }

    /// Orders `rows`, whose texts were grouped (rows[i]'s text is texts[i]),
    /// by `rankOf` of their text, ascending, rows of equal rank in record
    /// order (ascending record index). Ranks lie below `rankCount`. `rows`
    /// is written only once all is done. Raises SortStopped when `check` says so.
    void orderByRank(QList<std::int32_t>& rows, const std::vector<std::int32_t>& rankOf,
        std::size_t rankCount, StopCheck& check) const;

private:
    DistinctTexts() = default;
    /// The index of `text` among the distinct texts, adding it where new.
    std::int32_t idOf(QStringView text);
    void growTable();
    /// The rank of the text of grouped text `i`.
    [[nodiscard]] std::size_t rankAt(std::size_t i, const std::vector<std::int32_t>& rankOf) const
    {
        return static_cast<std::size_t>(rankOf[static_cast<std::size_t>(m_ids[i])]);
    }
    /// orderByRank() for rows not in record order: places them in `sorted`
    /// as from record order.
    void placeInRecordOrder(const QList<std::int32_t>& rows, const std::vector<std::int32_t>& rankOf,
        std::vector<std::size_t>& next, std::vector<std::int32_t>& sorted, StopCheck& check) const;

    std::vector<QStringView> m_texts; // by id
    std::vector<std::size_t> m_hashes; // by id
    std::vector<std::int32_t> m_table; // open addressing: an id, or -1 for a free slot
    std::vector<std::int32_t> m_ids; // by the grouped texts' index: the id of its text
};

} // namespace report
