#include "report/report_table_model.h"

#include "report/cell_text.h"
#include "report/grid_colors.h"
#include "report/report_handles.h"

#include "automation/automation_error.h"
#include "automation/late_bound.h"
#include "report/contract.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace report {
namespace {

int clampedCount(std::size_t count)
{
    return static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
}

} // namespace

ReportTableModel::ReportTableModel(automation::RefPtr<ReportModel> model, QObject* parent)
    : QAbstractTableModel(parent)
    , m_model(std::move(model))
    , m_rows(m_model->rows())
    , m_columnCount(clampedCount(m_model->columnCount()))
{
    m_model->addListener(this);
}

ReportTableModel::~ReportTableModel()
{
    // The reading in the background tells this model when it ends.
    m_model->stopBackgroundKinds();
    m_model->removeListener(this);
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return {};
    switch (role) {
    case Qt::DisplayRole: return displayText(index);
    case Qt::ToolTipRole: return toolTip(index);
    case Qt::TextAlignmentRole: {
        const auto column = static_cast<std::size_t>(index.column());
        if (column < m_rightAligned.size() && m_rightAligned[column])
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    case Qt::BackgroundRole: {
        const std::int16_t mark = shownMark(index);
        return mark < 0 ? QVariant() : QVariant(markTint(mark));
    }
    case Qt::ForegroundRole: {
        const std::int16_t mark = shownMark(index);
        return mark < 0 ? QVariant() : QVariant(readableTextOn(markTint(mark)));
    }
    default: return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || section < 0)
        return {};
    if (orientation == Qt::Vertical)
        return section < rowCount() && role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section >= m_columnCount)
        return {};
    // A caption is cut as a cell's value is, since the header measures and
    // paints what it is given, whole.
    const ColumnData& column = m_model->column(static_cast<std::size_t>(section));
    if (role == Qt::DisplayRole)
        return shownText(column.caption);
    // Once a sort has read the column, the tip names what it holds.
    QString tip = isCut(column.caption) ? toolTipText(column.caption) : QString();
    if (const std::optional<ColumnType> type = m_model->knownTypeOf(column.itemIndex))
        tip = QStringLiteral("%1: %2").arg(tip.isEmpty() ? column.caption : tip, describe(*type));
    return tip.isEmpty() ? QVariant() : QVariant(tip);
}

QVariant ReportTableModel::toolTip(const QModelIndex& index) const
{
    const QString value = displayText(index);
    QStringList parts;
    if (isCut(value))
        parts << toolTipText(value);
    if (automation::Dispatch* marker = matchMarker()) {
        try {
            const RefPtr<automation::Dispatch> record
                = makeRecordObject(m_model, static_cast<std::size_t>(recordAt(index.row())));
            const QString why
                = automation::call(*marker, contract::marker::kWhy, { automation::Variant(record) })
                      .toString();
            if (!why.isEmpty())
                parts << why;
        } catch (const automation::AutomationError&) {
            // A marker that fails explains nothing; the cell's own tip stays.
        }
    }
    return parts.isEmpty() ? QVariant() : QVariant(parts.join(u"\n\n"));
}

std::int32_t ReportTableModel::itemIndexOf(int column) const
{
    return m_model->column(static_cast<std::size_t>(column)).itemIndex;
}

void ReportTableModel::setAlignNumbersRight(bool align)
{
    m_alignNumbersRight = align;
    if (align && m_model->isClassifyingLong()) {
        // Ten million values, or a million columns, would hold the window
        // while every thread reads them; it goes on instead.
        m_model->classifyItemsInBackground(
            [this] { QMetaObject::invokeMethod(this, &ReportTableModel::kindsRead, Qt::QueuedConnection); });
    } else if (align) {
        m_model->classifyItems();
    }
    showAlignment();
}

void ReportTableModel::kindsRead()
{
    if (m_alignNumbersRight && m_model->keepBackgroundKinds())
        showAlignment();
}

void ReportTableModel::showAlignment()
{
    findRightAligned();
    if (rowCount() > 0 && m_columnCount > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columnCount - 1), { Qt::TextAlignmentRole });
}

