// The grid's view through a RebuildRows at a million records, to the
// repainted viewport, against a stock QTableView over a plain adapter of the
// same rows in the same run. The grid's view does more at each reset (it
// keeps the selection, current cell and top row by record, and lays its
// columns out by weight); this shows what that costs.
//
//   bench_view_rebuild --benchmark_filter=View

#include "automation/ref_ptr.h"
#include "report/report_grid.h"
#include "report/report_model.h"
#include "report/report_view.h"

#include "bench/median_reporter.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace report {
namespace {

constexpr int kRecords = 1'000'000;
constexpr int kSelectedRecord = 500'000;

automation::RefPtr<ReportGrid> millionRecordGrid()
{
    automation::RefPtr<ReportGrid> built = makeReportGrid();
    {
        ReportModel& model = *built->model();
        for (int c = 0; c < 3; ++c)
            model.addColumn({ QStringLiteral("Column %1").arg(c), c, 250, true });
        model.reserveRecords(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            const std::size_t r = model.addRecord();
            model.addItem(r, QStringLiteral("Surname%1, Given%2").arg(i).arg(i % 977));
            model.addItem(r, QString::number(20 + i % 60));
            model.addItem(r, QStringLiteral("%1-%2-%3").arg(1 + i % 28).arg(1 + i % 12).arg(1940 + i % 70));
        }
        model.finishLoading();
        model.rebuildRows();
    }
    return built;
}

// The peer's item model: the grid's rows and text, reset at every rebuild,
// and nothing else.
class PlainAdapter final : public QAbstractTableModel, private ReportModelListener {
public:
    explicit PlainAdapter(automation::RefPtr<ReportModel> model)
        : m_model(std::move(model))
        , m_rows(m_model->rows())
    {
        m_model->addListener(this);
    }
    ~PlainAdapter() override { m_model->removeListener(this); }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_model->displayText(std::size_t(m_rows[index.row()]), index.column());
    }

private:
    void rowsRebuilt() override
    {
        beginResetModel();
        m_rows = m_model->rows();
        endResetModel();
    }

    automation::RefPtr<ReportModel> m_model;
    QList<std::int32_t> m_rows;
};

// One narrowing and one widening RebuildRows, each to a repainted viewport,
// with a row selected and scrolled to the top beforehand when `selected`.
void rebuildPairs(benchmark::State& state, ReportModel& model, QTableView& view, bool selected)
{
    view.resize(800, 600);
    view.show();
    if (selected) {
        const QModelIndex row = view.model()->index(kSelectedRecord, 1);
        view.setCurrentIndex(row);
        view.scrollTo(row, QAbstractItemView::PositionAtTop);
    }
    for (auto _ : state) {
        for (const char16_t* filter : { u"given5", u"" }) {
            model.setFilterText(QString::fromUtf16(filter));
            model.rebuildRows();
            view.viewport()->repaint();
        }
    }
    state.SetLabel(
        QStringLiteral("%1 rows, top row %2").arg(view.model()->rowCount()).arg(view.rowAt(0)).toStdString());
    if (view.model()->rowCount() != model.rows().size())
        state.SkipWithError("the view shows another number of rows than the grid holds");
}

void gridView(benchmark::State& state, const automation::RefPtr<ReportGrid>& grid)
{
    ReportView view(grid);
    rebuildPairs(state, *grid->model(), view, state.range(0) != 0);
}

void stockTableView(benchmark::State& state, const automation::RefPtr<ReportGrid>& grid)
{
    PlainAdapter adapter(grid->model());
    QTableView view;
    view.setModel(&adapter);
    rebuildPairs(state, *grid->model(), view, state.range(0) != 0);
}

void registerAll(const automation::RefPtr<ReportGrid>& grid)
{
    using Benchmark = void (*)(benchmark::State&, const automation::RefPtr<ReportGrid>&);
    const std::pair<const char*, Benchmark> all[]
        = { { "GridView", &gridView }, { "StockTableView", &stockTableView } };
    for (const auto& [name, function] : all)
        benchmark::RegisterBenchmark(
            name, [function, &grid](benchmark::State& state) { function(state, grid); })
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
}

void printRatios(const bench::MedianReporter& medians)
{
    std::printf("\nTwo RebuildRows to a repainted view over %d records, median, and the grid's view as a"
                " multiple of a stock QTableView:\n",
        kRecords);
    for (const char* args : { "/0", "/1" }) {
        const double ours = medians.median(std::string("GridView") + args);
        const double stock = medians.median(std::string("StockTableView") + args);
        if (ours <= 0 || stock <= 0)
            continue;
        std::printf("  %-22s %8.2f ms   stock %8.2f ms   ratio %5.2fx\n",
            args[1] == '0' ? "nothing selected" : "a row selected", ours / 1e6, stock / 1e6, ours / stock);
    }
}

} // namespace
} // namespace report

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const automation::RefPtr<report::ReportGrid> grid = report::millionRecordGrid();
    report::registerAll(grid);
    return bench::runWithSummary(argc, argv, &report::printRatios);
}
