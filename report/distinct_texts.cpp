#include "report/distinct_texts.h"

#include <QHashFunctions>

#include <algorithm>
#include <cassert>
#include <numeric>

namespace report {
namespace {

// Distinct texts allowed before grouping must earn its keep: a few
// thousand, or one in 32 of the texts, so that a column of distinct values
// pays for a thirty-second of its lookups at most, a small part of what
// comparing its rows costs, while one of many repeated values, a date in
// a few decades say, is grouped whatever order its rows come in.
constexpr std::size_t kFreeDistinct = 4096;
constexpr std::size_t kFreeShare = 32;
constexpr std::size_t kFirstTableSize = 1024;

} // namespace

std::optional<DistinctTexts> DistinctTexts::group(const std::vector<QStringView>& texts, StopCheck& check)
{
    DistinctTexts groups;
    groups.m_table.assign(kFirstTableSize, -1);
    groups.m_ids.reserve(texts.size());
    const std::size_t free = std::max(kFreeDistinct, texts.size() / kFreeShare);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        check.step();
        groups.m_ids.push_back(groups.idOf(texts[i]));
        const std::size_t distinct = groups.m_texts.size();
        if (distinct > free && distinct * 2 > i + 1)
            return std::nullopt;
    }
    return groups;
}

std::int32_t DistinctTexts::idOf(QStringView text)
{
    const std::size_t hash = qHash(text, 0);
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::int32_t id = m_table[slot];
        if (id >= 0) {
            if (m_hashes[static_cast<std::size_t>(id)] == hash
                && m_texts[static_cast<std::size_t>(id)] == text)
                return id;
            continue;
        }
        const auto added = static_cast<std::int32_t>(m_texts.size());
        m_texts.push_back(text);
        m_hashes.push_back(hash);
        m_table[slot] = added;
        if (m_texts.size() * 2 > m_table.size())
            growTable();
        return added;
    }
}

void DistinctTexts::growTable()
{
    m_table.assign(m_table.size() * 2, -1);
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t id = 0; id < m_hashes.size(); ++id) {
        std::size_t slot = m_hashes[id] & mask;
        while (m_table[slot] >= 0)
            slot = (slot + 1) & mask;
        m_table[slot] = static_cast<std::int32_t>(id);
    }
}

void DistinctTexts::orderByRank(QList<std::int32_t>& rows, const std::vector<std::int32_t>& rankOf,
    std::size_t rankCount, StopCheck& check) const
{
    assert(static_cast<std::size_t>(rows.size()) == m_ids.size() && "rows and grouped texts differ");
    // A counting sort: next[rank] is where the next row of that rank goes.
    std::vector<std::size_t> next(rankCount + 1, 0);
    for (const std::int32_t id : m_ids)
        ++next[static_cast<std::size_t>(rankOf[static_cast<std::size_t>(id)]) + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<std::int32_t> sorted(m_ids.size());
    if (std::is_sorted(rows.cbegin(), rows.cend())) {
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            check.step();
            sorted[next[rankAt(i, rankOf)]++] = rows[static_cast<qsizetype>(i)];
        }
    } else {
        placeInRecordOrder(rows, rankOf, next, sorted, check);
    }
    check.now();
    std::copy(sorted.begin(), sorted.end(), rows.begin());
}

void DistinctTexts::placeInRecordOrder(const QList<std::int32_t>& rows,
    const std::vector<std::int32_t>& rankOf, std::vector<std::size_t>& next,
    std::vector<std::int32_t>& sorted, StopCheck& check) const
{
    // Each record's rank, then the records from the first, so that equal
    // ranks keep record order.
    const std::int32_t last = rows.isEmpty() ? -1 : *std::max_element(rows.cbegin(), rows.cend());
    std::vector<std::int32_t> rankOfRecord(static_cast<std::size_t>(last + 1), -1);
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        const auto record = static_cast<std::size_t>(rows[static_cast<qsizetype>(i)]);
        assert(rankOfRecord[record] < 0 && "a record in two rows");
        rankOfRecord[record] = static_cast<std::int32_t>(rankAt(i, rankOf));
    }
    for (std::size_t record = 0; record < rankOfRecord.size(); ++record) {
        check.step();
        if (rankOfRecord[record] >= 0)
            sorted[next[static_cast<std::size_t>(rankOfRecord[record])]++]
                = static_cast<std::int32_t>(record);
    }
}

} // namespace report
