#include "report/report_model.h"

#include "automation/latin1_units.h"

#include "report/row_order.h"
#include "report/widened_texts.h"

#include <algorithm>
#include <cassert>
#include <new>

// The sort of the rows and what columns hold, apart from the rest of the model.

namespace report {
namespace {

// A text as UTF-16: UTF-16 as it is, Latin-1 widened into `wide`, which
// the view then lies in.
QStringView utf16Of(QStringView text, std::vector<char16_t>&)
{
    return text;
}

QStringView utf16Of(QLatin1StringView text, std::vector<char16_t>& wide)
{
    wide.resize(static_cast<std::size_t>(text.size()));
    automation::widenLatin1(text.data(), text.size(), wide.data());
    return { wide.data(), text.size() };
}

// Takes `text` into `kind`, widened where needed; a value too long to be
// anything but text is not read.
template <typename Text> void takeValue(ColumnClassifier& kind, Text text, std::vector<char16_t>& wide)
{
    if (text.size() > ColumnClassifier::kLongestKindLength)
        return kind.takeText();
    kind.take(utf16Of(text, wide));
}

} // namespace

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
    rowsChanged();
}

std::unique_ptr<PreparedSort> ReportModel::prepareSort(int column, Qt::SortOrder order) const
{
    assert(column >= -1 && column < static_cast<int>(m_columns.size()) && "sort column out of range");
    auto sort = std::make_unique<PreparedSort>();
    sort->column = column;
    sort->order = order;
    sort->rowsVersion = m_rowsVersion;
    sort->rows = QList<std::int32_t>(m_rows.cbegin(), m_rows.cend());
    if (column < 0)
        return sort;
    const std::int32_t item = m_columns[static_cast<std::size_t>(column)].itemIndex;
    sort->type = typeOf(item);
    sort->texts = sortTexts(static_cast<std::size_t>(item), sort->rows, sort->owned, sort->wide);
    return sort;
}

bool ReportModel::applySort(PreparedSort& sort)
{
    if (!sort.done || sort.rowsVersion != m_rowsVersion)
        return false;
    m_sortColumn = sort.column;
    m_sortOrder = sort.order;
    m_rows = std::move(sort.rows);
    rowsChanged();
    return true;
}

void ReportModel::sortRows(QList<std::int32_t>& rows) const
{
    if (m_sortColumn < 0)
        return;
    std::deque<QString> owned;
    WidenedTexts wide;
    const std::int32_t item = m_columns[static_cast<std::size_t>(m_sortColumn)].itemIndex;
    report::sortRows(
        rows, sortTexts(static_cast<std::size_t>(item), rows, owned, wide), typeOf(item), m_sortOrder);
}

ColumnType ReportModel::typeOf(std::int32_t item) const
{
    if (item < 0)
        return {};
    const auto index = static_cast<std::size_t>(item);
    if (m_kinds.size() <= index)
        m_kinds.resize(index + 1);
    ColumnClassifier& kind = m_kinds[index];
    std::vector<char16_t> wide;
    for (std::size_t r = kind.taken(); r < recordCount(); ++r) {
        if (kind.isSettled()) {
            kind.skip(recordCount() - r);
            break;
        }
        if (hasItem(r, item) && startOf(r, index) != kNotText)
            m_items[index].texts.visit(startOf(r, index), [&](auto text) { takeValue(kind, text, wide); });
        else
            kind.take(displayText(r, item));
    }
    return kind.type();
}

void ReportModel::classifyItems() const
{
    if (m_kinds.size() < m_items.size())
        m_kinds.resize(m_items.size());
    std::vector<std::uint8_t> done(m_items.size(), 0);
    // A block reads only storage and its own classifier, which no other block touches.
    m_collectorPool->run(m_items.size(), [&](std::size_t item) {
        try {
            done[item] = classifyStrings(item) ? 1 : 0;
        } catch (const std::bad_alloc&) {
            m_kinds[item] = {};
        }
    });
    for (std::size_t item = 0; item < m_items.size(); ++item) {
        if (!done[item])
            (void)typeOf(static_cast<std::int32_t>(item));
    }
}

bool ReportModel::classifyStrings(std::size_t item) const
{
    ColumnClassifier& kind = m_kinds[item];
    const std::vector<TextStart>& starts = m_items[item].starts;
    for (std::size_t r = kind.taken(); r < recordCount(); ++r) {
        if (r < starts.size() && starts[r] == kNotText)
            return false;
    }
    std::vector<char16_t> wide;
    for (std::size_t r = kind.taken(); r < recordCount(); ++r) {
        if (kind.isSettled()) {
            kind.skip(recordCount() - r);
            break;
        }
        if (r >= starts.size() || starts[r] == kNoItem)
            kind.take({});
        else
            m_items[item].texts.visit(starts[r], [&](auto text) { takeValue(kind, text, wide); });
    }
    return true;
}

std::optional<ColumnType> ReportModel::knownTypeOf(std::int32_t item) const
{
    const auto index = static_cast<std::size_t>(item);
    if (item < 0 || index >= m_kinds.size() || m_kinds[index].taken() == 0
        || m_kinds[index].taken() < recordCount())
        return std::nullopt;
    return m_kinds[index].type();
}

std::vector<QStringView> ReportModel::sortTexts(
    std::size_t item, const QList<std::int32_t>& rows, std::deque<QString>& owned, WidenedTexts& wide) const
{
    // UTF-16 texts are read in place and Latin-1 ones widened into `wide`;
    // only items of other kinds are converted, into `owned`, whose elements never move.
    // Only a column that exists has texts for textOf() to find.
    const TextColumn* column = item < m_items.size() ? &m_items[item].texts : nullptr;
    const auto textOf = [&](std::int32_t record) {
        const auto r = static_cast<std::size_t>(record);
        return hasItem(r, static_cast<std::int64_t>(item)) && startOf(r, item) != kNotText ? startOf(r, item)
                                                                                           : kNotText;
    };
    std::vector<QStringView> texts;
    texts.reserve(static_cast<std::size_t>(rows.size()));
    for (const std::int32_t record : rows) {
        const TextStart start = textOf(record);
        if (start == kNotText) {
            owned.push_back(displayText(static_cast<std::size_t>(record), static_cast<std::int64_t>(item)));
            texts.push_back(owned.back());
            continue;
        }
        texts.push_back(column->visit(start, [&](auto text) {
            if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
                return wide.widen(text);
            else
                return text;
        }));
    }
    return texts;
}

} // namespace report
