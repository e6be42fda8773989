#pragma once

// What the many-column benchmarks build and how they run, so that the
// grid and its peer are made the same way in each program:
//
//   QWidget window;
//   auto [widget, grid] = bench::showFilledGrid(window, columns, rows, caption, value);
//   QStandardItemModel model(rows, columns);
//   QTableView view;
//   bench::showFilledPeer(view, model, caption, value);
//   bench::registerOncePerSize({ { "Ours", ours }, { "Peer", peer } }, { 1000, 10000 });
//
// `caption(column)` and `value(row, column)` give the texts; the grid and
// the peer get the same ones.

#include "automation/late_bound.h"
#include "report/contract.h"
#include "report/report_control.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>

namespace bench {

/// A new grid over the whole of `window`, shown at 800 × 400, given `columns`
/// columns through Columns.Add and `rows` records through AddItem, loaded,
/// rebuilt and painted. The widget belongs to `window`.
template <typename Caption, typename Value>
std::pair<QWidget*, automation::RefPtr<automation::Dispatch>> showFilledGrid(
    QWidget& window, int columns, int rows, Caption caption, Value value)
{
    namespace contract = report::contract;
    window.resize(800, 400);
    auto [widget, object] = report::createReportControl(&window);
    widget->setGeometry(0, 0, 800, 400);
    window.show();
    const automation::RefPtr<automation::Dispatch> shown
        = automation::getObject(*object, contract::grid::kColumns, contract::kIidColumns);
    for (int c = 0; c < columns; ++c)
        automation::call(*shown, contract::columns::kAdd,
            { std::int32_t(c), caption(c), std::int32_t { 250 }, automation::Boolean::True });
    const automation::RefPtr<automation::Dispatch> records
        = automation::getObject(*object, contract::grid::kRecords, contract::kIidRecords);
    for (int r = 0; r < rows; ++r) {
        const automation::Variant record = automation::call(*records, contract::records::kAdd);
        for (int c = 0; c < columns; ++c)
            automation::callByName(record, contract::record::kAddItem, { value(r, c) });
    }
    automation::call(*object, contract::grid::kLoaded);
    automation::call(*object, contract::grid::kRebuildRows);
    QApplication::processEvents();
    widget->repaint();
    return { widget, std::move(object) };
}

/// The peer of showFilledGrid: `model`, of the grid's size, filled with the
/// same texts, shown in `view` at 800 × 400 and painted.
template <typename Caption, typename Value>
void showFilledPeer(QTableView& view, QStandardItemModel& model, Caption caption, Value value)
{
    for (int c = 0; c < model.columnCount(); ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(caption(c)));
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.setItem(r, c, new QStandardItem(value(r, c)));
    view.setModel(&model);
    view.resize(800, 400);
    view.show();
    QApplication::processEvents();
    view.repaint();
}

using BenchmarkFunction = void (*)(benchmark::State&);

/// Registers each of `runs` at every one of `sizes`, one iteration a run,
/// repeated three times for a median, in milliseconds.
inline void registerOncePerSize(std::initializer_list<std::pair<const char*, BenchmarkFunction>> runs,
    std::initializer_list<std::int64_t> sizes)
{
    for (const auto& [name, function] : runs) {
        benchmark::internal::Benchmark* run = benchmark::RegisterBenchmark(name, function);
        for (const std::int64_t size : sizes)
            run->Arg(size);
        run->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
    }
}

} // namespace bench
