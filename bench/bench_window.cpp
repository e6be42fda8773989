// The real Form1, offscreen, measured to the painted frame:
//   - a keystroke in Text1 (QTest press and release) until the grid's view
//     has painted, for both methods at 100,000 and 1,000,000 generated
//     records: 'a' from every record shown, then 'an' over what is left;
//   - start-up: Form1 with the sample report, made, shown and painted, against
//     a bare QMainWindow with the same seven controls, in process, the two
//     made, painted and destroyed in turn, so that a swing of the machine's
//     falls on both;
//   - opening a 1,000,000-record CSV file through the window's loader until
//     the new grid has painted, against libcsv's bare parse of the same file;
//     the window's reader alone on one thread shows the worker's share, and
//     the feeder alone, the file's blocks read beforehand into a new grid,
//     the GUI thread's; the load cannot be quicker than the slower of them.
// Every row count is checked: the keystrokes against the names that hold the
// text, start-up against the bare window, the CSV loads against libcsv and
// the records written. Ends with the goal
// lines for these three items.
//
//   build/release/bench/bench_form1_window   (named to run before bench_scale)

#include "data/csv_reader.h"
#include "form1/form1.h"
#include "form1/report_feeder.h"
#include "report/report_control.h"

#include "bench/goals.h"
#include "bench/median_reporter.h"
#include "bench/window_peers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace bench {
namespace {

constexpr std::int64_t kMillion = 1'000'000;
constexpr int kRepetitions = 7;

enum Method : std::int64_t { kGridFilterText = 0, kCustomCode = 1 };

// Everything the benchmarks share, owned by main and released before the
// application goes: what they keep between runs, and the one table of rows
// each left, which the summary checks.
struct WindowRun {
    PaintWatch watch;
    std::map<std::int64_t, std::unique_ptr<form1::Form1>> windows; // by records held
    std::unique_ptr<QStandardItemModel> sample;
    QSize sampleWindowSize;
    QTemporaryDir csvFolder;
    QString csvPath;

