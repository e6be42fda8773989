#include "report/report_model.h"

#include "automation/latin1_units.h"

#include "report/row_collector.h"
#include "report/row_order.h"
#include "report/text_filter.h"
#include "report/widened_texts.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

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
    // Rows hold record indices, and Count answers, as 32-bit integers.
    if (recordCount() >= m_recordLimit)
        throwRecordLimit();
    m_visible.push_back(1);
    return recordCount() - 1;
}

void ReportModel::throwRecordLimit() const
{
    throw std::length_error("a grid holds at most " + std::to_string(m_recordLimit) + " records");
}

TextStart ReportModel::storeValue(TextColumn& texts, const automation::Variant& value)
{
    const automation::SharedText* shared = value.sharedTextOrNull();
    return shared ? texts.appendShared(*shared) : texts.append(value.stringRef());
}

std::size_t ReportModel::itemCount(std::size_t record) const
{
    assert(record < recordCount() && "record index out of range");
    std::size_t count = 0;
    while (hasItem(record, static_cast<std::int64_t>(count)))
        ++count;
    return count;
}

std::size_t ReportModel::addItem(std::size_t record, const automation::Variant& value)
{
    assert(record < recordCount() && "record index out of range");
    // A loader adds a record's items one after another, so the count is
    // usually the one this record was left with last.
    const std::size_t item = record == m_lastFilled ? m_lastFilledCount : itemCount(record);
    assert(item == itemCount(record) && "the last record filled has gained items elsewhere");
    assert(item < std::numeric_limits<std::uint32_t>::max() && "too many items in one record");
    // The kinds read in the background read the items' storage, which this may move.
    stopBackgroundKinds();
    if (item == m_items.size()) {
        m_items.emplace_back();
        m_items.back().starts.reserve(m_reservedRecords);
    }
    ItemColumn& column = m_items[item];
    if (column.starts.size() <= record)
        column.starts.resize(record + 1, kNoItem);
    // The start is set last, so an item whose storing failed does not exist.
    if (value.isString()) {
        column.starts[record] = storeValue(column.texts, value);
    } else {
        m_otherValues.insert(keyOf(record, item), value);
        column.starts[record] = kNotText;
    }
    m_lastFilled = record;
    m_lastFilledCount = item + 1;
    // A record already looked at as empty here now holds a value.
    if (item < m_kinds.size() && record < m_kinds[item].taken())
        m_kinds[item] = {};
    return item;
}

automation::Variant ReportModel::otherValue(std::size_t record, std::size_t item) const
{
    return m_otherValues.value(keyOf(record, item));
}

std::int16_t ReportModel::itemMark(std::size_t record, std::size_t item) const
{
    assert(item < itemCount(record) && "item index out of range");
    return m_marks.value(keyOf(record, item), kNoMark);
}

std::int16_t ReportModel::shownMark(std::size_t record, std::size_t item) const
{
    assert(item < itemCount(record) && "item index out of range");
    return m_shownMarks.value(keyOf(record, item), kNoMark);
}

void ReportModel::setItemMark(std::size_t record, std::size_t item, std::int16_t mark)
{
    assert(item < itemCount(record) && "item index out of range");
    // No mark is the default and is not stored: the window's Reset puts it on
    // every record, which must not fill the table.
    if (mark == kNoMark)
        m_marks.remove(keyOf(record, item));
    else
        m_marks.insert(keyOf(record, item), mark);
}

bool ReportModel::isRecordVisible(std::size_t record) const
{
    assert(record < recordCount() && "record index out of range");
    return m_visible[record] != 0;
}

void ReportModel::setRecordVisible(std::size_t record, bool visible)
{
    assert(record < recordCount() && "record index out of range");
    std::uint8_t& current = m_visible[record];
    if ((current != 0) == visible)
        return;
    current = visible ? 1 : 0;
    if (visible)
        --m_hiddenRecords;
    else
        ++m_hiddenRecords;
}

