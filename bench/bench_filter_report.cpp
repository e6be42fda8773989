// The custom filter over a million records, walked through the late-bound
// contract as the window walks it, against two peers on the same records:
// the same rule in a direct loop over the grid's storage (what the dispatch
// layer costs), and the grid's own FilterText rebuild.
//
//   build/release/bench/bench_filter_report

#include "automation/variant.h"
#include "forms/like.h"
#include "forms/text_functions.h"
#include "report/report_grid.h"
#include "report/report_model.h"
#include "tests/form1/form1_probe.h"

#include "bench/median_reporter.h"

#include <QLocale>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>

namespace {

using automation::RefPtr;
using report::ReportGrid;
using report::ReportModel;

constexpr std::size_t kRecords = 1'000'000;
constexpr int kRepetitions = 5;

// A million records shaped like the sample: "Surname12, Given345", an age, a date.
const RefPtr<ReportGrid>& millionRecordGrid()
{
    static const RefPtr<ReportGrid> grid = [] {
        RefPtr<ReportGrid> built = report::makeReportGrid();
        ReportModel& model = *built->model();
        for (int c = 0; c < 3; ++c)
            model.addColumn({.caption = QStringLiteral("Column%1").arg(c), .itemIndex = c, .width = 250});
        model.reserveRecords(kRecords);
        for (std::size_t i = 0; i < kRecords; ++i) {
            const std::size_t r = model.addRecord();
            model.addItem(r, QStringLiteral("Surname%1, Given%2").arg(i).arg(i % 977));
            model.addItem(r, QString::number(20 + i % 60));
            model.addItem(r, QStringLiteral("%1-%2-%3").arg(1 + i % 28).arg(1 + i % 12).arg(1940 + i % 70));
        }
        model.rebuildRows();
        return built;
    }();
    return grid;
}

// Every name has ", ": the walk examines every row and hides none, so each
// iteration starts from the same state.
const QString kKeepsAll = QStringLiteral(", ");

void FilterReportLateBound(benchmark::State& state)
{
    const RefPtr<ReportGrid>& grid = millionRecordGrid();
    for (auto _ : state)
        form1::Form1Probe::FilterReport(grid, 0, kKeepsAll);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}

// The same rule with no dispatch: the floor the late-bound walk is measured against.
void FilterDirectLoop(benchmark::State& state)
{
    ReportModel& model = *millionRecordGrid()->model();
    const forms::LikePattern pattern(u'*' + kKeepsAll.toUpper() + u'*');
    for (auto _ : state) {
        for (const std::int32_t record : model.rows()) {
            const automation::Variant value = forms::UCase(*model.findItemValue(record, 0));
            if (!automation::isTrue(forms::Like(value, pattern).toBoolean()))
                model.setRecordVisible(record, false);
        }
        model.rebuildRows();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}

void GridFilterText(benchmark::State& state)
{
    ReportModel& model = *millionRecordGrid()->model();
    model.setFilterText(kKeepsAll);
    for (auto _ : state)
        model.rebuildRows();
    model.setFilterText(QString());
    model.rebuildRows();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}

void registerAll()
{
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"FilterReportLateBound", &FilterReportLateBound},
        {"FilterDirectLoop", &FilterDirectLoop},
        {"GridFilterText", &GridFilterText},
    };
    for (const auto& [name, fn] : benchmarks) {
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
    }
}

void printRatios(const bench::MedianReporter& medians)
{
    const double lateBound = medians.median("FilterReportLateBound");
    const double direct = medians.median("FilterDirectLoop");
    const double filterText = medians.median("GridFilterText");
    if (lateBound <= 0 || direct <= 0 || filterText <= 0)
        return;
    std::printf("\nOne custom-filter walk over %zu rows, median:\n", kRecords);
    std::printf("  FilterReport through the contract  %8.1f ms\n", lateBound / 1e6);
    std::printf("  the same rule, direct loop         %8.1f ms   late-bound / direct = %.2fx\n", direct / 1e6,
                lateBound / direct);
    std::printf("  the grid's FilterText rebuild      %8.1f ms   late-bound / FilterText = %.2fx\n",
                filterText / 1e6, lateBound / filterText);
}

} // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerAll();
    return bench::runWithSummary(argc, argv, &printRatios);
}