    std::map<std::array<std::int64_t, 3>, int> keystrokeRows; // by the keystroke benchmark's arguments
    int startupRows[2] = { -1, -1 }; // Form1, the bare window
    std::vector<double> startupSeconds[2]; // every start-up timed: Form1's, the bare window's
    int csvRows[2] = { -1, -1 }; // Form1, libcsv
    int readerRows = -1;
    int feederRows = -1;
};

template <typename T> T* controlWidget(form1::Form1& window, QStringView name, int index = -1)
{
    return qobject_cast<T*>(window.form().control(name, index).widget());
}

QAbstractItemView* gridView(form1::Form1& window)
{
    return controlWidget<QAbstractItemView>(window, u"wndReportControlFiles");
}

int shownRows(form1::Form1& window)
{
    return gridView(window)->model()->rowCount();
}

// Runs `action`, then waits for `view`'s next frame; returns the seconds taken.
template <typename Action> double toPaint(PaintWatch& watch, QAbstractItemView* view, Action action)
{
    watch.forget();
    QElapsedTimer clock;
    clock.start();
    action();
    watch.waitFor(view->viewport());
    return double(clock.nsecsElapsed()) * 1e-9;
}

// A shown Form1 holding `records` generated records, one per size and kept.
form1::Form1& loadedWindow(WindowRun& run, std::int64_t records)
{
    std::unique_ptr<form1::Form1>& window = run.windows[records];
    if (!window) {
        window = std::make_unique<form1::Form1>(reportRegistry());
        window->show();
        window->generateRecords(records);
        window->waitForLoad();
        if (shownRows(*window) != records)
            std::fprintf(stderr, "the window shows %d of %lld records\n", shownRows(*window),
                static_cast<long long>(records));
    }
    return *window;
}

// Clears Text1 key by key, as a user would, then Reset: every record shows.
void resetWindow(form1::Form1& window)
{
    QLineEdit* text1 = controlWidget<QLineEdit>(window, u"Text1");
    while (!text1->text().isEmpty())
        QTest::keyClick(text1, Qt::Key_Backspace);
    QTest::mouseClick(controlWidget<QPushButton>(window, u"Command1"), Qt::LeftButton);
    QCoreApplication::processEvents();
}

void chooseMethod(form1::Form1& window, Method method)
{
    QTest::mouseClick(controlWidget<QRadioButton>(window, u"Option1", int(method)), Qt::LeftButton);
}

// Args: method, records, keys typed (1: 'a' from all shown; 2: 'n' after 'a').
void BM_Keystroke(benchmark::State& state, WindowRun& run)
{
    const auto method = Method(state.range(0));
    const std::int64_t records = state.range(1);
    const bool narrowing = state.range(2) == 2;
    form1::Form1& window = loadedWindow(run, records);
    QLineEdit* text1 = controlWidget<QLineEdit>(window, u"Text1");
    chooseMethod(window, method);
    int rows = 0;
    for (auto _ : state) {
        resetWindow(window);
        if (narrowing)
            QTest::keyClick(text1, Qt::Key_A);
        QCoreApplication::processEvents();
        const Qt::Key key = narrowing ? Qt::Key_N : Qt::Key_A;
        state.SetIterationTime(toPaint(run.watch, gridView(window), [&] { QTest::keyClick(text1, key); }));
        rows = shownRows(window);
    }
    resetWindow(window);
    run.keystrokeRows[{ state.range(0), records, state.range(2) }] = rows;
    state.counters["rows"] = rows;
}

// The strings Form1's sample grid shows, and the size of its window; read once.
const QStandardItemModel& sampleStrings(WindowRun& run)
{
    if (!run.sample) {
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
    }
    return *run.sample;
}

// Each start-up to its first frame, in seconds.
double startForm1(WindowRun& run)
{
    QElapsedTimer clock;
    clock.start();
    run.watch.forget();
    auto window = std::make_unique<form1::Form1>(reportRegistry());
    window->show();
    run.watch.waitFor(gridView(*window)->viewport());
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    run.startupRows[0] = shownRows(*window);
    window.reset();
    QCoreApplication::processEvents();
    return seconds;
}

double startBare(WindowRun& run, const QStandardItemModel& sample)
{
    QElapsedTimer clock;
    clock.start();
    run.watch.forget();
    auto window = std::make_unique<BareWindow>(sample, run.sampleWindowSize);
    run.watch.waitFor(window->view()->viewport());
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    run.startupRows[1] = window->view()->model()->rowCount();
    window.reset();
    QCoreApplication::processEvents();
    return seconds;
}

// A start-up takes a couple of milliseconds, and the machine's own swings
// over a run are as large as the difference measured. So the two windows
// start in pairs, each first in turn, and a swing falls on both alike; the
// benchmark's own time is Form1's.
void BM_Startup(benchmark::State& state, WindowRun& run)
{
    const QStandardItemModel& sample = sampleStrings(run);
    bool form1First = true;
    for (auto _ : state) {
        const double first = form1First ? startForm1(run) : startBare(run, sample);
        const double second = form1First ? startBare(run, sample) : startForm1(run);
        const double form1 = form1First ? first : second;
        run.startupSeconds[0].push_back(form1);
        run.startupSeconds[1].push_back(form1First ? second : first);
        form1First = !form1First;
        state.SetIterationTime(form1);
    }
}

// A CSV file of a million generated records, written once.
const QString& csvFile(WindowRun& run)
{
    if (run.csvPath.isEmpty()) {
        run.csvPath = run.csvFolder.filePath(QStringLiteral("people.csv"));
        if (!writeSampleCsv(run.csvPath, kMillion))
            std::abort();
    }
    return run.csvPath;
}

void BM_LoadCsvForm1(benchmark::State& state, WindowRun& run)
{
    const QString& path = csvFile(run);
    form1::Form1 window(reportRegistry());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        run.watch.forget();
        window.openFile(path);
        window.waitForLoad();
        run.watch.waitFor(gridView(window)->viewport());
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        run.csvRows[0] = shownRows(window);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_LoadCsvReaderAlone(benchmark::State& state, WindowRun& run)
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

void BM_LoadCsvFeederAlone(benchmark::State& state, WindowRun& run)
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

void BM_LoadCsvLibcsv(benchmark::State& state, WindowRun& run)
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

using Benchmark = void (*)(benchmark::State&, WindowRun&);

benchmark::internal::Benchmark* add(const char* name, Benchmark function, WindowRun& run)
{
    return benchmark::RegisterBenchmark(
        name, [function, &run](benchmark::State& state) { function(state, run); });
}

void registerAll(WindowRun& run)
{
    for (const std::int64_t records : { 100'000, 1'000'000 })
        for (const std::int64_t method : { kGridFilterText, kCustomCode })
            for (const std::int64_t keys : { 1, 2 })
                add("BM_Keystroke", BM_Keystroke, run)
                    ->Args({ method, records, keys })
                    ->ArgNames({ "method", "records", "keys" })
                    ->Iterations(3)
                    ->Repetitions(kRepetitions)
                    ->ReportAggregatesOnly(true)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    add("BM_Startup", BM_Startup, run)
        ->Iterations(40)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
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

// Prints a mismatch and returns false when `subject` and `peer` differ;
// -1 is a benchmark left out by a filter, whose goal reads MISS anyway.
bool sameRows(const char* what, int subject, int peer)
{
    if (subject == peer || subject < 0 || peer < 0)
        return true;
    std::printf("ROW MISMATCH %s: %d against %d\n", what, subject, peer);
    return false;
}

double worstKeystroke(const MedianReporter& medians, std::int64_t records)
{
    double worst = 0;
    for (const std::int64_t method : { kGridFilterText, kCustomCode })
        for (const std::int64_t keys : { 1, 2 }) {
            const double median = medians.median("BM_Keystroke/method:" + std::to_string(method)
                + "/records:" + std::to_string(records) + "/keys:" + std::to_string(keys));
            worst = median < 0 || worst < 0 ? -1 : std::max(worst, median * 1e-6);
        }
    return worst;
}

// Every subject's rows against its reference or peer; prints each mismatch.
bool rowsAgree(const WindowRun& run)
{
    bool rowsAgree = true;
    for (const auto& [args, rows] : run.keystrokeRows) {
        const int expected
            = referenceRows(args[1], args[2] == 1 ? QStringLiteral("a") : QStringLiteral("an"));
        const std::string what = std::string(args[0] == kCustomCode ? "Custom Code" : "Grid FilterText")
            + " at " + std::to_string(args[1]) + (args[2] == 1 ? " 'a'" : " 'an'");
        rowsAgree = sameRows(what.c_str(), rows, expected) && rowsAgree;
    }
    rowsAgree
        = sameRows("start-up rows, Form1 against the bare window", run.startupRows[0], run.startupRows[1])
        && rowsAgree;
    rowsAgree = sameRows("CSV rows, Form1 against libcsv", run.csvRows[0], run.csvRows[1]) && rowsAgree;
    rowsAgree
        = sameRows("CSV rows, the reader alone against libcsv", run.readerRows, run.csvRows[1]) && rowsAgree;
    rowsAgree
        = sameRows("CSV rows, the feeder alone against libcsv", run.feederRows, run.csvRows[1]) && rowsAgree;
    rowsAgree = sameRows("CSV rows against the records written", run.csvRows[0], int(kMillion)) && rowsAgree;
    return rowsAgree;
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

void summarise(const MedianReporter& medians, const WindowRun& run)
{
    const bool agree = rowsAgree(run);
    const double form1Startup = median(run.startupSeconds[0]) * 1e9;
    const double bareStartup = median(run.startupSeconds[1]) * 1e9;
    const double startupRatio = form1Startup > 0 && bareStartup > 0 ? form1Startup / bareStartup : -1;
    const double csvLoad = medians.median("BM_LoadCsvForm1") * 1e-9;
    const double csvBare = medians.median("BM_LoadCsvLibcsv") * 1e-9;
    const double csvRatio = csvLoad > 0 && csvBare > 0 ? csvLoad / csvBare : -1;
    const double csvReader = medians.median("BM_LoadCsvReaderAlone") * 1e-9;
    const double csvFeeder = medians.median("BM_LoadCsvFeederAlone") * 1e-9;
    std::printf("\nstart-up to the first frame: Form1 %.2f ms, bare window %.2f ms, %.2fx\n",
        form1Startup * 1e-6, bareStartup * 1e-6, startupRatio);
    std::printf("1M-record CSV to the first frame: Form1 %.3f s, libcsv's bare parse %.3f s, %.2fx\n",
        csvLoad, csvBare, csvRatio);
    std::printf("  the window's reader alone on one thread: %.3f s, %.2fx libcsv's bare parse\n", csvReader,
        csvReader > 0 && csvBare > 0 ? csvReader / csvBare : -1);
    std::printf(
        "  the feeder alone on the GUI thread, the blocks read before: %.3f s, %.2fx libcsv's bare parse\n",
        csvFeeder, csvFeeder > 0 && csvBare > 0 ? csvFeeder / csvBare : -1);
    std::printf("row counts %s\n\n", agree ? "agree" : "DIFFER");

    Goals goals;
    const double keystroke100k = agree ? worstKeystroke(medians, 100'000) : -1;
    const double keystroke1m = agree ? worstKeystroke(medians, kMillion) : -1;
    goals.atMost("keystroke_100k", keystroke100k, "ms, the slower method", 8);
    goals.atMost("keystroke_1m", keystroke1m, "ms, the slower method", 60);
    goals.atMost("startup_ratio", agree ? startupRatio : -1, "x", 1.2);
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
    // The offscreen platform says after every window shown that it sizes no
    // frame; that is noise among the figures.
    static const QtMessageHandler qtDefault = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            qtDefault(type, context, message);
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int status = 0;
    {
        bench::WindowRun run;
        bench::registerAll(run);
        status = bench::runWithSummary(
            argc, argv, [&](const bench::MedianReporter& medians) { bench::summarise(medians, run); });
    }
    return status;
}
