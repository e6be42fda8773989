// RebuildRows over a million records, against two peers run on the same
// records, on the same threads, over a QString table of their own: the same
// rule with Qt's general case-insensitive search, and a naive rebuild that
// lowers every item's text into a new string first. Each peer's rows are
// checked against the grid's; a peer that differs reports an error.
//
//   bench_rebuild_rows --benchmark_filter=RebuildRows

#include "automation/ref_ptr.h"
#include "report/report_model.h"
#include "report/row_collector.h"

#include "bench/median_reporter.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace report {
namespace {

constexpr std::size_t kRecords = 1'000'000;

using Table = std::vector<std::array<QString, 3>>;

// A million records shaped like the sample: a name, an age and a date, all
// text; the grid holds them, and the peers a QString table of the same texts.
struct Records {
    automation::RefPtr<ReportModel> model;
    Table table;
};

Records millionRecords()
{
    Records records;
    records.model = automation::makeRef<ReportModel>();
    records.model->reserveRecords(kRecords);
    records.table.reserve(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i) {
        const std::array<QString, 3> texts
            = { QStringLiteral("Surname%1, Given%2").arg(i).arg(i % 977), QString::number(20 + i % 60),
                  QStringLiteral("%1-%2-%3").arg(1 + i % 28).arg(1 + i % 12).arg(1940 + i % 70) };
        const std::size_t r = records.model->addRecord();
        for (const QString& text : texts)
            records.model->addItem(r, text);
        records.table.push_back(texts);
    }
    return records;
}

// The same rule written the obvious way: one lowered copy of every item.
QList<std::int32_t> naiveRows(const Table& table, const QString& filter)
{
    const QString needle = filter.toLower();
    return collectRows(table.size(), [&](std::size_t r) {
        for (const QString& text : table[r]) {
            if (text.toLower().contains(needle))
                return true;
        }
        return needle.isEmpty();
    });
}

// The same rule with Qt's general search: no allocation, but folding through
// the full table for every character.
QList<std::int32_t> qtSearchRows(const Table& table, const QString& filter)
{
    return collectRows(table.size(), [&](std::size_t r) {
        for (const QString& text : table[r]) {
            if (text.contains(filter, Qt::CaseInsensitive))
                return true;
        }
        return filter.isEmpty();
    });
}

const char16_t* const kFilters[] = { u"", u"given5", u"zzz" };

void setLabel(benchmark::State& state, std::int64_t rows)
{
    state.SetLabel(QStringLiteral("filter \"%1\", %2 rows")
                       .arg(QString::fromUtf16(kFilters[state.range(0)]))
                       .arg(rows)
                       .toStdString());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}

void rebuildRows(benchmark::State& state, Records& records)
{
    ReportModel& model = *records.model;
    model.setFilterText(QString::fromUtf16(kFilters[state.range(0)]));
    for (auto _ : state) {
        model.rebuildRows();
        benchmark::DoNotOptimize(model.rows().constData());
    }
    setLabel(state, model.rows().size());
}

template <QList<std::int32_t> (*Rebuild)(const Table&, const QString&)>
void peerRebuildRows(benchmark::State& state, Records& records)
{
    const QString filter = QString::fromUtf16(kFilters[state.range(0)]);
    QList<std::int32_t> rows;
    for (auto _ : state) {
        rows = Rebuild(records.table, filter);
        benchmark::DoNotOptimize(rows.constData());
    }
    records.model->setFilterText(filter);
    records.model->rebuildRows();
    if (rows != records.model->rows())
        state.SkipWithError("rows differ from the grid's");
    setLabel(state, rows.size());
}

constexpr int kRepetitions = 5;

void registerAll(Records& records)
{
    using Benchmark = void (*)(benchmark::State&, Records&);
    const std::pair<const char*, Benchmark> all[] = {
        { "RebuildRows", &rebuildRows },
        { "QtSearchRebuildRows", &peerRebuildRows<&qtSearchRows> },
        { "NaiveRebuildRows", &peerRebuildRows<&naiveRows> },
    };
    for (const auto& [name, function] : all)
        benchmark::RegisterBenchmark(
            name, [function, &records](benchmark::State& state) { function(state, records); })
            ->DenseRange(0, 2)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true);
}

void printRatios(const bench::MedianReporter& medians)
{
    std::printf("\nRebuildRows over %zu records, median, and each peer's time as a multiple of it, all on %u "
                "threads:\n",
        kRecords, defaultCollectorThreads());
    for (int filter = 0; filter < 3; ++filter) {
        std::string args(1, '/');
        args += std::to_string(filter);
        const double ours = medians.median("RebuildRows" + args);
        const double qtSearch = medians.median("QtSearchRebuildRows" + args);
        const double naive = medians.median("NaiveRebuildRows" + args);
        const std::string text = QString::fromUtf16(kFilters[filter]).toStdString();
        if (ours <= 0 || qtSearch <= 0 || naive <= 0) {
            std::printf("  filter \"%s\": n/a, a run failed its check or did not run\n", text.c_str());
            continue;
        }
        std::printf("  filter \"%s\"%*s %8.2f ms   Qt search %6.2fx   lowered copies %6.2fx\n", text.c_str(),
            static_cast<int>(8 - text.size()), "", ours / 1e6, qtSearch / ours, naive / ours);
    }
}

} // namespace
} // namespace report

int main(int argc, char** argv)
{
    report::Records records = report::millionRecords();
    report::registerAll(records);
    return bench::runWithSummary(argc, argv, &report::printRatios);
}
