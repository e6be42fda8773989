#include "bench/ten_million.h"

#include "automation/late_bound.h"
#include "bench/child_process.h"
#include "bench/proxy_peer.h"
#include "bench/scale_data.h"
#include "form1/form1_probe.h"
#include "report/contract.h"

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

// Records are generated a block at a time as the grid takes them, so only
// the grid stays resident. The clock stops while a block is generated: the
// window generates on a worker while its GUI thread loads.
double loadStreaming(automation::RefPtr<automation::Dispatch>& grid)
{
    constexpr std::size_t kBlock = 65'536;
    data::SampleGenerator generator;
    std::vector<data::SampleRecord> block;
    std::size_t blockStart = 0;
    qint64 generating = 0;
    QElapsedTimer clock;
    clock.start();
    grid = loadGrid(
        data::SampleGenerator::captions(), kTenMillion, [&](std::size_t r, std::size_t c) -> const QString& {
            if (r >= blockStart + block.size()) {
                QElapsedTimer aside;
                aside.start();
                blockStart = r;
                block.clear();
                for (std::size_t i = 0; i < kBlock; ++i)
                    block.push_back(generator.next());
                generating += aside.nsecsElapsed();
            }
            const data::SampleRecord& record = block[r - blockStart];
            return c == 0 ? record.name : c == 1 ? record.age : record.birth;
        });
    return double(clock.nsecsElapsed() - generating) / 1e9;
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
