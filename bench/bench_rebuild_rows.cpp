// RebuildRows over a million records, against two peers run on the same
// records: the same loop with Qt's general case-insensitive search, and a
// naive rebuild that lowers every item's text into a new string first.
//
//   bench_rebuild_rows --benchmark_filter=RebuildRows

#include "automation/ref_ptr.h"
#include "report/report_model.h"

#include "bench/median_reporter.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace report {
namespace {

constexpr std::size_t kRecords = 1'000'000;

// A million records shaped like the sample: a name, an age and a date, all text.
const automation::RefPtr<ReportModel>& millionRecords()
{
    static const automation::RefPtr<ReportModel> model = [] {
        auto built = automation::makeRef<ReportModel>();
        built->reserveRecords(kRecords);
        for (std::size_t i = 0; i < kRecords; ++i) {
            const std::size_t r = built->addRecord();
            built->addItem(r, QStringLiteral("Surname%1, Given%2").arg(i).arg(i % 977));
            built->addItem(r, QString::number(20 + i % 60));
            built->addItem(r, QStringLiteral("%1-%2-%3").arg(1 + i % 28).arg(1 + i % 12).arg(1940 + i % 70));
        }
        return built;
    }();
    return model;
}

// The same rule written the obvious way: one lowered copy of every item.
QList<std::int32_t> naiveRows(const ReportModel& model, const QString& filter)
{
    QList<std::int32_t> rows;
    const QString needle = filter.toLower();
    for (std::size_t r = 0; r < model.recordCount(); ++r) {
        bool keep = needle.isEmpty();
        for (std::size_t i = 0; !keep && i < model.itemCount(r); ++i)
            keep = model.itemValue(r, i).toString().toLower().contains(needle);
        if (keep && model.isRecordVisible(r))
            rows.append(static_cast<std::int32_t>(r));
    }
    return rows;
}

// The same rule with Qt's general search: no allocation, but folding through
// the full table for every character.
QList<std::int32_t> qtSearchRows(const ReportModel& model, const QString& filter)
{
    QList<std::int32_t> rows;
    rows.reserve(static_cast<qsizetype>(model.recordCount()));
    for (std::size_t r = 0; r < model.recordCount(); ++r) {
        bool keep = filter.isEmpty();
        for (std::size_t i = 0; !keep && i < model.itemCount(r); ++i) {
            const automation::Variant value = model.itemValue(r, i);
            keep = QStringView(value.stringRef()).contains(filter, Qt::CaseInsensitive);
        }
        if (keep && model.isRecordVisible(r))
            rows.append(static_cast<std::int32_t>(r));
    }
    return rows;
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

void RebuildRows(benchmark::State& state)
{
    ReportModel& model = *millionRecords();
    model.setFilterText(QString::fromUtf16(kFilters[state.range(0)]));
    for (auto _ : state) {
        model.rebuildRows();
        benchmark::DoNotOptimize(model.rows().constData());
    }
    setLabel(state, model.rows().size());
}

template <QList<std::int32_t> (*Rebuild)(const ReportModel&, const QString&)>
void PeerRebuildRows(benchmark::State& state)
{
    const ReportModel& model = *millionRecords();
    const QString filter = QString::fromUtf16(kFilters[state.range(0)]);
    qsizetype count = 0;
    for (auto _ : state) {
        const QList<std::int32_t> rows = Rebuild(model, filter);
        benchmark::DoNotOptimize(rows.constData());
        count = rows.size();
    }
    setLabel(state, count);
}

void QtSearchRebuildRows(benchmark::State& state)
{
    PeerRebuildRows<&qtSearchRows>(state);
}
void NaiveRebuildRows(benchmark::State& state)
{
    PeerRebuildRows<&naiveRows>(state);
}

constexpr int kRepetitions = 5;

#define REBUILD_BENCHMARK(fn)                                                                                \
    BENCHMARK(fn)                                                                                            \
        ->DenseRange(0, 2)                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Repetitions(kRepetitions)                                                                          \
        ->ReportAggregatesOnly(true)
REBUILD_BENCHMARK(RebuildRows);
REBUILD_BENCHMARK(QtSearchRebuildRows);
REBUILD_BENCHMARK(NaiveRebuildRows);

void printRatios(const bench::MedianReporter& medians)
{
    std::printf(
        "\nRebuildRows over %zu records, median, and each peer's time as a multiple of it:\n", kRecords);
    for (int filter = 0; filter < 3; ++filter) {
        std::string args(1, '/');
        args += std::to_string(filter);
        const double ours = medians.median("RebuildRows" + args);
        const double qtSearch = medians.median("QtSearchRebuildRows" + args);
        const double naive = medians.median("NaiveRebuildRows" + args);
        if (ours <= 0 || qtSearch <= 0 || naive <= 0)
            continue;
        const std::string text = QString::fromUtf16(kFilters[filter]).toStdString();
        std::printf("  filter \"%s\"%*s %8.2f ms   Qt search %6.2fx   lowered copies %6.2fx\n", text.c_str(),
            static_cast<int>(8 - text.size()), "", ours / 1e6, qtSearch / ours, naive / ours);
    }
}

} // namespace
} // namespace report

int main(int argc, char** argv)
{
    return bench::runWithSummary(argc, argv, &report::printRatios);
}
