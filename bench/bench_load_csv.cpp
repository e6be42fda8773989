// Opening a 1,000,000-record CSV file through the real Form1's loader,
// offscreen, until the new grid has painted, against libcsv's bare parse of
// the same file split the same way on the same kept threads, and beside it
// libcsv on one thread; the same on a 10,000,000-record file. The window's reader alone, split and on one
// thread, shows the worker's share, and the feeder alone, the file's blocks read beforehand into a new grid,
// the GUI thread's; the load cannot be quicker than the slower of them. The reader alone and both libcsv
// peers again on the 10,000,000-record file. Every row count is checked against libcsv's and the records
// written. Ends with the load's goal lines.
//
//   build/release/bench/bench_load_csv --benchmark_filter=Libcsv

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/split_peer.h"
#include "bench/window_peers.h"
#include "data/csv_reader.h"
#include "data/split_parse.h"
#include "form1/form1.h"
#include "form1/report_feeder.h"
#include "report/report_control.h"
#include "threads/usable_cpus.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

constexpr std::int64_t kMillion = 1'000'000;
constexpr std::int64_t kTenMillion = 10'000'000;
constexpr int kRepetitions = 7;

// The rows each read of one file found, against the records written.
struct FileRows {
    std::int64_t split = -1; // the reader
    std::int64_t oneThread = -1; // the reader on one thread
    std::int64_t libcsvSplit = -1;
    std::int64_t libcsv = -1;
    std::int64_t window = -1; // Form1's grid after the load
};

// The files every load reads, and the rows each found; main's, so it goes
// before the application does.
struct LoadRun {
    PaintWatch watch;
    QTemporaryDir csvFolder;
    QString csvPath;
    QString bigCsvPath;
    int csvRows[2] = { -1, -1 }; // Form1, libcsv
    int feederRows = -1;
    FileRows million;
    FileRows tenMillion;
};

// A CSV file of `records` generated records, written once.
const QString& csvFile(LoadRun& run, std::int64_t records = kMillion)
{
    QString& path = records == kMillion ? run.csvPath : run.bigCsvPath;
    if (path.isEmpty()) {
        path = run.csvFolder.filePath(QStringLiteral("people-%1.csv").arg(records));
        if (!writeSampleCsv(path, records))
            std::abort();
    }
    return path;
}

FileRows& rowsOf(LoadRun& run, std::int64_t records)
{
    return records == kMillion ? run.million : run.tenMillion;
}

// The reader with its sizes of now, or on one thread.
void readAlone(benchmark::State& state, LoadRun& run, std::int64_t records, bool oneThread)
{
    const QString& path = csvFile(run, records);
    data::SplitSizes sizes = data::splitSizes();
    if (oneThread)
        sizes.threads = 1;
    const data::SplitSizes before = data::setSplitSizes(sizes);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CountingSink sink;
        data::readCsvFile(path, sink);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        (oneThread ? rowsOf(run, records).oneThread : rowsOf(run, records).split) = sink.rowsRead;
    }
    data::setSplitSizes(before);
}

// The peer parses on every CPU the process may use, where the window's
// reader leaves some to the grid's store of its records.
void libcsvSplit(benchmark::State& state, LoadRun& run, std::int64_t records)
{
    const QString& path = csvFile(run, records);
    data::SplitSizes sizes = data::splitSizes();
    sizes.threads = threads::usableCpusAtStart();
    const data::SplitSizes before = data::setSplitSizes(sizes);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::int64_t found = 0;
        if (!parseSplitWithLibcsv(path, found))
            state.SkipWithError("libcsv failed");
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        rowsOf(run, records).libcsvSplit = found - 1; // the header is a record to libcsv
    }
    data::setSplitSizes(before);
}

void BM_LoadCsvForm1(benchmark::State& state, LoadRun& run)
{
    run.csvRows[0] = timeFileLoads(state, run.watch, csvFile(run));
    run.million.window = run.csvRows[0];
}

void BM_Load10mForm1(benchmark::State& state, LoadRun& run)
{
    run.tenMillion.window = timeFileLoads(state, run.watch, csvFile(run, kTenMillion));
}

