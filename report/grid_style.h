#pragma once

// The grid's own look, painted by the style of its view alone: the cells'
// background, alternate shade and text colour, the grid lines' colour, and
// a frame shaded from the cells' background. It wraps the application's
// style and changes nothing else. The cells' padding is the view's row
// height; the text keeps the style's own margin, whatever the padding.
//
//   auto* style = new GridStyle(view);   // owned by the view, set as its style
//   style->setLook({ .background = Qt::white, .alternate = QColor(235, 235, 235),
//       .text = Qt::black, .gridLines = QColor(150, 150, 20) });
//
// The colours go into the options the view paints its cells with, never
// into a widget's palette: a palette set on the view would pass on to its
// header and scroll bars with a key of its own, and the style's cache of
// drawn header sections, which is keyed by palette, would then miss for
// every new grid.

#include <QPalette>
#include <QProxyStyle>

#include <optional>

namespace report {

/// What the grid's settings make of its cells.
struct GridLook {
    QColor background;
    QColor alternate;
    QColor text;
    QColor gridLines;

    bool operator==(const GridLook&) const = default;
};

class GridStyle final : public QProxyStyle {
    Q_OBJECT

public:
    /// Makes the style, a child of `view`, and sets it as the view's style.
    explicit GridStyle(QWidget* view);

    /// Until the first call the wrapped style's own look shows.
    void setLook(const GridLook& look);
    [[nodiscard]] const std::optional<GridLook>& look() const { return m_look; }
    /// `from` with the cells' colours, once a look is set; the last one made
    /// is kept, since every cell of a paint comes with the same palette.
    [[nodiscard]] QPalette cellPalette(const QPalette& from) const;

    [[nodiscard]] int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr, QStyleHintReturn* returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

private:
    std::optional<GridLook> m_look;
    mutable QPalette m_cells;
    mutable qint64 m_cellsFrom = 0;
};

} // namespace report
