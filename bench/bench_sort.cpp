// Header sorts, each form beside its peer in the same run:
//   Sort/<form>           the grid's sort of a million records by one column
//   SortPeer/<form>       std::stable_sort of the same rows on true keys made beforehand
//   CollationKeys/<n>     ICU keys of a million texts beyond ASCII, on the kept threads (0) or one (1)
//   SortTenMillion/<form> the grid's sort of ten million records by 100 names, or by distinct ones
//   GuiTenMillion/<form>  the GUI thread's longest stretch in such a sort when it runs on the worker
//   GuiFirstSortTenMillion the same in the first sort of ten million numbers, their kind unread
//
// The forms are sort_data.h's. After its first run each sort's rows are
// checked against a stable sort on the values' true keys (the numbers and
// instants the texts were made from, the collator's own keys for text); a
// sort whose rows differ reports an error and no time.
//
//   bench_sort --benchmark_filter='Sort/(3|8)'

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/sort_data.h"
#include "report/collation_keys.h"
#include "report/report_grid.h"
#include "report/report_model.h"
#include "report/row_order.h"

#include <QCollator>
#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace bench {
namespace {

using automation::RefPtr;
using Rows = std::vector<std::int32_t>;

constexpr int kRecords = 1'000'000;
constexpr int kTenMillionRecords = 10'000'000;

// A grid and what checks it, made at the first benchmark that needs it.
struct SortGrid {
    RefPtr<report::ReportGrid> grid;
    SortData data;
    std::vector<Rows> expected; // by form: the rows a stable sort on true keys gives; empty until made
};

struct SortRun {
    SortGrid million;
    SortGrid tenMillion;
};

report::ReportModel& filled(SortGrid& grid, int records)
{
    if (!grid.grid) {
        grid.grid = report::makeReportGrid();
        grid.data
            = fillSortModel(*grid.grid->model(), records, records > kRecords ? Forms::TextOnly : Forms::All);
        grid.expected.resize(kFormCount);
    }
    return *grid.grid->model();
}

template <typename Less> Rows stableOrder(std::size_t count, Less less)
{
    Rows rows(count);
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), less);
    return rows;
}

// Text is ranked by the collator's keys of its distinct values, which also
// keeps ten million rows to a few distinct keys to make.
Rows collatorOrder(const report::ReportModel& model, SortForm form)
{
    const QCollator collator = report::textCollator();
    QHash<QString, std::int32_t> rankOf;
    std::vector<std::int32_t> rankByRecord(model.recordCount());
    std::vector<QString> distinct;
    for (std::size_t r = 0; r < model.recordCount(); ++r) {
        const QString text = model.displayText(r, form);
        auto at = rankOf.constFind(text);
        if (at == rankOf.constEnd()) {
            at = rankOf.insert(text, std::int32_t(distinct.size()));
            distinct.push_back(text);
        }
        rankByRecord[r] = at.value();
    }
    std::vector<QCollatorSortKey> keys;
    for (const QString& text : distinct)
        keys.push_back(collator.sortKey(text));
    const Rows byKey = stableOrder(distinct.size(), [&](std::int32_t a, std::int32_t b) {
        if (distinct[std::size_t(a)].isEmpty() != distinct[std::size_t(b)].isEmpty())
            return distinct[std::size_t(b)].isEmpty();
        return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
    });
    std::vector<std::int32_t> place(distinct.size());
    for (std::size_t i = 0; i < byKey.size(); ++i)
        place[std::size_t(byKey[i])]
            = i == 0 || keys[std::size_t(byKey[i - 1])].compare(keys[std::size_t(byKey[i])]) != 0
            ? std::int32_t(i)
            : place[std::size_t(byKey[i - 1])];
    return stableOrder(model.recordCount(), [&](std::int32_t a, std::int32_t b) {
        return place[std::size_t(rankByRecord[std::size_t(a)])]
            < place[std::size_t(rankByRecord[std::size_t(b)])];
    });
}