void BM_LoadCsvReaderAlone(benchmark::State& state, LoadRun& run)
{
    readAlone(state, run, kMillion, false);
}

void BM_LoadCsvReaderOneThread(benchmark::State& state, LoadRun& run)
{
    readAlone(state, run, kMillion, true);
}

void BM_LoadCsvLibcsvSplit(benchmark::State& state, LoadRun& run)
{
    libcsvSplit(state, run, kMillion);
}

void BM_Load10mReaderAlone(benchmark::State& state, LoadRun& run)
{
    readAlone(state, run, kTenMillion, false);
}

void BM_Load10mReaderOneThread(benchmark::State& state, LoadRun& run)
{
    readAlone(state, run, kTenMillion, true);
}

void BM_Load10mLibcsvSplit(benchmark::State& state, LoadRun& run)
{
    libcsvSplit(state, run, kTenMillion);
}

// libcsv on one thread over the file of `records`.
void libcsvAlone(benchmark::State& state, LoadRun& run, std::int64_t records)
{
    const QString& path = csvFile(run, records);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!parseWithLibcsv(path, nullptr, nullptr))
            state.SkipWithError("libcsv failed");
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
    }
    // Counted in a pass of its own, so that the timed parse has empty callbacks.
    int found = 0;
    parseWithLibcsv(
        path, [](int, void* count) { ++*static_cast<int*>(count); }, &found);
    rowsOf(run, records).libcsv = found - 1; // the header is a record to libcsv
}

void BM_Load10mLibcsv(benchmark::State& state, LoadRun& run)
{
    libcsvAlone(state, run, kTenMillion);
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
    libcsvAlone(state, run, kMillion);
    run.csvRows[1] = int(run.million.libcsv);
}

