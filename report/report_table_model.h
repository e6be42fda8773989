#pragma once

// The item-model adapter over the grid's rows, for a Qt item view.
//
//   ReportTableModel model(grid->model());
//   view.setModel(&model);   // one row per displayed record, one column per grid column
//
// It keeps its own snapshot of the rows, taken at each RebuildRows, so the
// view always sees a consistent table. It resets only then; a column added
// to the grid is inserted, so the view keeps its rows, selection and scroll.
// While the grid loads, the columns added go in together, at the next turn
// of the event loop or the first RebuildRows.
// Every row has the same height: nothing here is sized by content.

#include "automation/ref_ptr.h"
#include "report/report_model.h"

#include <QAbstractTableModel>
#include <QList>

#include <vector>

namespace report {

class ReportTableModel final : public QAbstractTableModel, private ReportModelListener {
    Q_OBJECT

public:
    explicit ReportTableModel(automation::RefPtr<ReportModel> model, QObject* parent = nullptr);
    ~ReportTableModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    /// DisplayRole is the text of the item the column shows, empty when the
    /// record lacks it or it is null; the view paints only what cell_text.h
    /// lets a cell show, and ToolTipRole shows more of a text it cuts, and
    /// why the row is shown where the window's marker says so. A marked item has its mark's tint as
    /// BackgroundRole and black or white, whichever reads on the tint, as
    /// ForegroundRole; both show the mark as it was at the last RebuildRows.
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// The column captions across the top, row numbers from 1 down the side.
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The window's marker object (contract::marker), or null.
    [[nodiscard]] automation::Dispatch* matchMarker() const { return m_model->matchMarker().get(); }
    /// The item index column `column` shows.
    [[nodiscard]] std::int32_t itemIndexOf(int column) const;

    /// Whether columns of numbers are right-aligned (TextAlignmentRole); turning
    /// it on reads every column's kind: at once for a small grid, and on the
    /// kept threads for a large one, whose numbers move right once read.
    void setAlignNumbersRight(bool align);

    /// The record that row `row` shows; `row` must be a row of the table.
    [[nodiscard]] std::int32_t recordAt(int row) const;
    /// The row showing each of `records`, -1 for a record not shown. Costs
    /// O(k log k + n log k) for k records and n rows, O(k log n) in record order.
    [[nodiscard]] std::vector<int> rowsOf(const std::vector<std::int32_t>& records) const;

private:
    void columnsChanged() override;
    void insertNewColumns();
    void rowsRebuilt() override;

    [[nodiscard]] bool isCell(const QModelIndex& index) const;
    [[nodiscard]] QString displayText(const QModelIndex& index) const;
    /// The tool tip: the cut text's fuller form, and why the marker says the row is shown.
    [[nodiscard]] QVariant toolTip(const QModelIndex& index) const;
    /// The mark the cell shows, kNoMark when its record lacks the item.
    [[nodiscard]] std::int16_t shownMark(const QModelIndex& index) const;

    void findRightAligned();
    void showAlignment();
    /// The kinds read in the background are in: the numbers go right.
    void kindsRead();

    automation::RefPtr<ReportModel> m_model;
    QList<std::int32_t> m_rows;
    bool m_alignNumbersRight = false;
    std::vector<std::uint8_t> m_rightAligned; // by column: 1 for numbers, while aligning
    int m_columnCount = 0;
    bool m_insertPending = false;
};

} // namespace report
