// Repainting a view whose cells hold 1 MB each, beside its peer in the same run:
//   LongCells            the grid's view
//   LongCellsPeer        a QTableView over the same cells' shown text
//
//   bench_long_cells --benchmark_filter=LongCellsPeer

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "report/report_grid.h"
#include "report/report_model.h"
#include "report/report_view.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace bench {
namespace {

using automation::RefPtr;

constexpr int kLongRows = 20;
constexpr int kLongColumns = 3;

// Both views, made at the first benchmark that runs; main's, so they go
// before the application does.
struct LongCellsRun {
    RefPtr<report::ReportGrid> grid;
    std::unique_ptr<QWidget> window;
    report::ReportView* view = nullptr;
    QStandardItemModel peerModel { kLongRows, kLongColumns };
    std::unique_ptr<QTableView> peer;
};

void fillGrid(LongCellsRun& run)
{
    report::ReportModel& model = *run.grid->model();
    for (int c = 0; c < kLongColumns; ++c)
        model.addColumn({ QStringLiteral("Notes %1").arg(c), c, 250, true });
    for (int r = 0; r < kLongRows; ++r) {
        const std::size_t record = model.addRecord();
        for (int c = 0; c < kLongColumns; ++c) {
            const QString value = QString(1 << 20, QChar(u'a' + (r + c) % 26));
            model.addItem(record, value);
            run.peerModel.setItem(r, c, new QStandardItem(value.first(1000) + u'…'));
        }
    }
    model.finishLoading();
    model.rebuildRows();
}

LongCellsRun& shown(LongCellsRun& run)
{
    if (run.grid)
        return run;
    run.grid = report::makeReportGrid();
    fillGrid(run);
    run.window = std::make_unique<QWidget>();
    run.view = new report::ReportView(run.grid, run.window.get());
    run.view->setGeometry(0, 0, 800, 400);
    run.window->resize(800, 400);
    run.window->show();
    run.peer = std::make_unique<QTableView>();
    run.peer->setModel(&run.peerModel);
    run.peer->setWordWrap(false);
    run.peer->resize(800, 400);
    run.peer->show();
    QApplication::processEvents();
    return run;
}

int visibleCells(QTableView& view)
{
    const int lastRow = view.rowAt(view.viewport()->height() - 1);
    const int rows = (lastRow < 0 ? view.model()->rowCount() - 1 : lastRow) - view.rowAt(0) + 1;
    const int lastColumn = view.columnAt(view.viewport()->width() - 1);
    const int columns
        = (lastColumn < 0 ? view.model()->columnCount() - 1 : lastColumn) - view.columnAt(0) + 1;
    return std::max(1, rows * columns);
}

void repaintLoop(benchmark::State& state, QTableView& view)
{
    for (auto _ : state)
        view.viewport()->repaint();
    state.counters["cells"] = visibleCells(view);
}

void LongCellsOurs(benchmark::State& state, LongCellsRun& run)
{
    repaintLoop(state, *shown(run).view);
}

void LongCellsPeer(benchmark::State& state, LongCellsRun& run)
{
    repaintLoop(state, *shown(run).peer);
}

void registerAll(LongCellsRun& run)
{
    for (auto* paint : { add("LongCells", LongCellsOurs, run), add("LongCellsPeer", LongCellsPeer, run) })
        paint->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

void summarise(const MedianReporter& medians, LongCellsRun& run)
{
    Goals goals;
    const double paint = medians.median("LongCells") * 1e-6;
    const double paintPeer = medians.median("LongCellsPeer") * 1e-6;
    const int cells = paint < 0 ? 1 : visibleCells(*shown(run).view);
    std::printf("repaint of %d cells of 1 MB: %.1f ms, %.2fx a QTableView of their shown text\n", cells,
        paint, paint / paintPeer);
    goals.atMost("long_cell_paint_per_cell", paint / cells, "ms", 3);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::LongCellsRun>(argc, argv, bench::registerAll, bench::summarise);
}
