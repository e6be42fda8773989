#include "forms/entry_list_model.h"

#include "forms/entry_text.h"

#include <utility>

namespace forms {

void EntryListModel::append(QString shown, QString whole)
{
    m_entries.push_back({ std::move(shown), std::move(whole) });
    if (!m_holding || m_shown < kShownAtOnce)
        insertHeld();
}

void EntryListModel::setHoldingBack(bool holding)
{
    m_holding = holding;
    if (!holding)
        insertHeld();
}

void EntryListModel::insertHeld()
{
    const int count = static_cast<int>(m_entries.size());
    if (count == m_shown)
        return;
    // The entries are stored already; the views learn of them all at once.
    beginInsertRows({}, m_shown, count - 1);
    m_shown = count;
    endInsertRows();
}

void EntryListModel::clear()
{
    beginResetModel();
    m_entries.clear();
    m_shown = 0;
    endResetModel();
}

int EntryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return entry.shown;
    case Qt::UserRole: return entry.whole.isEmpty() ? QVariant() : QVariant(entry.whole);
    case Qt::ToolTipRole: return entry.whole.isEmpty() ? QVariant() : QVariant(entryToolTip(entry.whole));
    default: return {};
    }
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool EntryListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // QComboBox::insertItem() inserts a row and then gives it its text this way.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    Entry& entry = m_entries[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        entry.shown = value.toString();
    else if (role == Qt::UserRole)
        entry.whole = value.toString();
    else
        return false;
    emit dataChanged(index, index, { role });
    return true;
}

bool EntryListModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > m_shown || count <= 0)
        return false;
    beginInsertRows({}, row, row + count - 1);
    m_entries.insert(m_entries.begin() + row, static_cast<std::size_t>(count), Entry {});
    m_shown += count;
    endInsertRows();
    return true;
}

bool EntryListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_shown)
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    m_shown -= count;
    endRemoveRows();
    return true;
}

} // namespace forms
