#include "report/report_model.h"

#include "report/text_filter.h"

#include <QCollator>

#include <algorithm>
#include <cassert>
#include <limits>

namespace report {

ReportModel::~ReportModel()
{
    // Listeners hold a reference to the model, so none can be left here.
    assert(m_listeners.empty() && "a listener outlived its report model");
}

const ColumnData& ReportModel::column(std::size_t index) const
{
    assert(index < m_columns.size() && "column index out of range");
    return m_columns[index];
}

std::size_t ReportModel::addColumn(ColumnData column)
{
    m_columns.push_back(std::move(column));
    notify(&ReportModelListener::columnsChanged);
    return m_columns.size() - 1;
}

std::size_t ReportModel::addRecord()
{
    // Rows hold record indices as 32-bit integers.
    assert(m_records.size() < std::size_t { std::numeric_limits<std::int32_t>::max() } && "too many records");
    m_records.emplace_back();
    return m_records.size() - 1;
}

std::size_t ReportModel::itemCount(std::size_t record) const
{
    assert(record < m_records.size() && "record index out of range");
    return m_records[record].items.size();
}

std::size_t ReportModel::addItem(std::size_t record, automation::Variant value)
{
    assert(record < m_records.size() && "record index out of range");
    std::vector<Item>& items = m_records[record].items;
    items.push_back(Item { std::move(value) });
    return items.size() - 1;
}

const automation::Variant* ReportModel::findItemValue(std::size_t record, std::int64_t item) const
{
    if (record >= m_records.size() || item < 0)
        return nullptr;
    const std::vector<Item>& items = m_records[record].items;
    if (static_cast<std::uint64_t>(item) >= items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(item)].value;
}

std::int16_t ReportModel::itemMark(std::size_t record, std::size_t item) const
{
    assert(item < itemCount(record) && "item index out of range");
    return m_records[record].items[item].mark;
}

// Not yet kept apart from itemMark(): the grid's storage rework publishes
// marks at rebuildRows().
std::int16_t ReportModel::shownMark(std::size_t record, std::size_t item) const
{
    return itemMark(record, item);
}

void ReportModel::setItemMark(std::size_t record, std::size_t item, std::int16_t mark)
{
    assert(item < itemCount(record) && "item index out of range");
    m_records[record].items[item].mark = mark;
}

bool ReportModel::isRecordVisible(std::size_t record) const
{
    assert(record < m_records.size() && "record index out of range");
    return m_records[record].visible;
}

void ReportModel::setRecordVisible(std::size_t record, bool visible)
{
    assert(record < m_records.size() && "record index out of range");
    bool& current = m_records[record].visible;
    if (current == visible)
        return;
    current = visible;
    if (visible)
        --m_hiddenRecords;
    else
        ++m_hiddenRecords;
}

QString ReportModel::displayText(std::size_t record, std::int64_t item) const
{
    // Items never hold objects, so only null needs care here.
    const automation::Variant* value = findItemValue(record, item);
    if (!value || value->isNull())
        return {};
    return value->toString();
}

void ReportModel::rebuildRows()
{
    const TextFilter filter(m_filterText);
    QList<std::int32_t> rows;
    rows.reserve(static_cast<qsizetype>(m_records.size()));
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (m_records[r].visible && matches(m_records[r], filter))
            rows.append(static_cast<std::int32_t>(r));
    }
    sortRows(rows);
    // Whoever still holds the old list (an enumeration of Rows, the view)
    // keeps its snapshot.
    m_rows = std::move(rows);
    notify(&ReportModelListener::rowsRebuilt);
}

void ReportModel::setSort(int column, Qt::SortOrder order)
{
    assert(column >= -1 && column < static_cast<int>(m_columns.size()) && "sort column out of range");
    m_sortColumn = column;
    m_sortOrder = order;
    QList<std::int32_t> rows = m_rows;
    if (column < 0)
        std::sort(rows.begin(), rows.end());
    else
        sortRows(rows);
    m_rows = std::move(rows);
    notify(&ReportModelListener::rowsRebuilt);
}

void ReportModel::sortRows(QList<std::int32_t>& rows) const
{
    if (m_sortColumn < 0)
        return;
    // One collation key per row, so that a million rows sort in one pass of
    // cheap byte comparisons rather than by collating every pair.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const std::int32_t item = m_columns[static_cast<std::size_t>(m_sortColumn)].itemIndex;
    std::vector<std::pair<QCollatorSortKey, std::int32_t>> keyed;
    keyed.reserve(static_cast<std::size_t>(rows.size()));
    for (const std::int32_t record : rows)
        keyed.emplace_back(collator.sortKey(displayText(static_cast<std::size_t>(record), item)), record);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first.compare(a.first) < 0 : a.first.compare(b.first) < 0;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        rows[static_cast<qsizetype>(i)] = keyed[i].second;
}

bool ReportModel::matches(const Record& record, const TextFilter& filter)
{
    if (filter.isEmpty())
        return true;
    for (const Item& item : record.items) {
        // Strings are read in place; only the rare item of another kind is
        // converted. Null and empty items hold no text.
        if (item.value.isString()) {
            if (filter.matches(item.value.stringRef()))
                return true;
        } else if (!item.value.isNull() && !item.value.isEmpty()) {
            if (filter.matches(item.value.toString()))
                return true;
        }
    }
    return false;
}

void ReportModel::setAppearance(const AppearanceSettings& settings)
{
    m_appearance = settings;
    notify(&ReportModelListener::settingsChanged);
}

void ReportModel::setGridSettings(const GridSettings& settings)
{
    m_gridSettings = settings;
    notify(&ReportModelListener::settingsChanged);
}

void ReportModel::finishLoading()
{
    m_loaded = true;
    notify(&ReportModelListener::settingsChanged);
}

void ReportModel::addListener(ReportModelListener* listener)
{
    assert(listener && "null listener");
    m_listeners.push_back(listener);
}

void ReportModel::removeListener(ReportModelListener* listener)
{
    std::erase(m_listeners, listener);
}

template <typename Event> void ReportModel::notify(Event event)
{
    // Indexing rather than iterating keeps this sound should a listener
    // remove itself while it is told.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        (m_listeners[i]->*event)();
}

} // namespace report
