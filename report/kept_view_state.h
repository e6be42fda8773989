#pragma once

// What a model reset would take from the grid's view, held by record rather
// than by row, so that it comes back wherever those records are shown after
// RebuildRows.
//
//   KeptViewState kept = KeptViewState::capture(view, model);  // before the reset
//   ...                                                          // the rows change
//   kept.restore(view, model);                                   // after it

#include <QItemSelectionModel>

#include <cstdint>
#include <vector>

class QTableView;

namespace report {

class ReportTableModel;

class KeptViewState {
public:
    /// The selection, the current cell and the top row of `view` over `model`.
    [[nodiscard]] static KeptViewState capture(const QTableView& view, const ReportTableModel& model);

    /// Selects again the cells of the kept records still shown, makes the
    /// kept cell current again if its record is shown, and scrolls the kept
    /// top record back to the top, or failing that, the current cell into view.
    void restore(QTableView& view, const ReportTableModel& model) const;

private:
    // One selected row of cells: a record and the columns from left to right.
    struct Span {
        int left;
        int right;
    };

    [[nodiscard]] QItemSelection selectionFor(
        const std::vector<int>& rows, const ReportTableModel& model) const;

    std::vector<std::int32_t> m_selected;
    std::vector<Span> m_spans;
    std::int32_t m_currentRecord = -1;
    int m_currentColumn = -1;
    std::int32_t m_topRecord = -1;
};

} // namespace report