void ReportTableModel::findRightAligned()
{
    m_rightAligned.assign(m_alignNumbersRight ? static_cast<std::size_t>(m_columnCount) : 0, 0);
    for (std::size_t column = 0; column < m_rightAligned.size(); ++column) {
        const std::optional<ColumnKind> kind = m_model->knownKindOf(m_model->column(column).itemIndex);
        m_rightAligned[column] = kind == ColumnKind::Number ? 1 : 0;
    }
}

std::int32_t ReportTableModel::recordAt(int row) const
{
    Q_ASSERT_X(row >= 0 && row < m_rows.size(), "ReportTableModel::recordAt", "row out of range");
    return m_rows[row];
}

std::vector<int> ReportTableModel::rowsOf(const std::vector<std::int32_t>& records) const
{
    std::vector<int> found(records.size(), -1);
    if (m_model->sortColumn() < 0) {
        // Unsorted rows are in record order, so each record is a binary search away.
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), records[i]);
            if (at != m_rows.cend() && *at == records[i])
                found[i] = static_cast<int>(at - m_rows.cbegin());
        }
        return found;
    }
    std::vector<std::pair<std::int32_t, std::size_t>> wanted;
    wanted.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] >= 0)
            wanted.emplace_back(records[i], i);
    }
    std::sort(wanted.begin(), wanted.end());
    // Sorted rows need a walk; it stops once every record has been seen.
    std::size_t left = wanted.size();
    for (int row = 0; row < m_rows.size() && left > 0; ++row) {
        auto at
            = std::lower_bound(wanted.begin(), wanted.end(), std::pair { m_rows[row], std::size_t { 0 } });
        for (; at != wanted.end() && at->first == m_rows[row]; ++at, --left)
            found[at->second] = row;
    }
    return found;
}

void ReportTableModel::columnsChanged()
{
    // Each insertion makes the view measure its header again, so the
    // columns a loading grid is given one by one go in together, when the
    // event loop next turns or at the first rebuild, whichever comes first.
    if (m_model->isLoaded())
        return insertNewColumns();
    if (m_insertPending)
        return;
    m_insertPending = true;
    QMetaObject::invokeMethod(
        this, [this] { insertNewColumns(); }, Qt::QueuedConnection);
}

void ReportTableModel::insertNewColumns()
{
    m_insertPending = false;
    // Columns are only ever appended.
    const int count = clampedCount(m_model->columnCount());
    if (count <= m_columnCount)
        return;
    beginInsertColumns({}, m_columnCount, count - 1);
    m_columnCount = count;
    findRightAligned();
    endInsertColumns();
}

void ReportTableModel::rowsRebuilt()
{
    beginResetModel();
    m_rows = m_model->rows();
    m_columnCount = clampedCount(m_model->columnCount());
    m_insertPending = false;
    findRightAligned();
    endResetModel();
}

bool ReportTableModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && !index.parent().isValid()
        && index.row() < m_rows.size() && index.column() < m_columnCount;
}

QString ReportTableModel::displayText(const QModelIndex& index) const
{
    // A value is given whole, but for one of more than 16 Mi characters held
    // as Latin-1, which would be widened at every paint: far more of it than
    // a cell or its tool tip shows, so that showing a value of gigabytes
    // costs neither its size again nor the time to widen it.
    constexpr qsizetype kDisplayedUnits = qsizetype { 1 } << 24;
    static_assert(kDisplayedUnits > kToolTipLength && kDisplayedUnits > kShownLength);
    const ColumnData& column = m_model->column(static_cast<std::size_t>(index.column()));
    return m_model->displayText(
        static_cast<std::size_t>(m_rows[index.row()]), column.itemIndex, kDisplayedUnits);
}

std::int16_t ReportTableModel::shownMark(const QModelIndex& index) const
{
    const ColumnData& column = m_model->column(static_cast<std::size_t>(index.column()));
    const auto record = static_cast<std::size_t>(m_rows[index.row()]);
    // A record's items are numbered from 0 without gaps, so this asks what
    // itemCount() would without counting them, a cost a wide file would pay
    // for each cell painted.
    if (!m_model->hasItem(record, column.itemIndex))
        return kNoMark;
    return m_model->shownMark(record, static_cast<std::size_t>(column.itemIndex));
}

} // namespace report
