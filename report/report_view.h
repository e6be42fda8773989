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
// widths proportional to their weights whenever its width changes.

#include "automation/ref_ptr.h"
#include "report/report_grid.h"
#include "report/report_model.h"

#include <QTableView>

namespace report {

class ReportTableModel;

class ReportView final : public QTableView, private ReportModelListener {
    Q_OBJECT

public:
    /// The view's object name, the grid control's name on the window.
    static constexpr char kObjectName[] = "wndReportControlFiles";

    explicit ReportView(const automation::RefPtr<ReportGrid>& grid, QWidget* parent = nullptr);
    ~ReportView() override;

    /// The item model the view shows; owned by the view.
    [[nodiscard]] ReportTableModel* reportModel() const { return m_tableModel; }

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void columnsChanged() override { layOutColumns(); }
    void rowsRebuilt() override { layOutColumns(); }
    void settingsChanged() override;
    void applySettings();
    void applyAppearance(const AppearanceSettings& settings);
    void layOutColumns();

    automation::RefPtr<ReportModel> m_model;
    ReportTableModel* m_tableModel;
};

} // namespace report
