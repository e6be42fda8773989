#pragma once

// Paints a cell with only the part of its value that cell_text.h lets it
// show, so that a cell of a megabyte costs what one of a line does. The item
// model keeps the whole value, for screen readers and everything that reads it.
// Where the window's marker asks for it (match_marks.h), the spans it marks
// get a tint behind their text; a cell with none paints as it always has.
//
//   view->setItemDelegate(new CellDelegate(view));

#include "report/match_marks.h"

#include <QStyledItemDelegate>

namespace report {

class CellDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    [[nodiscard]] std::optional<CellMarks> marksOf(const QModelIndex& index) const;
    void paintMarked(QPainter* painter, QStyleOptionViewItem option, const CellMarks& marks) const;
    /// Where a cell's text goes: the text, what elision left of it, and its place.
    struct LaidText {
        const QString& text;
        const QString& elided;
        int left;
        QRect rect;
    };
    void fillSpans(QPainter& painter, const QStyleOptionViewItem& option, const CellMarks& marks,
        const LaidText& laid) const;
};

} // namespace report
