// The grid at 1,000 to 1,000,000 sample-shaped records, each method against
// its peers on the same strings in the same run:
//   - the custom filter (FilterReport through the contract), 'a' from all
//     visible, then 'an' over what is left, each with its RebuildRows;
//   - the grid's FilterText 'an', then 'a' (widening), each with RebuildRows;
//   - loading the records through the contract as LoadReport does;
//   - sorting by the Name column;
//   - resident bytes per record after loading a million;
//   - both methods again on a million records of the wide, real-file shape;
//   - ten million records in a process of their own (ten_million.h), first.
// Peers: QSortFilterProxyModel over a table of QStrings (cold, and warm
// narrowing run to its end up to 100,000 records), the vectorised raw scan
// of contiguous columns (one column on one thread beside the custom filter,
// every column on the grid's threads beside FilterText), glibc fnmatch in the
// C locale, a QString-per-cell table for loading, and collation keys with a
// stable sort for sorting. Every peer's rows, in order, are checked against
// the grid's; a peer whose rows differ, or that a bound cut off, has no
// median, and its ratio prints "n/a". Ends with the goal lines, and writes
// the keystroke times by size to $BENCH_SCALING_DATA when that is set.
//
//   build/release/bench/bench_scale

#include "automation/late_bound.h"
#include "form1/form1_probe.h"
#include "report/contract.h"
#include "report/row_collector.h"

#include "bench/proxy_peer.h"
#include "bench/scale_data.h"
#include "bench/scale_summary.h"
#include "bench/ten_million.h"

#include <QCollator>
#include <QLocale>

#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <string>

namespace bench {
namespace {

using automation::Dispatch;
namespace contract = report::contract;

// The warm proxy's time grows with the square of the records, so it runs to
// its end only up to here; the bound only guards against a hang, and a run
// it cuts off reports no time.
constexpr std::int64_t kWarmUpTo = 100'000;
constexpr double kWarmBoundSeconds = 300.0;
constexpr int kRepetitions = 5;

const QString kA = QStringLiteral("a");
const QString kAn = QStringLiteral("an");

// The grid's rows for each method and text, found once per size and shape.
struct SubjectRows {
    QList<std::int32_t> customA, customAn, filterTextAn, filterTextA;
};

void setFilterText(Dispatch& grid, const QString& text)
{
    automation::put(grid, contract::grid::kFilterText, text);
    automation::call(grid, contract::grid::kRebuildRows);
}

// What the benchmarks share, owned by main: the data and the grid's rows.
class ScaleRun {
public:
    ScaleData& data(const benchmark::State& state, Shape shape)
    {
        return m_data.at(static_cast<std::size_t>(state.range(0)), shape);
    }
    ScaleDataSet& dataSet() { return m_data; }

