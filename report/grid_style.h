#pragma once

// The grid's own look where Qt's palette has no role for it: the colour of
// the grid lines, the padding of each cell's text, and a frame shaded from
// the cells' own background rather than the window's. It wraps the
// application's style and changes nothing else, so the grid keeps the
// desktop's look apart from what its settings say.
//
//   auto* style = new GridStyle(view);   // owned by the view, set as its style
//   style->setLook(QColor(150, 150, 20), QMargins(4, 2, 4, 2));

#include <QMargins>
#include <QProxyStyle>

namespace report {

class GridStyle final : public QProxyStyle {
    Q_OBJECT

public:
    /// Makes the style, a child of `view`, and sets it as the view's style.
    explicit GridStyle(QWidget* view);

    /// The grid-line colour and the space between a cell's edges and its
    /// text. Until it is called the wrapped style's own look shows; an
    /// invalid colour brings that back.
    void setLook(const QColor& gridLines, const QMargins& padding);

    [[nodiscard]] int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr, QStyleHintReturn* returnData = nullptr) const override;
    [[nodiscard]] QRect subElementRect(
        SubElement element, const QStyleOption* option, const QWidget* widget) const override;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

private:
    QColor m_gridLines;
    QMargins m_padding;
};

} // namespace report
