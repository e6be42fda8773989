#include "report/cell_delegate.h"

#include "report/cell_text.h"

namespace report {

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(option->text);
}

} // namespace report
