#pragma once

// Paints a cell with only the part of its value that cell_text.h lets it
// show, so that a cell of a megabyte costs what one of a line does. The item
// model keeps the whole value, for screen readers and everything that reads it.
//
//   view->setItemDelegate(new CellDelegate(view));

#include <QStyledItemDelegate>

namespace report {

class CellDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace report