QString ReportModel::displayText(std::size_t record, std::int64_t item, qsizetype most) const
{
    // Items never hold objects, so only null needs care here.
    if (!hasItem(record, item))
        return {};
    const auto index = static_cast<std::size_t>(item);
    const TextStart start = startOf(record, index);
    if (start != kNotText)
        return m_items[index].texts.string(start, most);
    const automation::Variant value = m_otherValues.value(keyOf(record, index));
    return value.isNull() ? QString() : value.toString();
}

void ReportModel::rebuildRows()
{
    const TextFilter filter(m_filterText);
    QList<std::int32_t> rows = collectRows(recordCount(),
        [&](std::size_t r) { return m_visible[r] != 0 && (filter.isEmpty() || matches(r, filter)); });
    sortRows(rows);
    // Whoever still holds the old list (an enumeration of Rows, the view)
    // keeps its snapshot.
    m_rows = std::move(rows);
    m_shownMarks = m_marks;
    rowsChanged();
}

void ReportModel::rowsChanged()
{
    ++m_rowsVersion;
    notify(&ReportModelListener::rowsRebuilt);
}

bool ReportModel::matches(std::size_t record, const TextFilter& filter) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const TextStarts& starts = m_items[i].starts;
        if (record >= starts.size() || starts[record] == kNoItem)
            return false;
        if (itemMatches(record, i, filter))
            return true;
    }
    return false;
}

bool ReportModel::itemMatches(std::size_t record, std::size_t item, const TextFilter& filter) const
{
    // Strings are read in place; only the rare item of another kind is
    // converted. Null and empty items hold no text.
    const TextStarts& starts = m_items[item].starts;
    if (record >= starts.size() || starts[record] == kNoItem)
        return false;
    const TextStart start = starts[record];
    if (start != kNotText) {
        // A column's Latin-1 text may be read ahead, which spares short texts a unit-by-unit scan.
        const auto match = [&](auto text) {
            if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
                return filter.matchesReadingAhead(text);
            else
                return filter.matches(text);
        };
        return m_items[item].texts.visit(start, match);
    }
    const automation::Variant value = m_otherValues.value(keyOf(record, item));
    return !value.isNull() && !value.isEmpty() && filter.matches(value.toString());
}

QString ReportModel::recordsHolding(const QString& text) const
{
    const TextFilter filter(text);
    const std::size_t count = recordCount();
    QString units(static_cast<qsizetype>((count + 15) / 16), QChar(0));
    char16_t* bits = reinterpret_cast<char16_t*>(units.data());
    // Each block is a whole number of units, so no two blocks write one.
    static_assert(kRecordsPerCollectorThread % 16 == 0);
    const std::size_t blocks
        = std::max<std::size_t>(1, (count + kRecordsPerCollectorThread - 1) / kRecordsPerCollectorThread);
    m_collectorPool->run(blocks, [&](std::size_t block) {
        const std::size_t end = std::min(count, (block + 1) * kRecordsPerCollectorThread);
        for (std::size_t r = block * kRecordsPerCollectorThread; r < end; ++r) {
            if (filter.isEmpty() || matches(r, filter))
                bits[r / 16] = char16_t(bits[r / 16] | 1u << (r % 16));
        }
    });
    return units;
}

QString ReportModel::visibleRecords() const
{
    const std::size_t count = recordCount();
    QString units(static_cast<qsizetype>((count + 15) / 16), QChar(0));
    char16_t* bits = reinterpret_cast<char16_t*>(units.data());
    for (std::size_t r = 0; r < count; ++r)
        bits[r / 16] = char16_t(bits[r / 16] | unsigned { m_visible[r] } << (r % 16));
    return units;
}

bool ReportModel::holdsText(std::size_t record, const QString& text, std::int64_t item) const
{
    const TextFilter filter(text);
    if (item < 0)
        return filter.isEmpty() || matches(record, filter);
    return hasItem(record, item) && (filter.isEmpty() || itemMatches(record, std::size_t(item), filter));
}

bool ReportModel::showRecord(std::int32_t record)
{
    if (!m_rows.contains(record))
        return false;
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->recordToShow(record);
    return true;
}

void ReportModel::setMatchMarker(automation::RefPtr<automation::Dispatch> marker)
{
    m_matchMarker = std::move(marker);
    notify(&ReportModelListener::matchMarkerChanged);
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
