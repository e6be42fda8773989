// The grid's records added a block at a time, and room made for the records to come.

#include "report/report_model.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace report {

bool ReportModel::blockFits(std::int64_t width, qsizetype textUnits, const contract::FieldEnds& ends)
{
    if (width <= 0 || width >= std::numeric_limits<std::uint32_t>::max()
        || ends.count() % std::size_t(width) != 0)
        return false;
    std::uint32_t last = 0;
    for (std::size_t field = 0; field < ends.count(); ++field) {
        const std::uint32_t end = ends.at(field);
        if (end < last)
            return false;
        last = end;
    }
    return qsizetype { last } <= textUnits;
}

std::size_t ReportModel::addRecords(
    std::size_t width, QStringView text, const contract::FieldEnds& ends, std::span<const BlockValue> values)
{
    assert(blockFits(std::int64_t(width), text.size(), ends) && "the field ends do not fit the block");
    stopBackgroundKinds();
    const std::size_t first = recordCount();
    const std::size_t count = ends.count() / width;
    if (count > m_recordLimit - first)
        throwRecordLimit();
    while (m_items.size() < width) {
        m_items.emplace_back();
        m_items.back().starts.reserve(m_reservedRecords);
    }
    // Records before the block that lack an item keep lacking it.
    for (std::size_t item = 0; item < width; ++item)
        m_items[item].starts.resize(first, kNoItem);
    try {
        // Geometrically, as push_back would: a reserve of each block's exact size would copy every record
        // again.
        if (m_visible.capacity() < first + count)
            m_visible.reserve(std::max(first + count, 2 * m_visible.capacity()));
        std::size_t field = 0;
        std::uint32_t begin = 0;
        const BlockValue* value = values.data();
        const BlockValue* const lastValue = value + values.size();
        for (std::size_t record = 0; record < count; ++record) {
            for (std::size_t item = 0; item < width; ++item, ++field) {
                const std::uint32_t end = ends.at(field);
                TextColumn& texts = m_items[item].texts;
                if (value != lastValue && value->field == field)
                    m_items[item].starts.push_back(storeValue(texts, *value++->value));
                else
                    m_items[item].starts.push_back(texts.append(text.sliced(begin, end - begin)));
                begin = end;
            }
        }
    } catch (...) {
        // The records exist only once every item of the block has been stored.
        for (std::size_t item = 0; item < width; ++item)
            m_items[item].starts.resize(first);
        throw;
    }
    m_visible.resize(first + count, 1);
    if (count > 0) {
        m_lastFilled = first + count - 1;
        m_lastFilledCount = width;
    }
    return count;
}

void ReportModel::reserveRecords(std::size_t count)
{
    stopBackgroundKinds();
    m_reservedRecords = count;
    m_visible.reserve(count);
    for (ItemColumn& column : m_items)
        column.starts.reserve(count);
}

std::size_t ReportModel::recordCapacity() const
{
    std::size_t capacity = m_visible.capacity();
    for (const ItemColumn& column : m_items)
        capacity = std::min(capacity, column.starts.capacity());
    return capacity;
}

} // namespace report
