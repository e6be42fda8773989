#include "report/grid_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionFrame>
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

void GridStyle::setLook(const GridLook& look)
{
    m_look = look;
    m_cellsFrom = 0;
}

QPalette GridStyle::cellPalette(const QPalette& from) const
{
    if (from.cacheKey() != m_cellsFrom) {
        m_cells = from;
        m_cells.setColor(QPalette::Base, m_look->background);
        m_cells.setColor(QPalette::AlternateBase, m_look->alternate);
        m_cells.setColor(QPalette::Text, m_look->text);
        m_cellsFrom = from.cacheKey();
    }
    QPalette cells = m_cells;
    cells.setCurrentColorGroup(from.currentColorGroup());
    return cells;
}

int GridStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_Table_GridLineColor && m_look)
        return static_cast<int>(m_look->gridLines.rgba());
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void GridStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // A row's background, plain or alternate, is drawn before its cells.
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    if (element == PE_PanelItemViewRow && item != nullptr && m_look) {
        QStyleOptionViewItem cells(*item);
        cells.palette = cellPalette(item->palette);
        QProxyStyle::drawPrimitive(element, &cells, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void GridStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (!m_look)
        return QProxyStyle::drawControl(element, option, painter, widget);
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        item != nullptr && element == CE_ItemViewItem) {
        QStyleOptionViewItem cells(*item);
        cells.palette = cellPalette(item->palette);
        // A cell with a text colour of its own, a mark's, keeps it.
        if (item->index.data(Qt::ForegroundRole).isValid())
            cells.palette.setBrush(QPalette::Text, item->palette.text());
        return QProxyStyle::drawControl(element, &cells, painter, widget);
    }
    // The frame's outline is a shade of the window colour; around the grid
    // it is a shade of the cells' background.
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        frame != nullptr && element == CE_ShapedFrame) {
        QStyleOptionFrame cells(*frame);
        cells.palette.setColor(QPalette::Window, m_look->background);
        return QProxyStyle::drawControl(element, &cells, painter, widget);
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace report
