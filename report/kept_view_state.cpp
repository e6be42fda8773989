#include "report/kept_view_state.h"

#include "report/report_table_model.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <tuple>

namespace report {

KeptViewState KeptViewState::capture(const QTableView& view, const ReportTableModel& model)
{
    KeptViewState kept;
    for (const QItemSelectionRange& range : view.selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            kept.m_selected.push_back(model.recordAt(row));
            kept.m_spans.push_back({ range.left(), range.right() });
        }
    }
    const QModelIndex current = view.selectionModel()->currentIndex();
    if (current.isValid()) {
        kept.m_currentRecord = model.recordAt(current.row());
        kept.m_currentColumn = current.column();
    }
    kept.m_rowCount = model.rowCount();
    const int top = view.rowAt(0);
    if (top >= 0)
        kept.m_topRecord = model.recordAt(top);
    return kept;
}

void KeptViewState::restore(QTableView& view, const ReportTableModel& model, Placement placement) const
{
    // One search for all of them: the current and top records go last.
    std::vector<std::int32_t> records = m_selected;
    records.push_back(m_currentRecord);
    records.push_back(m_topRecord);
    const std::vector<int> rows = model.rowsOf(records);
    const int currentRow = rows[rows.size() - 2];
    const int topRow = rows.back();

    QItemSelectionModel& selection = *view.selectionModel();
    if (!m_selected.empty())
        selection.select(selectionFor(rows, model), QItemSelectionModel::ClearAndSelect);
    const QModelIndex current = currentRow >= 0 ? model.index(currentRow, m_currentColumn) : QModelIndex();
    if (current.isValid())
        selection.setCurrentIndex(current, QItemSelectionModel::NoUpdate);

    // The reset has already given the scroll bars the new row count. Only
    // the rows scroll: the columns stay where the user had them.
    const int column = view.horizontalHeader()->logicalIndexAt(0);
    const bool keepTop = placement == Placement::KeepTop && topRow >= 0 && column >= 0;
    if (keepTop)
        view.scrollTo(model.index(topRow, column), QAbstractItemView::PositionAtTop);
    else if (placement != Placement::Top && current.isValid())
        view.scrollTo(current, QAbstractItemView::EnsureVisible);
    else
        view.verticalScrollBar()->setValue(0);
}

QItemSelection KeptViewState::selectionFor(const std::vector<int>& rows, const ReportTableModel& model) const
{
    // Rows next to each other with the same columns make one range, so a
    // selection of many rows stays a few ranges.
    std::vector<std::tuple<int, int, int>> cells; // left, right, row
    for (std::size_t i = 0; i < m_selected.size(); ++i) {
        if (rows[i] >= 0)
            cells.emplace_back(m_spans[i].left, m_spans[i].right, rows[i]);
    }
    std::sort(cells.begin(), cells.end());
    QItemSelection result;
    for (std::size_t i = 0; i < cells.size();) {
        const auto [left, right, top] = cells[i];
        int bottom = top;
        for (++i; i < cells.size() && std::get<0>(cells[i]) == left && std::get<1>(cells[i]) == right
             && std::get<2>(cells[i]) <= bottom + 1;
             ++i)
            bottom = std::max(bottom, std::get<2>(cells[i]));
        result.select(model.index(top, left), model.index(bottom, right));
    }
    return result;
}

} // namespace report
