#pragma once

// The grid's window: a table view over the grid's rows.
//
//   auto grid = makeReportGrid();
//   auto* view = new ReportView(grid, parent);   // owned by parent
//
// The view holds a reference to the grid's model, so the model outlives it,
// and takes itself off the model's listeners when it goes, so the model
// never calls into a destroyed view. It shows the settings documented in
// report_grid.h once loading has finished (member 17), and keeps the column
// widths proportional to their weights (column_sizer.h).
//
// It is built for a million rows: every row has the same height and no row
// is sized by content, so a rebuild costs no layout of rows; a cell paints
// only the part of its value cell_text.h lets it show. What the user did
// survives a rebuild: a column width dragged or fitted stays, and the
// selection, current cell and top row are kept by record. Ctrl+C copies the selected rows (row_copy.h).
// A header click sorts by that column; a second click reverses the order and
// a third goes back to the file's order. After a sort the view goes to the
// top, or keeps the current row in view when rows are selected; after a
// rebuild that shows more rows, it keeps the current row in view.

#include "automation/ref_ptr.h"
#include "report/kept_view_state.h"
#include "report/report_grid.h"
#include "report/report_model.h"

#include <QTableView>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

class QLabel;

namespace report {

class ColumnSizer;
class HeaderSort;
class GridStyle;
class ReportTableModel;

class ReportView final : public QTableView, private ReportModelListener {
    Q_OBJECT

public:
    explicit ReportView(const automation::RefPtr<ReportGrid>& grid, QWidget* parent = nullptr);
    ~ReportView() override;

    /// The item model the view shows; owned by the view.
    [[nodiscard]] ReportTableModel* reportModel() const { return m_tableModel; }
    /// How long a Ctrl+C runs before its progress shows; tests make it 0.
    void setCopyProgressAfter(std::chrono::milliseconds after) { m_copyProgressAfter = after; }
    /// The header's sorts, which run off the GUI thread for many rows.
    [[nodiscard]] HeaderSort& headerSort() const { return *m_headerSort; }

signals:
    /// contract::notices::kSorted: a header click has sorted the rows.
    void sorted(const QString& caption, const QString& kind, bool descending, double seconds);
    /// contract::notices::kRowsCopied: Ctrl+C has put `records` whole rows on the clipboard.
    void rowsCopied(qlonglong records);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// Whether `event` is Home or End going to the first or last row.
    [[nodiscard]] bool jumpsToAnEnd(const QKeyEvent& event) const;
    /// Makes the first or last row current, and the selection with it.
    void selectRowAtEnd(bool last);
    bool viewportEvent(QEvent* event) override;

private:
    void columnsChanged() override;
    void rowsRebuilt() override;
    void settingsChanged() override;
    void matchMarkerChanged() override;
    void recordToShow(std::int32_t record) override;
    void keepCurrentRecord(const QModelIndex& current);

    void setUpHeaders();
    void keepStateAcrossResets();
    [[nodiscard]] KeptViewState::Placement placementAfterReset() const;
    void applySettings();
    void applyAppearance(const AppearanceSettings& settings);
    void applyColors(const AppearanceSettings& settings);

    void requestSort(int column, Qt::SortOrder order);
    void showSortIndicator();
    void updateNoRowsNote();

    automation::RefPtr<ReportModel> m_model;
    std::chrono::milliseconds m_copyProgressAfter { 300 };
    ReportTableModel* m_tableModel;
    QLabel* m_noRowsNote;
    /// The cells' and grid lines' colours; owned by the view.
    GridStyle* m_style;
    /// The columns' widths; owned by the view.
    ColumnSizer* m_sizer;
    /// The header's sorts; owned by the view.
    HeaderSort* m_headerSort;
    std::optional<KeptViewState> m_kept;
    /// The order the rows were in at the last reset, to tell a sort from a rebuild.
    std::pair<int, Qt::SortOrder> m_shownSort { -1, Qt::AscendingOrder };
};

} // namespace report
