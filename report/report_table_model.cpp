#include "report/report_table_model.h"

#include <QColor>

#include <array>
#include <limits>

namespace report {
namespace {

// The tints of item marks 0 to 7, light enough to keep black text readable.
const std::array<QColor, 8> kMarkTints = {
    QColor(255, 245, 157),
    QColor(200, 230, 201),
    QColor(187, 222, 251),
    QColor(248, 187, 208),
    QColor(255, 224, 178),
    QColor(225, 190, 231),
    QColor(178, 223, 219),
    QColor(224, 224, 224),
};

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
    case Qt::BackgroundRole: return markTint(index);
    default: return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Vertical)
        return section < rowCount() ? QVariant(section + 1) : QVariant();
    if (section >= m_columnCount)
        return {};
    return m_model->column(static_cast<std::size_t>(section)).caption;
}

void ReportTableModel::refresh()
{
    beginResetModel();
    m_rows = m_model->rows();
    m_columnCount = clampedCount(m_model->columnCount());
    endResetModel();
}

bool ReportTableModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && !index.parent().isValid()
        && index.row() < m_rows.size() && index.column() < m_columnCount;
}

std::optional<ReportTableModel::ItemRef> ReportTableModel::itemAt(const QModelIndex& index) const
{
    const ColumnData& column = m_model->column(static_cast<std::size_t>(index.column()));
    const auto record = static_cast<std::size_t>(m_rows[index.row()]);
    const automation::Variant* value = m_model->findItemValue(record, column.itemIndex);
    if (!value)
        return std::nullopt;
    return ItemRef { value, record, static_cast<std::size_t>(column.itemIndex) };
}

QString ReportTableModel::displayText(const QModelIndex& index) const
{
    const ColumnData& column = m_model->column(static_cast<std::size_t>(index.column()));
    return m_model->displayText(static_cast<std::size_t>(m_rows[index.row()]), column.itemIndex);
}

QVariant ReportTableModel::markTint(const QModelIndex& index) const
{
    const std::optional<ItemRef> item = itemAt(index);
    if (!item)
        return {};
    const std::int16_t mark = m_model->itemMark(item->record, item->item);
    if (mark < 0)
        return {};
    return kMarkTints[static_cast<std::size_t>(mark) % kMarkTints.size()];
}

} // namespace report
