#pragma once

// A grid and its real view on a window of their own, for the view's suites.
// The grid is reached through the contract; the view and its item model are
// read as a user or a screen reader would see them.

#include "automation/late_bound.h"
#include "automation/ref_counted.h"
#include "report/contract.h"
#include "report/report_grid.h"
#include "report/report_table_model.h"
#include "report/report_view.h"
#include "tests/support/counting_test.h"

#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace report::test {

/// A dark desktop theme's palette: dark window and base, light text, and
/// its own highlight and link colours.
[[nodiscard]] QPalette darkDesktopPalette();

class ViewFixture : public testsupport::CountingTest {
protected:
    void releaseAll() override;

    [[nodiscard]] ReportView& view() const { return *m_view; }
    [[nodiscard]] const ReportTableModel& tableModel() const { return *m_view->reportModel(); }
    [[nodiscard]] automation::Dispatch& grid() const { return *m_grid; }
    [[nodiscard]] QString cell(int row, int column) const;
    [[nodiscard]] automation::RefPtr<automation::Dispatch> columns() const;

    /// Shows the window with the view filling `width` × `height`.
    void showView(int width, int height);
    /// Puts `text` as FilterText and rebuilds the rows.
    void filterBy(const QString& text);
    /// Adds `count` records of one item each, "Person 000" upwards, and one
    /// column showing it, then ends loading and rebuilds.
    void loadPeople(int count);

    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
    automation::RefPtr<ReportGrid> m_grid = makeReportGrid();
    ReportView* m_view = new ReportView(m_grid, m_window.get());
};

} // namespace report::test
