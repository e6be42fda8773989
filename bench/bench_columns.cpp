// Many columns, each measure beside its peer in the same run:
//   AddColumns/<n>       n columns and 20 records through Columns.Add, laid out and painted
//   AddColumnsPeer/<n>   a QTableView over a QStandardItemModel of the same size
//   OpenWide/<n>         the window opening a file of n columns and 20 rows
//
//   bench_columns --benchmark_filter=AddColumns

#include "bench/bench_app.h"
#include "bench/column_grids.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "form1/form1.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench {
namespace {

constexpr int kWideRows = 20;

QString captionOf(int column)
{
    return QStringLiteral("column_%1").arg(column);
}

// Each cell's number, counted row by row over `columns` columns.
auto cellNumbers(int columns)
{
    return [columns](int row, int column) { return QString::number(row * columns + column); };
}

void AddColumns(benchmark::State& state)
{
    const int count = int(state.range(0));
    const auto value = cellNumbers(count);
    for (auto _ : state) {
        QWidget window;
        const auto shown = showFilledGrid(window, count, kWideRows, captionOf, value);
    }
}

void AddColumnsPeer(benchmark::State& state)
{
    const int count = int(state.range(0));
    const auto value = cellNumbers(count);
    for (auto _ : state) {
        QStandardItemModel model(kWideRows, count);
        QTableView view;
        showFilledPeer(view, model, captionOf, value);
    }
}

QString wideFile(QTemporaryDir& dir, int columns)
{
    const QString path = dir.filePath(QStringLiteral("wide_%1.csv").arg(columns));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray line;
    for (int c = 0; c < columns; ++c)
        line += (c ? "," : "") + QByteArray("column_") + QByteArray::number(c);
    file.write(line + '\n');
    for (int r = 0; r < kWideRows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c)
            line += (c ? "," : "") + QByteArray::number(r * columns + c);
        file.write(line + '\n');
    }
    return path;
}

void OpenWide(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = wideFile(dir, int(state.range(0)));
    form1::Form1 window(reportRegistry());
    window.show();
    for (auto _ : state) {
        window.openFile(path);
        window.waitForLoad();
        QApplication::processEvents();
    }
}

void registerAll()
{
    registerOncePerSize(
        { { "AddColumns", AddColumns }, { "AddColumnsPeer", AddColumnsPeer } }, { 1000, 10000 });
    benchmark::RegisterBenchmark("OpenWide", OpenWide)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(2)
        ->ReportAggregatesOnly(true);
}

void summarise(const MedianReporter& medians)
{
    Goals goals;
    const double add1k = medians.median("AddColumns/1000") * 1e-6;
    const double add10k = medians.median("AddColumns/10000") * 1e-6;
    std::printf(
        "columns added: 1,000 in %.0f ms (%.2fx QTableView), 10,000 in %.0f ms (%.2fx); 10x the columns "
        "costs %.1fx\n",
        add1k, add1k / (medians.median("AddColumnsPeer/1000") * 1e-6), add10k,
        add10k / (medians.median("AddColumnsPeer/10000") * 1e-6), add10k / add1k);
    goals.atMost("add_columns_10k_over_1k", add10k / add1k, "x", 15);
    goals.atMost("open_10k_columns", medians.median("OpenWide/10000") * 1e-6, "ms", 1000);
    goals.atMost("open_100k_columns", medians.median("OpenWide/100000") * 1e-6, "ms", 10000);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv, bench::registerAll, bench::summarise);
}
