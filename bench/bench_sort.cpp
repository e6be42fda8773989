// A header sort of a million records, each kind beside its peer in the same run:
//   Sort/<kind>          the grid's sort by number, date and text
//   SortPeer/<kind>      std::stable_sort of the same rows on keys parsed beforehand
//
//   bench_sort --benchmark_filter=Sort/2

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "data/sample_generator.h"
#include "report/report_grid.h"
#include "report/report_model.h"
#include "report/row_order.h"

#include <QCollator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace bench {
namespace {

using automation::RefPtr;

constexpr int kRecords = 1'000'000;
enum Kind { kNumber, kDate, kText };

// What both sorts read, made at the first that runs: a million records of a
// signed decimal, a date and a name shaped like the sample's ("Wexlin,
// Moradi"), in no order.
struct SortRun {
    RefPtr<report::ReportGrid> grid;
};

report::ReportModel& sortModel(SortRun& run)
{
    if (run.grid)
        return *run.grid->model();
    run.grid = report::makeReportGrid();
    report::ReportModel& model = *run.grid->model();
    model.addColumn({ QStringLiteral("Amount"), 0, 250, true });
    model.addColumn({ QStringLiteral("Date"), 1, 250, true });
    model.addColumn({ QStringLiteral("Name"), 2, 250, true });
    model.reserveRecords(kRecords);
    std::mt19937 random(7);
    data::SampleGenerator names;
    for (int i = 0; i < kRecords; ++i) {
        const std::size_t r = model.addRecord();
        model.addItem(r, QString::number(double(random() % 2000000) / 100.0 - 5000.0, 'f', 2));
        model.addItem(r,
            QStringLiteral("%1-%2-%3")
                .arg(1 + random() % 28, 2, 10, QChar(u'0'))
                .arg(1 + random() % 12, 2, 10, QChar(u'0'))
                .arg(1940 + random() % 80));
        model.addItem(r, names.next().name);
    }
    model.finishLoading();
    model.rebuildRows();
    return model;
}

void Sort(benchmark::State& state, SortRun& run)
{
    report::ReportModel& model = sortModel(run);
    const int column = int(state.range(0));
    model.setSort(column, Qt::AscendingOrder); // the column's kind, once per load
    for (auto _ : state) {
        model.setSort(-1, Qt::AscendingOrder);
        const auto started = std::chrono::steady_clock::now();
        model.setSort(column, Qt::AscendingOrder);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    model.setSort(-1, Qt::AscendingOrder);
}

template <typename Key> void stableSortPeer(benchmark::State& state, const std::vector<Key>& keys)
{
    for (auto _ : state) {
        std::vector<std::int32_t> rows(keys.size());
        std::iota(rows.begin(), rows.end(), 0);
        const auto started = std::chrono::steady_clock::now();
        std::stable_sort(
            rows.begin(), rows.end(), [&](std::int32_t a, std::int32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

// The peer sorts on keys that already exist: numbers and dates parsed, and
// the collator's sort keys made, before the clock starts.
void SortPeer(benchmark::State& state, SortRun& run)
{
    const report::ReportModel& model = sortModel(run);
    const int column = int(state.range(0));
    if (column == kText) {
        const QCollator collator = report::textCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(kRecords);
        for (int r = 0; r < kRecords; ++r)
            keys.push_back(collator.sortKey(model.displayText(std::size_t(r), 2)));
        stableSortPeer(state, keys);
        return;
    }
    std::vector<double> keys;
    keys.reserve(kRecords);
    for (int r = 0; r < kRecords; ++r) {
        const QString text = model.displayText(std::size_t(r), column);
        keys.push_back(column == kNumber ? *report::numberKey(text) : double(*report::dateKey(text)));
    }
    stableSortPeer(state, keys);
}

void registerAll(SortRun& run)
{
    for (const int kind : { kNumber, kDate, kText })
        for (auto* sort : { add("Sort", Sort, run), add("SortPeer", SortPeer, run) })
            sort->Arg(kind)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
}

void summarise(const MedianReporter& medians, SortRun&)
{
    Goals goals;
    const char* kinds[] = { "number", "date", "text" };
    for (const int kind : { kNumber, kDate, kText }) {
        const std::string arg = std::string("/") + char('0' + kind);
        const double ours = medians.median("Sort" + arg) * 1e-6;
        const double peer = medians.median("SortPeer" + arg) * 1e-6;
        std::printf("sort by %s at 1M: %.0f ms, %.2fx std::stable_sort on keys made beforehand\n",
            kinds[kind], ours, ours / peer);
        goals.atMost(std::string("sort_") + kinds[kind] + "_1m", ours, "ms", 250);
    }
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::SortRun>(argc, argv, bench::registerAll, bench::summarise);
}
