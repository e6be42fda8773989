#include "report/grid_style.h"

#include <QApplication>
#include <QStyleOptionFrame>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace report {

GridStyle::GridStyle(QWidget* view)
    // A proxy owns the style it wraps, so it wraps its own copy of the
    // application's style rather than the application's instance.
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
    setParent(view);
    view->setStyle(this);
}

void GridStyle::setLook(const QColor& gridLines, const QMargins& padding)
{
    m_gridLines = gridLines;
    m_padding = padding;
}

int GridStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_Table_GridLineColor && m_gridLines.isValid())
        return static_cast<int>(m_gridLines.rgba());
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void GridStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // The frame's outline is a shade of the window colour; around the grid
    // it is a shade of the cells' background, which only the view's own
    // palette knows, so its children keep the window's.
    if (element == CE_ShapedFrame && m_gridLines.isValid()) {
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            QStyleOptionFrame cells(*frame);
            cells.palette.setBrush(QPalette::Window, frame->palette.base());
            QProxyStyle::drawControl(element, &cells, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect GridStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    // The text sits inside the padding, which takes the place of the text
    // margin Qt would add (the focus frame's margin and two pixels); the
    // cell's background, tint, selection and focus frame fill the cell.
    const bool padded = element == SE_ItemViewItemText;
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    if (!padded || item == nullptr || !m_gridLines.isValid())
        return QProxyStyle::subElementRect(element, option, widget);
    QStyleOptionViewItem inside(*item);
    const int margin = pixelMetric(PM_FocusFrameHMargin, option, widget) + 2;
    inside.rect = item->rect.marginsRemoved(m_padding - QMargins(margin, 0, margin, 0));
    return QProxyStyle::subElementRect(element, &inside, widget);
}

} // namespace report
