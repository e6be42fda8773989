// Start-up of the real Form1, offscreen: the window with the sample report,
// made, shown and painted, against a bare QMainWindow with the same seven
// controls, in process, the two made, painted and destroyed in turn, so that a
// swing of the machine's falls on both. The rows each shows are checked
// against the other's. Ends with the start-up goal line.
//
//   build/release/bench/bench_startup

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "form1/form1.h"

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {
namespace {

constexpr int kRepetitions = 7;

// What the start-ups keep between runs and what they found; main's, so it
// goes before the application does.
struct StartupRun {
    PaintWatch watch;
    std::unique_ptr<QStandardItemModel> sample;
    QSize sampleWindowSize;
    int rows[2] = { -1, -1 }; // Form1, the bare window
    std::vector<double> seconds[2]; // every start-up timed: Form1's, the bare window's
};

// The strings Form1's sample grid shows, and the size of its window; read once.
const QStandardItemModel& sampleStrings(StartupRun& run)
{
    if (run.sample)
        return *run.sample;
    run.sample = std::make_unique<QStandardItemModel>();
    QStandardItemModel& model = *run.sample;
    form1::Form1 window(reportRegistry());
    window.show();
    run.sampleWindowSize = window.form().window()->size();
    const QAbstractItemModel* shown = gridView(window)->model();
    model.setColumnCount(shown->columnCount());
    for (int column = 0; column < shown->columnCount(); ++column)
        model.setHeaderData(column, Qt::Horizontal, shown->headerData(column, Qt::Horizontal));
    for (int row = 0; row < shown->rowCount(); ++row) {
        QList<QStandardItem*> items;
        for (int column = 0; column < shown->columnCount(); ++column)
            items << new QStandardItem(shown->index(row, column).data().toString());
        model.appendRow(items);
    }
    return model;
}

// Each start-up to its first frame, in seconds.
double startForm1(StartupRun& run)
{
    QElapsedTimer clock;
    clock.start();
    run.watch.forget();
    auto window = std::make_unique<form1::Form1>(reportRegistry());
    window->show();
    const double seconds = double(run.watch.waitFor(gridView(*window)->viewport(), clock)) * 1e-9;
    run.rows[0] = shownRows(*window);
    window.reset();
    QCoreApplication::processEvents();
    return seconds;
}

double startBare(StartupRun& run, const QStandardItemModel& sample)
{
    QElapsedTimer clock;
    clock.start();
    run.watch.forget();
    auto window = std::make_unique<BareWindow>(sample, run.sampleWindowSize);
    const double seconds = double(run.watch.waitFor(window->view()->viewport(), clock)) * 1e-9;
    run.rows[1] = window->view()->model()->rowCount();
    window.reset();
    QCoreApplication::processEvents();
    return seconds;
}

// A start-up takes a couple of milliseconds, and the machine's own swings
// over a run are as large as the difference measured. So the two windows
// start in pairs, each first in turn, and a swing falls on both alike; the
// benchmark's own time is Form1's.
void BM_Startup(benchmark::State& state, StartupRun& run)
{
    const QStandardItemModel& sample = sampleStrings(run);
    bool form1First = true;
    for (auto _ : state) {
        const double first = form1First ? startForm1(run) : startBare(run, sample);
        const double second = form1First ? startBare(run, sample) : startForm1(run);
        const double form1 = form1First ? first : second;
        run.seconds[0].push_back(form1);
        run.seconds[1].push_back(form1First ? second : first);
        form1First = !form1First;
        state.SetIterationTime(form1);
    }
}

void registerAll(StartupRun& run)
{
    add("BM_Startup", BM_Startup, run)
        ->Iterations(40)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The median of `samples`, or -1 when there are none.
double median(std::vector<double> samples)
{
    if (samples.empty())
        return -1;
    const auto middle = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

void summarise(const MedianReporter&, StartupRun& run)
{
    const bool agree = sameRows("start-up rows, Form1 against the bare window", run.rows[0], run.rows[1]);
    const double form1Startup = median(run.seconds[0]) * 1e9;
    const double bareStartup = median(run.seconds[1]) * 1e9;
    const double startupRatio = form1Startup > 0 && bareStartup > 0 ? form1Startup / bareStartup : -1;
    std::printf("\nstart-up to the first frame: Form1 %.2f ms, bare window %.2f ms, %.2fx\n",
        form1Startup * 1e-6, bareStartup * 1e-6, startupRatio);
    std::printf("row counts %s\n\n", agree ? "agree" : "DIFFER");
    Goals goals;
    goals.atMost("startup_ratio", agree ? startupRatio : -1, "x", 1.2);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::StartupRun>(argc, argv, bench::registerAll, bench::summarise);
}