void registerAll(LoadRun& run)
{
    for (auto* load : { add("BM_LoadCsvForm1", BM_LoadCsvForm1, run),
             add("BM_LoadCsvReaderAlone", BM_LoadCsvReaderAlone, run),
             add("BM_LoadCsvReaderOneThread", BM_LoadCsvReaderOneThread, run),
             add("BM_LoadCsvFeederAlone", BM_LoadCsvFeederAlone, run),
             add("BM_LoadCsvLibcsvSplit", BM_LoadCsvLibcsvSplit, run),
             add("BM_LoadCsvLibcsv", BM_LoadCsvLibcsv, run), add("BM_Load10mForm1", BM_Load10mForm1, run),
             add("BM_Load10mReaderAlone", BM_Load10mReaderAlone, run),
             add("BM_Load10mReaderOneThread", BM_Load10mReaderOneThread, run),
             add("BM_Load10mLibcsvSplit", BM_Load10mLibcsvSplit, run),
             add("BM_Load10mLibcsv", BM_Load10mLibcsv, run) })
        load->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

// Every read of one file against the records written.
bool rowsAgree(const char* file, const FileRows& rows, std::int64_t records)
{
    bool agree = true;
    for (const auto& [name, found] :
        { std::pair { "the reader", rows.split }, { "the reader on one thread", rows.oneThread },
            { "Form1", rows.window }, { "libcsv split", rows.libcsvSplit }, { "libcsv", rows.libcsv } }) {
        const bool same = found == records;
        if (!same)
            std::printf(
                "%s: %s found %lld rows, not %lld\n", file, name, (long long)found, (long long)records);
        agree = agree && same;
    }
    return agree;
}

// Every load's rows against libcsv's, and the window's against the records written.
bool rowsAgree(const LoadRun& run)
{
    bool agree = sameRows("CSV rows, Form1 against libcsv", run.csvRows[0], run.csvRows[1]);
    agree = sameRows("CSV rows, the feeder alone against libcsv", run.feederRows, run.csvRows[1]) && agree;
    agree = sameRows("CSV rows against the records written", run.csvRows[0], int(kMillion)) && agree;
    agree = rowsAgree("1M", run.million, kMillion) && agree;
    return rowsAgree("10M", run.tenMillion, kTenMillion) && agree;
}

double ratio(double subject, double peer)
{
    return subject > 0 && peer > 0 ? subject / peer : -1;
}

// The reader's figures for one file: split and on one thread, against both libcsv peers.
void printReads(const MedianReporter& medians, const char* size, const char* prefix)
{
    const auto seconds = [&](const char* name) { return medians.median(std::string(prefix) + name) * 1e-9; };
    const double split = seconds("ReaderAlone");
    const double one = seconds("ReaderOneThread");
    const double peer = seconds("LibcsvSplit");
    const double bare = seconds("Libcsv");
    std::printf("%s records, the reader alone: split %.3f s, %.2fx libcsv split the same way (%.3f s);"
                " on one thread %.3f s, %.2fx libcsv on one thread (%.3f s)\n",
        size, split, ratio(split, peer), peer, one, ratio(one, bare), bare);
}

void summarise(const MedianReporter& medians, LoadRun& run)
{
    const bool agree = rowsAgree(run);
    const double csvLoad = medians.median("BM_LoadCsvForm1") * 1e-9;
    const double csvPeer = medians.median("BM_LoadCsvLibcsvSplit") * 1e-9;
    const double csvBare = medians.median("BM_LoadCsvLibcsv") * 1e-9;
    const double csvRatio = ratio(csvLoad, csvPeer);
    const double csvFeeder = medians.median("BM_LoadCsvFeederAlone") * 1e-9;
    std::printf(
        "\n1M-record CSV to the first frame: Form1 %.3f s, %.2fx libcsv split the same way on the same"
        " threads (%.3f s), %.2fx libcsv on one thread (%.3f s)\n",
        csvLoad, csvRatio, csvPeer, ratio(csvLoad, csvBare), csvBare);
    printReads(medians, "1M", "BM_LoadCsv");
    std::printf("  the feeder alone on the GUI thread, the blocks read before: %.3f s, %.2fx libcsv split\n",
        csvFeeder, ratio(csvFeeder, csvPeer));
    const double bigLoad = medians.median("BM_Load10mForm1") * 1e-9;
    const double bigPeer = medians.median("BM_Load10mLibcsvSplit") * 1e-9;
    const double bigLoadRatio = ratio(bigLoad, bigPeer);
    std::printf("10M-record CSV to the first frame: Form1 %.3f s, %.2fx libcsv split the same way on the"
                " same threads (%.3f s), %.2fx libcsv on one thread (%.3f s)\n",
        bigLoad, bigLoadRatio, bigPeer, ratio(bigLoad, medians.median("BM_Load10mLibcsv") * 1e-9),
        medians.median("BM_Load10mLibcsv") * 1e-9);
    printReads(medians, "10M", "BM_Load10m");
    std::printf("row counts %s\n\n", agree ? "agree" : "DIFFER");
    const double bigRead = medians.median("BM_Load10mReaderAlone") * 1e-9;
    const double bigRatio = ratio(bigRead, medians.median("BM_Load10mLibcsvSplit") * 1e-9);
    Goals goals;
    char unit[96];
    std::snprintf(unit, sizeof unit, "ms at %.2fx libcsv split the same way", csvRatio);
    goals.custom("load_csv_1m", agree ? csvLoad * 1e3 : -1, unit, "<= 1.2x and <=", 120,
        agree && csvLoad >= 0 && csvLoad <= 0.12 && csvRatio >= 0 && csvRatio <= 1.2);
    std::snprintf(unit, sizeof unit, "s at %.2fx libcsv split the same way", bigLoadRatio);
    goals.custom("load_csv_10m", agree ? bigLoad : -1, unit, "<= 1.2x and <=", 1.2,
        agree && bigLoad >= 0 && bigLoad <= 1.2 && bigLoadRatio >= 0 && bigLoadRatio <= 1.2);
    std::snprintf(unit, sizeof unit, "s at %.2fx libcsv split the same way", bigRatio);
    goals.custom("read_csv_10m", agree ? bigRead : -1, unit, "<= 1.2x and <=", 1.2,
        agree && bigRead >= 0 && bigRead <= 1.2 && bigRatio >= 0 && bigRatio <= 1.2);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::LoadRun>(argc, argv, bench::registerAll, bench::summarise);
}
