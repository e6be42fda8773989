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
        state.SkipWithError(("row count " + std::to_string(rows) + " differs from the grid's "
                                + std::to_string(expected)).c_str());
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
        std::vector<std::array<QString, 3>> table;
        for (const data::SampleRecord& record : data.records)
            table.push_back({ QString(record.name.constData(), record.name.size()),
                QString(record.age.constData(), record.age.size()),
                QString(record.birth.constData(), record.birth.size()) });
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
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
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
    cold->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    warm->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

} // namespace
} // namespace bench

namespace bench {
namespace {

std::string key(const char* name, std::int64_t size) { return std::string(name) + "/" + std::to_string(size); }

// "12.3 ms", or "> 2000 ms" for a run cut off at the bound, or "-" when it did not run.
std::string milliseconds(double nanoseconds, bool cutOff = false)
{
    if (nanoseconds < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%s%.3g ms", cutOff ? "> " : "", nanoseconds / 1e6);
    return text;
}

void printSize(const MedianReporter& medians, std::int64_t size)
{
    const auto m = [&](const char* name) { return medians.median(key(name, size)); };
    const auto ratio = [](double peer, double ours) { return ours > 0 && peer > 0 ? peer / ours : -1.0; };
    const bool cutOff = g_warmCutOff.count(size) != 0;
    std::printf("\n%lld records (medians; a ratio is the peer's time over the grid's):\n", static_cast<long long>(size));
    std::printf("  custom filter 'a'   %-12s %6.1f ns/record  raw 1 column %.2fx  fnmatch %.2fx  proxy cold %.2fx\n",
        milliseconds(m("CustomFilterA")).c_str(), m("CustomFilterA") / static_cast<double>(size),
        ratio(m("RawScan1A"), m("CustomFilterA")), ratio(m("FnmatchA"), m("CustomFilterA")),
        ratio(m("ProxyColdA"), m("CustomFilterA")));
    std::printf("  custom filter 'an'  %-12s %6.1f ns/record  raw 1 column %.2fx  proxy warm %s%.3gx (%s)\n",
        milliseconds(m("CustomFilterAn")).c_str(), m("CustomFilterAn") / static_cast<double>(size),
        ratio(m("RawScan1An"), m("CustomFilterAn")), cutOff ? "> " : "", ratio(m("ProxyWarmAn"), m("CustomFilterAn")),
        milliseconds(m("ProxyWarmAn"), cutOff).c_str());
    std::printf("  FilterText 'an'     %-12s raw 3 columns %.2fx\n", milliseconds(m("FilterTextAn")).c_str(),
        ratio(m("RawScan3An"), m("FilterTextAn")));
    std::printf("  FilterText 'a'      %-12s raw 3 columns %.2fx\n", milliseconds(m("FilterTextA")).c_str(),
        ratio(m("RawScan3A"), m("FilterTextA")));
    std::printf("  load by contract    %-12s %6.1f ns/record  QString table %.2fx\n",
        milliseconds(m("LoadThroughContract")).c_str(), m("LoadThroughContract") / static_cast<double>(size),
        ratio(m("LoadQStringTable"), m("LoadThroughContract")));
    std::printf("  sort by name        %-12s collator keys %.2fx\n", milliseconds(m("SortByName")).c_str(),
        ratio(m("SortByCollatorKeys"), m("SortByName")));
}

// What a table with a QString in every cell holds resident for the same
// records, and the bare UTF-16 payload, to set the grid's figure beside.
struct MemoryFigures {
    double grid = -1, qstringTable = -1, payload = -1; // bytes per record
};

MemoryFigures measureMemory()
{
    MemoryFigures figures;
    const ScaleData& data = scaleData(kMillion);
    figures.grid = static_cast<double>(data.gridResidentBytes) / kMillion;
    const std::int64_t before = residentBytes();
    {
        std::vector<std::array<QString, 3>> table;
        table.reserve(data.records.size());
        for (const data::SampleRecord& record : data.records)
            table.push_back({ QString(record.name.constData(), record.name.size()),
                QString(record.age.constData(), record.age.size()),
                QString(record.birth.constData(), record.birth.size()) });
        figures.qstringTable = static_cast<double>(residentBytes() - before) / kMillion;
    }
    std::size_t units = 0;
    for (const RawColumn& column : data.columns)
        units += column.text.size();
    figures.payload = static_cast<double>(units * sizeof(char16_t)) / kMillion;
    return figures;
}

void printGoals(const MedianReporter& medians, const MemoryFigures& memory)
{
    const auto m = [&](const char* name) { return medians.median(key(name, kMillion)); };
    const auto ratio = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
    std::printf("\nresident bytes per record after loading 1M: grid %.1f, QString per cell %.1f, UTF-16 payload %.1f\n\n",
        memory.grid, memory.qstringTable, memory.payload);

    Goals goals;
    const double perRecord = m("CustomFilterA") > 0 ? m("CustomFilterA") / kMillion : -1;
    const double toRaw = ratio(m("CustomFilterA"), m("RawScan1A"));
    std::printf("custom filter 'a' at 1M: %.1f ns/record, %.2fx the raw 1-column scan\n", perRecord, toRaw);
    goals.custom("custom_filter_1m", perRecord, "ns/record", "<=", 100,
        perRecord >= 0 && perRecord <= 100 && toRaw >= 0 && toRaw <= 5);
    goals.atLeast("custom_vs_qsfpm_cold", ratio(m("ProxyColdA"), m("CustomFilterA")), "x", 2.5);
    const bool cutOff = g_warmCutOff.count(kMillion) != 0;
    goals.atLeast("custom_vs_qsfpm_warm", ratio(m("ProxyWarmAn"), m("CustomFilterAn")),
        cutOff ? "x (at least: the proxy hit its bound)" : "x", 100);
    const double narrowing = ratio(m("FilterTextAn"), m("RawScan3An"));
    const double widening = ratio(m("FilterTextA"), m("RawScan3A"));
    goals.atMost("filtertext_1m", narrowing < 0 || widening < 0 ? -1 : std::max(narrowing, widening), "x raw 3-column scan", 1.5);
    goals.atMost("memory_per_record_1m", memory.grid, "bytes", 128);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::setlocale(LC_ALL, "C"); // fnmatch's peer runs in the C locale
    // The largest grid first, so that its memory figure starts from a clean heap.
    const bench::MemoryFigures memory = bench::measureMemory();
    bench::registerAll();
    return bench::runWithSummary(argc, argv, [&](const bench::MedianReporter& medians) {
        for (const std::int64_t size : bench::kSizes)
            bench::printSize(medians, size);
        bench::printGoals(medians, memory);
    });
}
