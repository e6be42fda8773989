// Many columns, each measure beside its peer in the same run:
//   AddColumns/<n>       n columns and 20 records through Columns.Add, laid out and painted
//   AddColumnsPeer/<n>   a QTableView over a QStandardItemModel of the same size
//   OpenWide/<n>         the window opening a file of n columns and 20 rows
//
//   bench_columns --benchmark_filter=AddColumns

#include "automation/late_bound.h"
#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "form1/form1.h"
#include "report/contract.h"
#include "report/report_control.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench {
namespace {

using automation::Boolean;
using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

constexpr int kWideRows = 20;

void AddColumns(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QWidget window;
        window.resize(800, 400);
        auto [widget, object] = report::createReportControl(&window);
        widget->setGeometry(0, 0, 800, 400);
        window.show();
        const RefPtr<Dispatch> columns
            = automation::getObject(*object, contract::grid::kColumns, contract::kIidColumns);
        for (int c = 0; c < count; ++c)
            automation::call(*columns, contract::columns::kAdd,
                { std::int32_t(c), QStringLiteral("column_%1").arg(c), std::int32_t { 250 }, Boolean::True });
        const RefPtr<Dispatch> records
            = automation::getObject(*object, contract::grid::kRecords, contract::kIidRecords);
        for (int r = 0; r < kWideRows; ++r) {
            const Variant record = automation::call(*records, contract::records::kAdd);
            for (int c = 0; c < count; ++c)
                automation::callByName(
                    record, contract::record::kAddItem, { QString::number(r * count + c) });
        }
        automation::call(*object, contract::grid::kLoaded);
        automation::call(*object, contract::grid::kRebuildRows);
        QApplication::processEvents();
        widget->repaint();
    }
}

void AddColumnsPeer(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QStandardItemModel model(kWideRows, count);
        for (int c = 0; c < count; ++c)
            model.setHorizontalHeaderItem(c, new QStandardItem(QStringLiteral("column_%1").arg(c)));
        for (int r = 0; r < kWideRows; ++r)
            for (int c = 0; c < count; ++c)
                model.setItem(r, c, new QStandardItem(QString::number(r * count + c)));
        QTableView view;
        view.setModel(&model);
        view.resize(800, 400);
        view.show();
        QApplication::processEvents();
        view.repaint();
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
    for (auto* run : { benchmark::RegisterBenchmark("AddColumns", AddColumns),
             benchmark::RegisterBenchmark("AddColumnsPeer", AddColumnsPeer) })
        run->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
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
