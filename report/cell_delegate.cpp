#include "report/cell_delegate.h"

#include "report/cell_text.h"
#include "report/grid_style.h"
#include "report/report_table_model.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace report {

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(option->text);
}

void CellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const std::optional<CellMarks> marks = marksOf(index);
    if (!marks) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    paintMarked(painter, opt, *marks);
}

std::optional<CellMarks> CellDelegate::marksOf(const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ReportTableModel*>(index.model());
    automation::Dispatch* marker = model ? model->matchMarker() : nullptr;
    if (!marker)
        return std::nullopt;
    const QString value = index.data(Qt::DisplayRole).toString();
    // A cut cell ends in "…", which is no part of the value.
    const QString shown = shownText(value);
    const QStringView marked = isCut(value) ? QStringView(shown).chopped(1) : QStringView(shown);
    return cellMarks(*marker, marked, model->itemIndexOf(index.column()));
}

void CellDelegate::fillSpans(
    QPainter& painter, const QStyleOptionViewItem& option, const CellMarks& marks, const LaidText& laid) const
{
    const QFontMetrics metrics(option.font);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor base = option.backgroundBrush.style() != Qt::NoBrush ? option.backgroundBrush.color()
                                                                      : option.palette.color(QPalette::Base);
    // Elision keeps a prefix of the text; a span beyond it is not shown.
    const qsizetype kept
        = laid.elided == laid.text ? laid.text.size() : std::max<qsizetype>(laid.elided.size() - 1, 0);
    for (const MarkSpan& span : marks.spans) {
        if (span.start >= kept)
            break;
        const qsizetype length = std::min(span.length, kept - span.start);
        const int x = laid.left + metrics.horizontalAdvance(laid.text.first(span.start));
        const int width = metrics.horizontalAdvance(laid.text.mid(span.start, length));
        const QRect box(x, laid.rect.top(), width, laid.rect.height());
        // A tint of the selection's own colour would vanish into it, and
        // one light enough to show would cost the selected text its
        // contrast: on a selected row the span is framed in that text's colour.
        if (selected) {
            painter.setPen(option.palette.color(QPalette::HighlightedText));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        } else {
            painter.fillRect(box, markColor(option.palette, marks.kind, base));
        }
    }
}

namespace {

// One line of text where the style puts every other cell's, so that a
// marked cell's line stands level with its neighbours': laid out as the
// style lays it out, its height cut to whole pixels before it is centred.
void drawLine(QPainter& painter, const QStyleOptionViewItem& option, const QString& text, const QRect& area)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    QTextLayout layout(text, option.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(area.width());
    line.setPosition({ 0, 0 });
    layout.endLayout();
    const QSize size(area.width(), static_cast<int>(line.height()));
    const QRect placed
        = QStyle::alignedRect(option.direction, option.displayAlignment & Qt::AlignVertical_Mask, size, area);
    layout.draw(&painter, QPointF(area.x(), placed.top()));
}

} // namespace

void CellDelegate::paintMarked(QPainter* painter, QStyleOptionViewItem option, const CellMarks& marks) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = option.text;
    const QRect textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    // The background, selection and focus as the style paints them, then
    // the tints, then the text over them.
    option.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
    // The tints and the text stand on the grid's own cell colours, which the
    // desktop's palette (a dark one, say) does not know, unless a mark gave
    // the cell a text colour of its own.
    if (const auto* grid = qobject_cast<const GridStyle*>(style);
        grid != nullptr && grid->look() && !option.index.data(Qt::ForegroundRole).isValid())
        option.palette = grid->cellPalette(option.palette);

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = textArea.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(option.font);
    const QString elided = metrics.elidedText(text, option.textElideMode, textRect.width());
    const int left = option.displayAlignment & Qt::AlignRight
        ? textRect.right() + 1 - metrics.horizontalAdvance(elided)
        : textRect.left();
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(textRect);
    fillSpans(*painter, option, marks, { text, elided, left, textRect });
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    drawLine(*painter, option, elided, textRect);
    painter->restore();
}

} // namespace report
