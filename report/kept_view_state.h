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
    /// Where the view stands once the rows are back.
    enum class Placement {
        KeepTop, // the kept top record at the top, or failing that the current cell in view
        CurrentInView, // the current cell in view, or failing that the first row at the top
        Top, // the first row at the top
    };

    /// The selection, the current cell and the top row of `view` over `model`.
    [[nodiscard]] static KeptViewState capture(const QTableView& view, const ReportTableModel& model);

    /// Selects again the cells of the kept records still shown, makes the
    /// kept cell current again if its record is shown, and scrolls as
    /// `placement` says.
    void restore(QTableView& view, const ReportTableModel& model, Placement placement) const;
    /// Whether any cell was selected.
    [[nodiscard]] bool hadSelection() const { return !m_selected.empty(); }
    /// How many rows the model had.
    [[nodiscard]] int rowCount() const { return m_rowCount; }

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
    int m_rowCount = 0;
};

} // namespace report
