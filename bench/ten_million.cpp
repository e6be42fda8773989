#include "bench/ten_million.h"

#include "automation/late_bound.h"
#include "bench/child_process.h"
#include "bench/proxy_peer.h"
#include "bench/scale_data.h"
#include "data/sample_rows.h"
#include "form1/form1_probe.h"
#include "form1/report_feeder.h"
#include "report/contract.h"
#include "report/report_grid.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>

namespace bench {
namespace {

namespace contract = report::contract;
constexpr int kKeys = 3;

// The median of `kKeys` runs of `key`, each after `before`, in milliseconds.
template <typename Before, typename Key> double medianKey(Before before, Key key)
{
    std::array<double, kKeys> times {};
    for (double& time : times) {
        before();
        QElapsedTimer clock;
        clock.start();
        key();
        time = double(clock.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[kKeys / 2];
}

void setFilterText(automation::Dispatch& grid, const QString& text)
{
    automation::put(grid, contract::grid::kFilterText, text);
    automation::call(grid, contract::grid::kRebuildRows);
}

struct NameCounts {
    std::int64_t a = 0;
    std::int64_t an = 0;
};

NameCounts countNames()
{
    NameCounts counts;
    data::SampleGenerator generator;
    for (std::int64_t i = 0; i < kTenMillion; ++i) {
        const QString name = generator.next().name;
        counts.a += name.contains(u'a', Qt::CaseInsensitive) ? 1 : 0;
        counts.an += name.contains(QStringLiteral("an"), Qt::CaseInsensitive) ? 1 : 0;
    }
    return counts;
}

// Records are generated a block at a time as the grid takes them, and fed
// to it as the window feeds generated records, so only the grid stays
// resident. The clock runs only while the feeder works: the window
// generates on a worker while its GUI thread loads.
double loadStreaming(automation::RefPtr<automation::Dispatch>& grid)
{
    class Feeding final : public data::RowSink {
    public:
        explicit Feeding(form1::ReportFeeder& feeder)
            : m_feeder(feeder)
        {
        }
        void header(const QStringList& captions, qint64) override { m_feeder.addColumns(captions); }
        bool rows(data::RowBlock block) override
        {
            QElapsedTimer clock;
            clock.start();
            m_feeder.addRows(block);
            feeding += clock.nsecsElapsed();
            return true;
        }
        qint64 feeding = 0;

    private:
        form1::ReportFeeder& m_feeder;
    };
    grid = report::makeReportGrid();
    form1::ReportFeeder feeder(grid);
    Feeding sink(feeder);
    data::generateSampleRows(kTenMillion, sink);
    QElapsedTimer clock;
    clock.start();
    feeder.finish();
    return double(sink.feeding + clock.nsecsElapsed()) / 1e9;
}

TenMillionFigures measure()
{
    TenMillionFigures figures;
    const NameCounts expected = countNames();
    const std::int64_t before = residentBytes();
    automation::RefPtr<automation::Dispatch> grid;
    figures.loadSeconds = loadStreaming(grid);
    figures.peakBytesPerRecord = double(peakResidentBytes() - before) / double(kTenMillion);
    bool agree = rowCount(*grid) == kTenMillion;

    const double an
        = medianKey([&] { setFilterText(*grid, QString()); }, [&] { setFilterText(*grid, u"an"_qs); });
    agree = agree && rowCount(*grid) == expected.an;
    const double a
        = medianKey([&] { setFilterText(*grid, u"an"_qs); }, [&] { setFilterText(*grid, u"a"_qs); });
    agree = agree && rowCount(*grid) == expected.a;
    figures.filterTextKeyMs = std::max(an, a);
    setFilterText(*grid, QString());
    figures.customKeyMs
        = medianKey([&] { showAll(*grid); }, [&] { form1::Form1Probe::FilterReport(grid, 0, u"a"_qs); });
    agree = agree && rowCount(*grid) == expected.a;
    grid.reset();

    const std::vector<data::SampleRecord> records = generateRecords(kTenMillion);
    const ProxyRun cold = proxyColdPass(records, u"a"_qs);
    figures.proxyColdMs = cold.nanoseconds / 1e6;
    figures.rowsAgree = agree && cold.rows.size() == expected.a;
    return figures;
}

} // namespace

TenMillionFigures measureTenMillion()
{
    TenMillionFigures figures;
    ChildProcess child([](int out) {
        const TenMillionFigures measured = measure();
        return writeAll(out, &measured, sizeof measured);
    });
    if (!child.read(&figures, sizeof figures))
        figures = {};
    return figures;
}

void reportTenMillion(benchmark::State& state, const TenMillionFigures& figures)
{
    if (figures.loadSeconds < 0 || !figures.rowsAgree) {
        state.SkipWithError(
            figures.loadSeconds < 0 ? "the measuring process failed" : "rows differ from the names'");
        return;
    }
    state.SetIterationTime(figures.loadSeconds);
    state.counters["peak_bytes"] = figures.peakBytesPerRecord;
    state.counters["filtertext_ms"] = figures.filterTextKeyMs;
    state.counters["custom_ms"] = figures.customKeyMs;
    state.counters["proxy_cold_ms"] = figures.proxyColdMs;
}

TenMillionFigures tenMillionFigures(const MedianReporter& medians)
{
    TenMillionFigures figures;
    const double load = medians.median("TenMillion");
    if (load < 0)
        return figures;
    figures.loadSeconds = load / 1e9;
    figures.peakBytesPerRecord = medians.counter("TenMillion", "peak_bytes");
    figures.filterTextKeyMs = medians.counter("TenMillion", "filtertext_ms");
    figures.customKeyMs = medians.counter("TenMillion", "custom_ms");
    figures.proxyColdMs = medians.counter("TenMillion", "proxy_cold_ms");
    figures.rowsAgree = true;
    return figures;
}

} // namespace bench
