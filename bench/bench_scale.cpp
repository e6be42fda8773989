// The grid at 1,000, 100,000 and 1,000,000 sample-shaped records, each method
// against its peers on the same strings in the same run:
//   - the custom filter (FilterReport through the contract), 'a' from all
//     visible, then 'an' over what is left, each with its RebuildRows;
//   - the grid's FilterText 'an', then 'a' (widening), each with RebuildRows;
//   - loading the records through the contract as LoadReport does;
//   - sorting by the Name column;
//   - resident bytes per record after loading a million.
// Peers: QSortFilterProxyModel over a table of QStrings (cold, and warm
// narrowing cut off at a time bound), the raw ASCII-folding scan of one and
// of three contiguous columns, glibc fnmatch in the C locale, a
// QString-per-cell table for loading, and collation keys with a stable sort
// for sorting. Every peer's row count is checked against the subject's.
// Ends with the goal lines.
//
//   build/release/bench/bench_scale

#include "automation/late_bound.h"
#include "form1/form1_probe.h"
#include "report/contract.h"

#include "bench/goals.h"
#include "bench/median_reporter.h"
#include "bench/proxy_peer.h"
#include "bench/scale_data.h"
#include "bench/scale_summary.h"

#include <QCollator>
#include <QLocale>

#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace bench {
namespace {

using automation::Dispatch;
namespace contract = report::contract;

constexpr std::int64_t kSizes[] = { 1'000'000, 100'000, 1'000 };
constexpr std::int64_t kMillion = 1'000'000;
// The warm proxy is stopped here; 8 s over 'an' at a million records is
// still more than 100 times the custom filter's time.
constexpr double kWarmBoundSeconds = 8.0;
constexpr int kRepetitions = 5;

const QString kA = QStringLiteral("a");
const QString kAn = QStringLiteral("an");

// The subject's rows for each method and text, found once per size.
struct SubjectRows {
    std::int64_t customA, customAn, filterTextAn, filterTextA;
};

void setFilterText(Dispatch& grid, const QString& text)
{
    automation::put(grid, contract::grid::kFilterText, text);
    automation::call(grid, contract::grid::kRebuildRows);
}

const SubjectRows& subjectRows(std::int64_t size)
{
    static std::map<std::int64_t, SubjectRows> found;
    if (const auto known = found.find(size); known != found.end())
        return known->second;
    Dispatch& grid = *scaleData(static_cast<std::size_t>(size)).grid;
    SubjectRows rows {};
    form1::Form1Probe::FilterReport(scaleData(static_cast<std::size_t>(size)).grid, 0, kA);
    rows.customA = rowCount(grid);
    form1::Form1Probe::FilterReport(scaleData(static_cast<std::size_t>(size)).grid, 0, kAn);
    rows.customAn = rowCount(grid);
    showAll(grid);
    setFilterText(grid, kAn);
    rows.filterTextAn = rowCount(grid);
    setFilterText(grid, kA);
    rows.filterTextA = rowCount(grid);
    showAll(grid);
    return found.emplace(size, rows).first->second;
}

void finish(benchmark::State& state, std::int64_t rows, std::int64_t expected)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["rows"] = static_cast<double>(rows);
    if (rows != expected)
        state.SkipWithError(
            ("row count " + std::to_string(rows) + " differs from the grid's " + std::to_string(expected))
                .c_str());
}

void CustomFilterA(benchmark::State& state)
{
    ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    const std::int64_t expected = subjectRows(state.range(0)).customA;
    for (auto _ : state) {
        state.PauseTiming();
        showAll(*data.grid);
        state.ResumeTiming();
        form1::Form1Probe::FilterReport(data.grid, 0, kA);
    }
    finish(state, rowCount(*data.grid), expected);
    showAll(*data.grid);
}

void CustomFilterAn(benchmark::State& state)
{
    ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    const std::int64_t expected = subjectRows(state.range(0)).customAn;
    for (auto _ : state) {
        state.PauseTiming();
        showAll(*data.grid);
        form1::Form1Probe::FilterReport(data.grid, 0, kA);
        state.ResumeTiming();
        form1::Form1Probe::FilterReport(data.grid, 0, kAn);
    }
    finish(state, rowCount(*data.grid), expected);
    showAll(*data.grid);
}

void FilterTextAn(benchmark::State& state)
{
    ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    const std::int64_t expected = subjectRows(state.range(0)).filterTextAn;
    for (auto _ : state)
        setFilterText(*data.grid, kAn);
    finish(state, rowCount(*data.grid), expected);
    setFilterText(*data.grid, QString());
}

void FilterTextA(benchmark::State& state)
{
    ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    const std::int64_t expected = subjectRows(state.range(0)).filterTextA;
    for (auto _ : state) {
        state.PauseTiming();
        setFilterText(*data.grid, kAn);
        state.ResumeTiming();
        setFilterText(*data.grid, kA);
    }
    finish(state, rowCount(*data.grid), expected);
    setFilterText(*data.grid, QString());
}

void LoadThroughContract(benchmark::State& state)
{
    const ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    std::int64_t rows = 0;
    for (auto _ : state) {
        automation::RefPtr<Dispatch> grid = loadGrid(data.records);
        state.PauseTiming();
        rows = rowCount(*grid);
        grid.reset();
        state.ResumeTiming();
    }
    finish(state, rows, state.range(0));
}

