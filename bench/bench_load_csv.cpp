// Opening a 1,000,000-record CSV file through the real Form1's loader,
// offscreen, until the new grid has painted, against libcsv's bare parse of
// the same file. The window's reader alone on one thread shows the worker's
// share, and the feeder alone, the file's blocks read beforehand into a new
// grid, the GUI thread's; the load cannot be quicker than the slower of them.
// Every row count is checked against libcsv's and the records written. Ends
// with the load's goal line.
//
//   build/release/bench/bench_load_csv --benchmark_filter=Libcsv

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "data/csv_reader.h"
#include "form1/form1.h"
#include "form1/report_feeder.h"
#include "report/report_control.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

constexpr std::int64_t kMillion = 1'000'000;
constexpr int kRepetitions = 7;

// The file every load reads, and the rows each found; main's, so it goes
// before the application does.
struct LoadRun {
    PaintWatch watch;
    QTemporaryDir csvFolder;
    QString csvPath;
    int csvRows[2] = { -1, -1 }; // Form1, libcsv
    int readerRows = -1;
    int feederRows = -1;
};

// A CSV file of a million generated records, written once.
const QString& csvFile(LoadRun& run)
{
    if (run.csvPath.isEmpty()) {
        run.csvPath = run.csvFolder.filePath(QStringLiteral("people.csv"));
        if (!writeSampleCsv(run.csvPath, kMillion))
            std::abort();
    }
    return run.csvPath;
}

void BM_LoadCsvForm1(benchmark::State& state, LoadRun& run)
{
    run.csvRows[0] = timeFileLoads(state, run.watch, csvFile(run));
}

void BM_LoadCsvReaderAlone(benchmark::State& state, LoadRun& run)
{
    const QString& path = csvFile(run);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CountingSink sink;
        data::readCsvFile(path, sink);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        run.readerRows = int(sink.rowsRead);
    }
}

void BM_LoadCsvFeederAlone(benchmark::State& state, LoadRun& run)
{
    KeepingSink blocks;
    data::readCsvFile(csvFile(run), blocks);
    for (auto _ : state) {
        QWidget parent;
        const auto grid = report::createReportControl(&parent).second;
        QElapsedTimer clock;
        clock.start();
        const qint64 records = form1::feedAll(grid, [&](data::RowSink& sink) { blocks.replay(sink); });
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        run.feederRows = int(records);
    }
}

void BM_LoadCsvLibcsv(benchmark::State& state, LoadRun& run)
{
    const QString& path = csvFile(run);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!parseWithLibcsv(path, nullptr, nullptr))
            state.SkipWithError("libcsv failed");
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
    // Counted in a pass of its own, so that the timed parse has empty callbacks.
    int records = 0;
    parseWithLibcsv(
        path, [](int, void* count) { ++*static_cast<int*>(count); }, &records);
    run.csvRows[1] = records - 1; // the header is a record to libcsv
}

void registerAll(LoadRun& run)
{
    for (auto* load : { add("BM_LoadCsvForm1", BM_LoadCsvForm1, run),
             add("BM_LoadCsvReaderAlone", BM_LoadCsvReaderAlone, run),
             add("BM_LoadCsvFeederAlone", BM_LoadCsvFeederAlone, run),
             add("BM_LoadCsvLibcsv", BM_LoadCsvLibcsv, run) })
        load->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

// Every load's rows against libcsv's, and the window's against the records written.
bool rowsAgree(const LoadRun& run)
{
    bool agree = sameRows("CSV rows, Form1 against libcsv", run.csvRows[0], run.csvRows[1]);
    agree = sameRows("CSV rows, the reader alone against libcsv", run.readerRows, run.csvRows[1]) && agree;
    agree = sameRows("CSV rows, the feeder alone against libcsv", run.feederRows, run.csvRows[1]) && agree;
    agree = sameRows("CSV rows against the records written", run.csvRows[0], int(kMillion)) && agree;
    return agree;
}

double ratio(double subject, double peer)
{
    return subject > 0 && peer > 0 ? subject / peer : -1;
}

void summarise(const MedianReporter& medians, LoadRun& run)
{
    const bool agree = rowsAgree(run);
    const double csvLoad = medians.median("BM_LoadCsvForm1") * 1e-9;
    const double csvBare = medians.median("BM_LoadCsvLibcsv") * 1e-9;
    const double csvRatio = ratio(csvLoad, csvBare);
    const double csvReader = medians.median("BM_LoadCsvReaderAlone") * 1e-9;
    const double csvFeeder = medians.median("BM_LoadCsvFeederAlone") * 1e-9;
    std::printf("\n1M-record CSV to the first frame: Form1 %.3f s, libcsv's bare parse %.3f s, %.2fx\n",
        csvLoad, csvBare, csvRatio);
    std::printf("  the window's reader alone on one thread: %.3f s, %.2fx libcsv's bare parse\n", csvReader,
        ratio(csvReader, csvBare));
    std::printf(
        "  the feeder alone on the GUI thread, the blocks read before: %.3f s, %.2fx libcsv's bare parse\n",
        csvFeeder, ratio(csvFeeder, csvBare));
    std::printf("row counts %s\n\n", agree ? "agree" : "DIFFER");
    Goals goals;
    char unit[64];
    std::snprintf(unit, sizeof unit, "ms at %.2fx libcsv's bare parse", csvRatio);
    goals.custom("load_csv_1m", agree ? csvLoad * 1e3 : -1, unit, "<= 2x and <=", 250,
        agree && csvLoad >= 0 && csvLoad <= 0.25 && csvRatio >= 0 && csvRatio <= 2);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::LoadRun>(argc, argv, bench::registerAll, bench::summarise);
}
