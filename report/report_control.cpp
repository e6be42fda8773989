#include "report/report_control.h"

#include "report/report_grid.h"
#include "report/report_view.h"

namespace report {

std::pair<QWidget*, automation::RefPtr<automation::Dispatch>> createReportControl(QWidget* parent)
{
    automation::RefPtr<ReportGrid> grid = makeReportGrid();
    auto* view = new ReportView(grid, parent);
    return { view, std::move(grid) };
}

} // namespace report