const Rows& expectedRows(SortGrid& grid, SortForm form)
{
    Rows& rows = grid.expected[form];
    if (!rows.empty())
        return rows;
    const report::ReportModel& model = *grid.grid->model();
    if (isTextForm(form)) {
        rows = collatorOrder(model, form);
    } else {
        const std::vector<double>& keys = grid.data.keys[form];
        rows = stableOrder(keys.size(),
            [&](std::int32_t a, std::int32_t b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    }
    return rows;
}

void timeSort(benchmark::State& state, SortGrid& grid, int records)
{
    report::ReportModel& model = filled(grid, records);
    const auto form = SortForm(state.range(0));
    model.setSort(form, Qt::AscendingOrder); // the column's kind, once per load
    bool checked = false;
    for (auto _ : state) {
        model.setSort(-1, Qt::AscendingOrder);
        const auto started = std::chrono::steady_clock::now();
        model.setSort(form, Qt::AscendingOrder);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!checked) {
            checked = true;
            const QList<std::int32_t>& rows = model.rows();
            if (!std::equal(rows.begin(), rows.end(), expectedRows(grid, form).begin(),
                    expectedRows(grid, form).end()))
                state.SkipWithError("the rows differ from a stable sort on the true keys");
        }
    }
    model.setSort(-1, Qt::AscendingOrder);
}

void Sort(benchmark::State& state, SortRun& run)
{
    timeSort(state, run.million, kRecords);
}

void SortTenMillion(benchmark::State& state, SortRun& run)
{
    timeSort(state, run.tenMillion, kTenMillionRecords);
}

// The GUI thread's part of a sort that runs on the worker: the longer of
// taking what the sort needs and putting the rows in place, between which
// the window is answered; the worker's part runs on this thread, unclocked.
double guiStretch(report::ReportModel& model, int column)
{
    using Clock = std::chrono::steady_clock;
    const auto taking = Clock::now();
    const std::unique_ptr<report::PreparedSort> sort = model.prepareSort(column, Qt::AscendingOrder);
    const auto taken = Clock::now();
    sort->run(nullptr);
    const auto placing = Clock::now();
    const bool placed = model.applySort(*sort);
    const auto done = Clock::now();
    if (!placed)
        return -1;
    return std::max(std::chrono::duration<double>(taken - taking).count(),
        std::chrono::duration<double>(done - placing).count());
}

// A column whose kind the grid has read already, as from its second sort on.
void GuiTenMillion(benchmark::State& state, SortRun& run)
{
    report::ReportModel& model = filled(run.tenMillion, kTenMillionRecords);
    const auto form = SortForm(state.range(0));
    (void)model.typeOf(form);
    for (auto _ : state) {
        model.setSort(-1, Qt::AscendingOrder);
        const double seconds = guiStretch(model, form);
        if (seconds < 0)
            state.SkipWithError("the sorted rows were not put in place");
        state.SetIterationTime(std::max(seconds, 0.0));
    }
    // Ten million records are let go as soon as they are measured.
    run.tenMillion = {};
}

// The first sort of a column of ten million numbers, whose kind no one has
// read yet; a grid of its own for each repetition.
void GuiFirstSortTenMillion(benchmark::State& state, SortRun&)
{
    for (auto _ : state) {
        state.PauseTiming();
        const RefPtr<report::ReportGrid> grid = report::makeReportGrid();
        report::ReportModel& model = *grid->model();
        model.addColumn({ QStringLiteral("numbers"), 0, 250, true });
        model.reserveRecords(kTenMillionRecords);
        std::mt19937 random(3);
        for (int r = 0; r < kTenMillionRecords; ++r)
            model.addItem(model.addRecord(), QString::number(double(random() % 2'000'000) / 100.0, 'f', 2));
        model.rebuildRows();
        state.ResumeTiming();
        const double seconds = guiStretch(model, 0);
        if (seconds < 0)
            state.SkipWithError("the sorted rows were not put in place");
        state.SetIterationTime(std::max(seconds, 0.0));
    }
}

template <typename Key> void stableSortPeer(benchmark::State& state, const std::vector<Key>& keys)
{
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const Rows rows = stableOrder(keys.size(),
            [&](std::int32_t a, std::int32_t b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
        benchmark::DoNotOptimize(rows.data());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

// The peer sorts on keys that already exist: the true keys, or the
// collator's sort keys, made before the clock starts.
void SortPeer(benchmark::State& state, SortRun& run)
{
    const report::ReportModel& model = filled(run.million, kRecords);
    const auto form = SortForm(state.range(0));
    if (!isTextForm(form)) {
        stableSortPeer(state, run.million.data.keys[form]);
        return;
    }
    const QCollator collator = report::textCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(kRecords);
    for (int r = 0; r < kRecords; ++r)
        keys.push_back(collator.sortKey(model.displayText(std::size_t(r), form)));
    stableSortPeer(state, keys);
}

void CollationKeys(benchmark::State& state, SortRun& run)
{
    const report::ReportModel& model = filled(run.million, kRecords);
    std::vector<QString> texts;
    for (int r = 0; r < kRecords; ++r)
        texts.push_back(model.displayText(std::size_t(r), kAccented));
    const std::vector<QStringView> views(texts.begin(), texts.end());
    const std::shared_ptr<report::CollectorPool> pool
        = state.range(0) == 0 ? report::CollectorPool::shared() : std::make_shared<report::CollectorPool>(0);
    for (auto _ : state) {
        const report::CollationKeys keys(views, *pool);
        benchmark::DoNotOptimize(keys.key(0));
    }
}

void registerAll(SortRun& run)
{
    const auto timed = [](benchmark::internal::Benchmark* b, int repetitions) {
        b->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
    };
    for (int form = 0; form < kFormCount; ++form) {
        for (auto* sort : { add("Sort", Sort, run), add("SortPeer", SortPeer, run) })
            timed(sort->Arg(form), 5);
    }
    add("CollationKeys", CollationKeys, run)
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    timed(add("SortTenMillion", SortTenMillion, run)->Arg(kFewNames), 3);
    timed(add("SortTenMillion", SortTenMillion, run)->Arg(kText), 3);
    timed(add("GuiTenMillion", GuiTenMillion, run)->Arg(kFewNames)->Iterations(3), 3);
    timed(add("GuiFirstSortTenMillion", GuiFirstSortTenMillion, run)->Iterations(1), 3);
}

void summarise(const MedianReporter& medians, SortRun&)
{
    Goals goals;
    const char* goalNames[] = { "number", "date", "text", "grouped_number", "euro", "iso_datetime",
        "dotted_date", "month_first_date", "text_beyond_ascii", "few_names" };
    for (int form = 0; form < kFormCount; ++form) {
        const std::string arg = "/" + std::to_string(form);
        const double ours = medians.median("Sort" + arg) * 1e-6;
        const double peer = medians.median("SortPeer" + arg) * 1e-6;
        std::printf("sort by %s at 1M: %.0f ms, %.2fx std::stable_sort on keys made beforehand\n",
            formName(SortForm(form)), ours, ours / peer);
        goals.atMost(std::string("sort_") + goalNames[form] + "_1m", ours, "ms", 250);
    }
    const double parallel = medians.median("CollationKeys/0");
    const double single = medians.median("CollationKeys/1");
    std::printf("ICU keys of 1M texts beyond ASCII: %.0f ms on the kept threads, %.0f ms on one: %.1fx\n",
        parallel * 1e-6, single * 1e-6, single / parallel);
    const double few = medians.median("SortTenMillion/" + std::to_string(kFewNames)) * 1e-9;
    const double distinct = medians.median("SortTenMillion/" + std::to_string(kText)) * 1e-9;
    std::printf(
        "sort of 10M by 100 names: %.2f s, by distinct names %.2f s: %.2fx\n", few, distinct, few / distinct);
    goals.atMost("sort_few_names_10m", few, "s", 2.5);
    goals.atMost("sort_distinct_names_10m", distinct, "s", 2.5);
    const double known = medians.median("GuiTenMillion/" + std::to_string(kFewNames)) * 1e-6;
    const double first = medians.median("GuiFirstSortTenMillion") * 1e-6;
    std::printf("the GUI thread's longest stretch in a sort of 10M on the worker: %.0f ms by 100 names, "
                "%.0f ms in the first sort of a number column\n",
        known, first);
    goals.atMost("sort_few_vs_distinct_names_10m", distinct > 0 && few >= 0 ? few / distinct : -1, "x", 1.0);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::SortRun>(argc, argv, bench::registerAll, bench::summarise);
}
