#pragma once

// The widths of the grid view's columns: proportional to their weights
// whenever the view's width changes, none narrower than about eight
// characters, columns that do not fit scrolling. A width the user drags, or
// fits by a double click on a column border, becomes that column's weight.
//
//   auto* sizer = new ColumnSizer(view, model, &view);   // owned by the view
//   sizer->layOutSoon();   // columns came one at a time: once, when the loop turns
//   sizer->layOut();       // the view's width changed: now

#include "report/report_model.h"

#include <QObject>

#include <optional>
#include <vector>

class QTableView;

namespace report {

class ColumnSizer final : public QObject {
public:
    /// Sizes the columns of `view`, which shows `model`'s columns; takes over
    /// the header's double click on a border and notes its drags.
    ColumnSizer(QTableView& view, const ReportModel& model, QObject* parent);

    /// Lays the columns out again, new ones taking their weight.
    void layOut();
    /// Lays them out when the event loop next turns, once however often asked.
    void layOutSoon();
    /// The shown columns, left to right as the header shows them.
    [[nodiscard]] std::vector<int> shownColumns() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] std::vector<int> minimumsOf(const std::vector<int>& columns) const;
    /// The width a character is taken to have, for widths in characters.
    [[nodiscard]] int characterWidth() const;
    /// Pixels for one unit of a column's weight.
    [[nodiscard]] double pixelsPerWeight() const;
    /// The width columns of `weights` share: the view's, or what the weights
    /// ask for where that is more.
    [[nodiscard]] int layoutWidth(const std::vector<double>& weights) const;
    void takeDraggedWidth(int column, int oldSize, int newSize);
    void fitColumn(int column);
    void resizeByUser(int column, int oldSize, int newSize);
    void applySizes(const std::vector<int>& columns, const std::vector<int>& sizes);

    QTableView& m_view;
    const ReportModel& m_model;
    /// Each column's weight, the grid's own until the user drags its width.
    std::vector<double> m_weights;
    /// Each column's least width in pixels, from the font and its caption.
    std::vector<int> m_minimums;
    /// What the last layout was made of, and the header's length after it.
    struct LaidOut {
        int width = 0;
        std::vector<int> shown;
        std::vector<double> weights;
        int count = 0;
        int length = 0;
        bool operator==(const LaidOut&) const = default;
    };
    std::optional<LaidOut> m_laidOut;
    bool m_layoutPending = false;
    bool m_layingOut = false;
    bool m_headerPressed = false;
};

} // namespace report