// A table with a QString of its own in every cell: what loading costs a model
// that stores its cells the obvious way.
void LoadQStringTable(benchmark::State& state)
{
    const ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    std::int64_t rows = 0;
    for (auto _ : state) {
        std::vector<std::array<QString, 3>> table = qstringTable(data.records);
        rows = static_cast<std::int64_t>(table.size());
        state.PauseTiming();
        table = {};
        state.ResumeTiming();
    }
    finish(state, rows, state.range(0));
}

template <std::size_t kColumns, const QString& kNeedle, std::int64_t SubjectRows::*kSubject>
void RawScan(benchmark::State& state)
{
    const ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = rawCount(data.columns, kColumns, kNeedle);
        benchmark::DoNotOptimize(rows);
    }
    finish(state, rows, subjectRows(state.range(0)).*kSubject);
}

void FnmatchA(benchmark::State& state)
{
    const ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const QByteArray& name : data.names)
            rows += fnmatch("*a*", name.constData(), FNM_CASEFOLD) == 0 ? 1 : 0;
        benchmark::DoNotOptimize(rows);
    }
    finish(state, rows, subjectRows(state.range(0)).customA);
}

void ProxyColdA(benchmark::State& state)
{
    const ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    std::int64_t rows = 0;
    for (auto _ : state) {
        const ProxyRun run = proxyColdPass(data.records, kA);
        state.SetIterationTime(run.nanoseconds / 1e9);
        rows = run.rows;
    }
    finish(state, rows, subjectRows(state.range(0)).customA);
}

// The grid's sort by the Name column, which the view's header click asks for.
void SortByName(benchmark::State& state)
{
    ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        data.model->setSort(0, Qt::AscendingOrder);
        state.PauseTiming();
        data.model->setSort(-1, Qt::AscendingOrder);
        state.ResumeTiming();
    }
    finish(state, data.model->rows().size(), state.range(0));
}

// The same order the obvious way: a collation key per name, then a stable sort.
void SortByCollatorKeys(benchmark::State& state)
{
    const ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::pair<QCollatorSortKey, std::int32_t>> keyed;
        keyed.reserve(data.records.size());
        for (std::size_t r = 0; r < data.records.size(); ++r)
            keyed.emplace_back(collator.sortKey(data.records[r].name), static_cast<std::int32_t>(r));
        std::stable_sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        rows = keyed.size();
        benchmark::DoNotOptimize(keyed.data());
    }
    finish(state, static_cast<std::int64_t>(rows), state.range(0));
}

std::set<std::int64_t> g_warmCutOff; // sizes at which the warm narrowing hit the bound

void ProxyWarmAn(benchmark::State& state)
{
    const ScaleData& data = scaleData(static_cast<std::size_t>(state.range(0)));
    const std::int64_t expected = subjectRows(state.range(0)).customAn;
    std::int64_t rows = expected;
    for (auto _ : state) {
        // Once a size has hit the bound, its other repetitions would only hit it again.
        const bool cutOffBefore = g_warmCutOff.count(state.range(0)) != 0;
        const ProxyRun run = cutOffBefore ? ProxyRun { kWarmBoundSeconds * 1e9, -1, true }
                                          : proxyWarmNarrowing(data.records, kA, kAn, kWarmBoundSeconds);
        state.SetIterationTime(run.nanoseconds / 1e9);
        if (run.cutOff) {
            g_warmCutOff.insert(state.range(0));
            state.SetLabel("> bound");
        } else {
            rows = run.rows;
        }
    }
    finish(state, rows, expected);
}

void registerAll()
{
    using Benchmark = void (*)(benchmark::State&);
    const std::pair<const char*, Benchmark> timed[] = {
        { "CustomFilterA", &CustomFilterA },
        { "CustomFilterAn", &CustomFilterAn },
        { "FilterTextAn", &FilterTextAn },
        { "FilterTextA", &FilterTextA },
        { "LoadThroughContract", &LoadThroughContract },
        { "LoadQStringTable", &LoadQStringTable },
        { "RawScan1A", &RawScan<1, kA, &SubjectRows::customA> },
        { "RawScan1An", &RawScan<1, kAn, &SubjectRows::customAn> },
        { "RawScan3An", &RawScan<3, kAn, &SubjectRows::filterTextAn> },
        { "RawScan3A", &RawScan<3, kA, &SubjectRows::filterTextA> },
        { "FnmatchA", &FnmatchA },
        { "SortByName", &SortByName },
        { "SortByCollatorKeys", &SortByCollatorKeys },
    };
    for (const auto& [name, function] : timed) {
        benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, function);
        for (const std::int64_t size : kSizes)
            b->Arg(size);
        b->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    }
    benchmark::internal::Benchmark* cold = benchmark::RegisterBenchmark("ProxyColdA", &ProxyColdA);
    benchmark::internal::Benchmark* warm = benchmark::RegisterBenchmark("ProxyWarmAn", &ProxyWarmAn);
    for (const std::int64_t size : kSizes) {
        cold->Arg(size);
        warm->Arg(size);
    }
    cold->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(0.1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    warm->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::setlocale(LC_ALL, "C"); // fnmatch's peer runs in the C locale
    // The largest grid first, so that its memory figure starts from a clean heap.
    const bench::MemoryFigures memory = bench::measureMemory(bench::kMillion);
    bench::registerAll();
    return bench::runWithSummary(argc, argv, [&](const bench::MedianReporter& medians) {
        for (const std::int64_t size : bench::kSizes)
            bench::printSize(medians, size, bench::g_warmCutOff.count(size) != 0);
        bench::printGoals(medians, memory, bench::g_warmCutOff.count(bench::kMillion) != 0);
    });
}
