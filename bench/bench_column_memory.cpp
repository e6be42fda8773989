// What a column costs in memory, beside its peer in the same run:
//   ColumnBytes/<n>       a shown grid of n columns and one record, through Columns.Add and AddItem
//   ColumnBytesPeer/<n>   a shown QTableView over a QStandardItemModel of the same shape
// Each reports the heap bytes in use for it, per column (glibc's mallinfo2,
// every arena, measured while the grid or the peer is alive), so that
// memory that grows with the text rather than by a block a column shows as
// bytes per column that stay the same from 10,000 columns to 100,000.
//
//   bench_column_memory --benchmark_filter=ColumnBytes/

#include "bench/bench_app.h"
#include "bench/column_grids.h"
#include "bench/goals.h"

#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>

namespace bench {
namespace {

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

QString captionOf(int column)
{
    return QStringLiteral("c%1").arg(column);
}

QString valueOf(int column)
{
    return QString::number(column % 1000);
}

QString valueOfCell(int, int column)
{
    return valueOf(column);
}

void ColumnBytes(benchmark::State& state)
{
    const int count = int(state.range(0));
    double perColumn = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        QWidget window;
        const auto shown = showFilledGrid(window, count, 1, captionOf, valueOfCell);
        perColumn = double(heapInUse() - before) / count;
    }
    state.counters["bytes_per_column"] = perColumn;
}

void ColumnBytesPeer(benchmark::State& state)
{
    const int count = int(state.range(0));
    double perColumn = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        QStandardItemModel model(1, count);
        QTableView view;
        showFilledPeer(view, model, captionOf, valueOfCell);
        perColumn = double(heapInUse() - before) / count;
    }
    state.counters["bytes_per_column"] = perColumn;
}

void registerAll()
{
    registerOncePerSize(
        { { "ColumnBytes", ColumnBytes }, { "ColumnBytesPeer", ColumnBytesPeer } }, { 10000, 100000 });
}

void summarise(const MedianReporter& medians)
{
    Goals goals;
    const auto bytes = [&](const char* name) { return medians.counter(name, "bytes_per_column"); };
    const double ours10k = bytes("ColumnBytes/10000");
    const double ours100k = bytes("ColumnBytes/100000");
    std::printf("bytes per column: %.0f at 10,000 columns (%.2fx QTableView), %.0f at 100,000 (%.2fx)\n",
        ours10k, ours10k / bytes("ColumnBytesPeer/10000"), ours100k,
        ours100k / bytes("ColumnBytesPeer/100000"));
    goals.atMost("bytes_per_column_10k", ours10k, "bytes", 1024);
    goals.atMost("bytes_per_column_100k", ours100k, "bytes", 1024);
    goals.atMost("bytes_per_column_100k_over_10k", ours100k / ours10k, "x", 1.25);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen(argc, argv, bench::registerAll, bench::summarise);
}