    const SubjectRows& subject(const benchmark::State& state, Shape shape)
    {
        const auto key = std::make_pair(shape, state.range(0));
        if (const auto known = m_subjects.find(key); known != m_subjects.end())
            return known->second;
        ScaleData& scale = data(state, shape);
        SubjectRows rows;
        form1::Form1Probe::FilterReport(scale.grid, 0, kA);
        rows.customA = scale.model->rows();
        form1::Form1Probe::FilterReport(scale.grid, 0, kAn);
        rows.customAn = scale.model->rows();
        showAll(*scale.grid);
        setFilterText(*scale.grid, kAn);
        rows.filterTextAn = scale.model->rows();
        setFilterText(*scale.grid, kA);
        rows.filterTextA = scale.model->rows();
        showAll(*scale.grid);
        return m_subjects.emplace(key, std::move(rows)).first->second;
    }

private:
    ScaleDataSet m_data;
    std::map<std::pair<Shape, std::int64_t>, SubjectRows> m_subjects;
};

using Rows = QList<std::int32_t> SubjectRows::*;

void finish(benchmark::State& state, const QList<std::int32_t>& rows, const QList<std::int32_t>& expected)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["rows"] = static_cast<double>(rows.size());
    if (rows != expected)
        state.SkipWithError(("rows differ from the grid's: " + std::to_string(rows.size()) + " against "
            + std::to_string(expected.size()))
                                .c_str());
}

void customFilterA(benchmark::State& state, ScaleRun& run, Shape shape)
{
    ScaleData& data = run.data(state, shape);
    const QList<std::int32_t> expected = run.subject(state, shape).customA;
    for (auto _ : state) {
        state.PauseTiming();
        showAll(*data.grid);
        state.ResumeTiming();
        form1::Form1Probe::FilterReport(data.grid, 0, kA);
    }
    finish(state, data.model->rows(), expected);
    showAll(*data.grid);
}

void customFilterAn(benchmark::State& state, ScaleRun& run, Shape shape)
{
    ScaleData& data = run.data(state, shape);
    const QList<std::int32_t> expected = run.subject(state, shape).customAn;
    for (auto _ : state) {
        state.PauseTiming();
        showAll(*data.grid);
        form1::Form1Probe::FilterReport(data.grid, 0, kA);
        state.ResumeTiming();
        form1::Form1Probe::FilterReport(data.grid, 0, kAn);
    }
    finish(state, data.model->rows(), expected);
    showAll(*data.grid);
}

void filterTextAn(benchmark::State& state, ScaleRun& run, Shape shape)
{
    ScaleData& data = run.data(state, shape);
    const QList<std::int32_t> expected = run.subject(state, shape).filterTextAn;
    for (auto _ : state)
        setFilterText(*data.grid, kAn);
    finish(state, data.model->rows(), expected);
    setFilterText(*data.grid, QString());
}

void filterTextA(benchmark::State& state, ScaleRun& run, Shape shape)
{
    ScaleData& data = run.data(state, shape);
    const QList<std::int32_t> expected = run.subject(state, shape).filterTextA;
    for (auto _ : state) {
        state.PauseTiming();
        setFilterText(*data.grid, kAn);
        state.ResumeTiming();
        setFilterText(*data.grid, kA);
    }
    finish(state, data.model->rows(), expected);
    setFilterText(*data.grid, QString());
}

// The raw limit beside the custom filter: its one column on one thread.
template <const QString& kNeedle, Rows kSubject>
void rawScanColumn(benchmark::State& state, ScaleRun& run, Shape shape)
{
    const ScaleData& data = run.data(state, shape);
    QList<std::int32_t> rows;
    for (auto _ : state) {
        rows = rawRows({ data.columns.data(), 1 }, kNeedle, 1);
        benchmark::DoNotOptimize(rows.constData());
    }
    finish(state, rows, run.subject(state, shape).*kSubject);
}

// The raw limit beside FilterText: every column, on the grid's own threads.
template <const QString& kNeedle, Rows kSubject>
void rawScanAll(benchmark::State& state, ScaleRun& run, Shape shape)
{
    const ScaleData& data = run.data(state, shape);
    QList<std::int32_t> rows;
    for (auto _ : state) {
        rows = rawRows(data.columns, kNeedle, report::defaultCollectorThreads());
        benchmark::DoNotOptimize(rows.constData());
    }
    finish(state, rows, run.subject(state, shape).*kSubject);
}

void loadThroughContract(benchmark::State& state, ScaleRun& run, Shape)
{
    const ScaleData& data = run.data(state, Shape::Sample);
    std::int64_t rows = 0;
    for (auto _ : state) {
        automation::RefPtr<Dispatch> grid = loadGrid(data.records);
        state.PauseTiming();
        rows = rowCount(*grid);
        grid.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (rows != state.range(0))
        state.SkipWithError("the loaded grid holds another number of rows");
}

// A table with a QString of its own in every cell: what loading costs a model
// that stores its cells the obvious way.
void loadQStringTable(benchmark::State& state, ScaleRun& run, Shape)
{
    const ScaleData& data = run.data(state, Shape::Sample);
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::array<QString, 3>> table = qstringTable(data.records);
        rows = table.size();
        state.PauseTiming();
        table = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (rows != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the table holds another number of rows");
}

void fnmatchA(benchmark::State& state, ScaleRun& run, Shape)
{
    const ScaleData& data = run.data(state, Shape::Sample);
    QList<std::int32_t> rows;
    for (auto _ : state) {
        rows.clear();
        for (std::size_t r = 0; r < data.names.size(); ++r) {
            if (fnmatch("*a*", data.names[r].constData(), FNM_CASEFOLD) == 0)
                rows.append(static_cast<std::int32_t>(r));
        }
        benchmark::DoNotOptimize(rows.constData());
    }
    finish(state, rows, run.subject(state, Shape::Sample).customA);
}

void proxyColdA(benchmark::State& state, ScaleRun& run, Shape)
{
    const ScaleData& data = run.data(state, Shape::Sample);
    QList<std::int32_t> rows;
    for (auto _ : state) {
        const ProxyRun pass = proxyColdPass(data.records, kA);
        state.SetIterationTime(pass.nanoseconds / 1e9);
        rows = pass.rows;
    }
    finish(state, rows, run.subject(state, Shape::Sample).customA);
}

void proxyWarmAn(benchmark::State& state, ScaleRun& run, Shape)
{
    const ScaleData& data = run.data(state, Shape::Sample);
    QList<std::int32_t> rows;
    for (auto _ : state) {
        const ProxyRun pass = proxyWarmNarrowing(data.records, kA, kAn, kWarmBoundSeconds);
        if (pass.nanoseconds < 0) {
            state.SkipWithError(pass.cutOff ? "cut off at the bound" : "the proxy's process failed");
            return;
        }
        state.SetIterationTime(pass.nanoseconds / 1e9);
        rows = pass.rows;
    }
    finish(state, rows, run.subject(state, Shape::Sample).customAn);
}

// The grid's sort by the Name column, which the view's header click asks for.
void sortByName(benchmark::State& state, ScaleRun& run, Shape)
{
    ScaleData& data = run.data(state, Shape::Sample);
    QList<std::int32_t> sorted;
    for (auto _ : state) {
        data.model->setSort(0, Qt::AscendingOrder);
        state.PauseTiming();
        sorted = data.model->rows();
        data.model->setSort(-1, Qt::AscendingOrder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (sorted.size() != state.range(0))
        state.SkipWithError("the sorted grid holds another number of rows");
}

// The same order the obvious way: a collation key per name, then a stable
// sort. Its order is checked against the grid's own sort.
void sortByCollatorKeys(benchmark::State& state, ScaleRun& run, Shape)
{
    ScaleData& data = run.data(state, Shape::Sample);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<std::int32_t> order;
    for (auto _ : state) {
        std::vector<std::pair<QCollatorSortKey, std::int32_t>> keyed;
        keyed.reserve(data.records.size());
        for (std::size_t r = 0; r < data.records.size(); ++r)
            keyed.emplace_back(collator.sortKey(data.records[r].name), static_cast<std::int32_t>(r));
        std::stable_sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        state.PauseTiming();
        order.clear();
        for (const auto& [key, record] : keyed)
            order.append(record);
        state.ResumeTiming();
    }
    data.model->setSort(0, Qt::AscendingOrder);
    const QList<std::int32_t> grids = data.model->rows();
    data.model->setSort(-1, Qt::AscendingOrder);
    finish(state, order, grids);
}

// Measured by main before any grid exists (see there); this only reports it.
void tenMillion(benchmark::State& state, const std::optional<TenMillionFigures>& measured)
{
    const TenMillionFigures figures = measured.value_or(TenMillionFigures {});
    for (auto _ : state)
        benchmark::DoNotOptimize(figures.loadSeconds);
    reportTenMillion(state, figures);
}

using Benchmark = void (*)(benchmark::State&, ScaleRun&, Shape);

benchmark::internal::Benchmark* add(const std::string& name, Benchmark function, ScaleRun& run, Shape shape)
{
    return benchmark::RegisterBenchmark(
        name.c_str(), [function, &run, shape](benchmark::State& state) { function(state, run, shape); });
}

void registerAll(ScaleRun& run, const std::optional<TenMillionFigures>& tenMillionMeasured)
{
    benchmark::RegisterBenchmark(
        "TenMillion", [&](benchmark::State& state) { tenMillion(state, tenMillionMeasured); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1);
    const std::pair<const char*, Benchmark> scans[] = {
        { "CustomFilterA", &customFilterA },
        { "CustomFilterAn", &customFilterAn },
        { "FilterTextAn", &filterTextAn },
        { "FilterTextA", &filterTextA },
        { "RawScan1A", &rawScanColumn<kA, &SubjectRows::customA> },
        { "RawScan1An", &rawScanColumn<kAn, &SubjectRows::customAn> },
        { "RawScanAllAn", &rawScanAll<kAn, &SubjectRows::filterTextAn> },
        { "RawScanAllA", &rawScanAll<kA, &SubjectRows::filterTextA> },
    };
    const std::pair<const char*, Benchmark> sampleOnly[] = {
        { "LoadThroughContract", &loadThroughContract },
        { "LoadQStringTable", &loadQStringTable },
        { "FnmatchA", &fnmatchA },
        { "SortByName", &sortByName },
        { "SortByCollatorKeys", &sortByCollatorKeys },
    };
    const auto timed = [](benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> sizes) {
        for (const std::int64_t size : sizes)
            b->Arg(size);
        b->Unit(benchmark::kMillisecond)->MinTime(0.1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    };
    for (const auto& [name, function] : scans)
        timed(add(name, function, run, Shape::Sample), { kMillion, 100'000, 10'000, 1'000 });
    for (const auto& [name, function] : sampleOnly)
        timed(add(name, function, run, Shape::Sample), { kMillion, 100'000, 10'000, 1'000 });
    for (const auto& [name, function] : scans)
        timed(add(std::string("Wide") + name, function, run, Shape::Wide), { kMillion });
    add("ProxyColdA", &proxyColdA, run, Shape::Sample)
        ->Args({ kMillion })
        ->Args({ 100'000 })
        ->Args({ 10'000 })
        ->Args({ 1'000 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->MinTime(0.1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    add("ProxyWarmAn", &proxyWarmAn, run, Shape::Sample)
        ->Args({ kWarmUpTo })
        ->Args({ 10'000 })
        ->Args({ 1'000 })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

// Whether the command line's benchmark filter, if any, takes TenMillion.
bool wantsTenMillion(int argc, char** argv)
{
    constexpr const char* kFilter = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFilter, std::strlen(kFilter)) == 0) {
            const char* pattern = argv[i] + std::strlen(kFilter);
            return *pattern == '\0' || std::regex_search("TenMillion", std::regex(pattern));
        }
    }
    return true;
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::setlocale(LC_ALL, "C"); // fnmatch's peer runs in the C locale
    // Ten million records first, in a child forked before this process has a
    // grid: a child forked later inherits the rebuild's thread pool without
    // its threads, and would filter on one thread alone.
    std::optional<bench::TenMillionFigures> tenMillionMeasured;
    if (bench::wantsTenMillion(argc, argv))
        tenMillionMeasured = bench::measureTenMillion();
    bench::ScaleRun run;
    // The largest grid next, so that its memory figure starts from a clean heap.
    const bench::MemoryFigures memory = bench::measureMemory(run.dataSet(), bench::kMillion);
    bench::registerAll(run, tenMillionMeasured);
    return bench::runWithSummary(argc, argv, [&](const bench::MedianReporter& medians) {
        const bench::TenMillionFigures tenMillion = bench::tenMillionFigures(medians);
        for (const std::int64_t size : bench::kSummarySizes)
            bench::printSize(medians, size);
        bench::printWide(medians);
        bench::printTenMillion(tenMillion);
        bench::printGoals(medians, memory, tenMillion);
        if (const char* path = std::getenv("BENCH_SCALING_DATA"))
            bench::writeScalingData(path, medians, tenMillion);
    });
}
