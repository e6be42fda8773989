// Patterns and filter texts as long as the box holds, each beside the
// one-character search over the same records in the same run:
//   LongCell/<case>       Custom Code or Grid FilterText over one cell of 100 million units
//   LongCellPeer/<method> the same method with a text of one character, one pass over the cell
//   Walk1M/<case>         Custom Code over a million sample records, a pattern of 32,767 characters
//   Walk1MPeer/<case>     the same walk with the pattern's one-character form
//
//   bench_long_patterns --benchmark_filter=Walk1M

#include "automation/late_bound.h"
#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/scale_data.h"
#include "form1/form1_probe.h"
#include "report/contract.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {
namespace {

using automation::Dispatch;
using automation::RefPtr;
namespace contract = report::contract;

constexpr qsizetype kCellUnits = 100'000'000;
constexpr qsizetype kBoxLimit = 32'767;

enum class Method { CustomCode, FilterText };

struct Case {
    const char* name;
    Method method;
    QString text;
};

// Every start of the cell's "yyy…" begins a near miss of these.
const std::vector<Case>& longCellCases()
{
    static const std::vector<Case> cases {
        { "custom_y1000z", Method::CustomCode, QString(1'000, u'y') + u'z' },
        { "custom_longest_yz", Method::CustomCode, QString(kBoxLimit - 1, u'y') + u'z' },
        { "custom_longest_zy", Method::CustomCode, u'z' + QString(kBoxLimit - 1, u'y') },
        { "filtertext_longest_yz", Method::FilterText, QString(kBoxLimit - 1, u'y') + u'z' },
        { "filtertext_longest_zy", Method::FilterText, u'z' + QString(kBoxLimit - 1, u'y') },
        { "filtertext_longest_beyond_ascii", Method::FilterText, QString(kBoxLimit - 1, u'y') + u'\u00E9' },
    };
    return cases;
}

struct WalkCase {
    const char* name;
    QString longest;
    QString one;
};

// Of the box's length, though no name is that long; each beside its one-character form.
const std::vector<WalkCase>& walkCases()
{
    static const std::vector<WalkCase> cases {
        { "questions", QString(kBoxLimit, u'?'), QStringLiteral("?") },
        { "lists", QStringLiteral("[a-z]").repeated(kBoxLimit / 5), QStringLiteral("[a-z]") },
        { "letters", QString(kBoxLimit, u'a'), QStringLiteral("a") },
    };
    return cases;
}

// The grids, made at the first benchmark that needs each; main's, so they go
// before the application does.
struct LongPatternRun {
    RefPtr<Dispatch> cell;
    ScaleDataSet sets;
};

const RefPtr<Dispatch>& longCell(LongPatternRun& run)
{
    if (!run.cell) {
        const QString text(kCellUnits, u'y');
        run.cell = loadGrid(
            { QStringLiteral("Notes") }, 1, [&](std::size_t, std::size_t) -> const QString& { return text; });
    }
    return run.cell;
}

// One search of `text` by `method`, from a grid that shows every record.
double filterOnce(const RefPtr<Dispatch>& grid, Method method, const QString& text)
{
    showAll(*grid);
    const auto started = std::chrono::steady_clock::now();
    if (method == Method::CustomCode) {
        form1::Form1Probe::FilterReport(grid, 0, text);
    } else {
        automation::put(*grid, contract::grid::kFilterText, text);
        automation::call(*grid, contract::grid::kRebuildRows);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void LongCell(benchmark::State& state, LongPatternRun& run)
{
    const Case& c = longCellCases()[std::size_t(state.range(0))];
    const RefPtr<Dispatch>& grid = longCell(run);
    for (auto _ : state)
        state.SetIterationTime(filterOnce(grid, c.method, c.text));
    if (rowCount(*grid) != 0)
        state.SkipWithError("the long text was found in the cell");
}

void LongCellPeer(benchmark::State& state, LongPatternRun& run)
{
    const auto method = Method(state.range(0));
    const RefPtr<Dispatch>& grid = longCell(run);
    for (auto _ : state)
        state.SetIterationTime(filterOnce(grid, method, QStringLiteral("z")));
}

void walk(benchmark::State& state, LongPatternRun& run, const QString& pattern)
{
    ScaleData& data = run.sets.at(1'000'000);
    for (auto _ : state)
        state.SetIterationTime(filterOnce(data.grid, Method::CustomCode, pattern));
}

void Walk1M(benchmark::State& state, LongPatternRun& run)
{
    walk(state, run, walkCases()[std::size_t(state.range(0))].longest);
}

void Walk1MPeer(benchmark::State& state, LongPatternRun& run)
{
    walk(state, run, walkCases()[std::size_t(state.range(0))].one);
}

void registerAll(LongPatternRun& run)
{
    const auto timed = [](benchmark::internal::Benchmark* benchmark) {
        benchmark->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    for (std::size_t c = 0; c < walkCases().size(); ++c) {
        timed(add("Walk1M", Walk1M, run)->Arg(std::int64_t(c)));
        timed(add("Walk1MPeer", Walk1MPeer, run)->Arg(std::int64_t(c)));
    }
    for (std::size_t c = 0; c < longCellCases().size(); ++c)
        timed(add("LongCell", LongCell, run)->Arg(std::int64_t(c)));
    for (const Method method : { Method::CustomCode, Method::FilterText })
        timed(add("LongCellPeer", LongCellPeer, run)->Arg(std::int64_t(method)));
}

void summarise(const MedianReporter& medians, LongPatternRun&)
{
    Goals goals;
    for (std::size_t c = 0; c < walkCases().size(); ++c) {
        const double longest = medians.median("Walk1M/" + std::to_string(c)) * 1e-6;
        const double one = medians.median("Walk1MPeer/" + std::to_string(c)) * 1e-6;
        const double ratio = longest >= 0 && one > 0 ? longest / one : -1;
        std::printf("Custom Code at 1M, %s: %.1f ms with 32,767 characters, %.1f ms with one: %.2fx\n",
            walkCases()[c].name, longest, one, ratio);
        goals.atMost(std::string("long_pattern_1m_") + walkCases()[c].name, ratio, "x one character", 2);
    }
    for (std::size_t c = 0; c < longCellCases().size(); ++c) {
        const Case& cell = longCellCases()[c];
        const double ours = medians.median("LongCell/" + std::to_string(c)) * 1e-6;
        const double one = medians.median("LongCellPeer/" + std::to_string(int(cell.method))) * 1e-6;
        std::printf("100 MB cell, %s: %.0f ms, %.2fx the one-character search\n", cell.name, ours,
            ours >= 0 && one > 0 ? ours / one : -1);
        goals.atMost(std::string("long_cell_") + cell.name, ours, "ms", 1000);
    }
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::LongPatternRun>(argc, argv, bench::registerAll, bench::summarise);
}
