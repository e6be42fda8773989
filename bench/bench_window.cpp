// The real Form1, offscreen, measured to the painted frame:
//   - a keystroke in Text1 (QTest press and release) until the grid's view
//     has painted, for both methods at 100,000 and 1,000,000 generated
//     records: 'a' from every record shown, then 'an' over what is left;
//   - start-up: Form1 with the sample report, made, shown and painted, against
//     a bare QMainWindow with the same seven controls, in process, one window
//     made and destroyed per repetition;
//   - opening a 1,000,000-record CSV file through the window's loader until
//     the new grid has painted, against libcsv's bare parse of the same file;
//     the window's reader alone on one thread shows the worker's share.
// Every peer's row count is checked against the subject's. Ends with the goal
// lines for these three items.
//
//   build/release/bench/bench_form1_window   (named to run before bench_scale)

#include "data/csv_reader.h"
#include "form1/form1.h"
#include "forms/class_registry.h"
#include "report/contract.h"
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

#include <array>
#include <cstdio>
#include <map>
#include <memory>

namespace bench {
namespace {

constexpr std::int64_t kMillion = 1'000'000;
constexpr int kRepetitions = 7;

enum Method : std::int64_t { kGridFilterText = 0, kCustomCode = 1 };

// What the benchmarks keep between runs; released before the application goes.
struct Kept {
    std::unique_ptr<PaintWatch> watch;
    std::map<std::int64_t, std::unique_ptr<form1::Form1>> windows; // by records held
    std::unique_ptr<QStandardItemModel> sample;
    QSize sampleWindowSize;
};
Kept g_kept;

PaintWatch& paintWatch()
{
    if (!g_kept.watch)
        g_kept.watch = std::make_unique<PaintWatch>();
    return *g_kept.watch;
}

const forms::ClassRegistry& registry()
{
    static const forms::ClassRegistry registered = [] {
        forms::ClassRegistry classes;
        classes.registerClass(QString::fromUtf16(report::contract::kClassName), [](QWidget* parent) {
            auto [widget, object] = report::createReportControl(parent);
            return forms::CreatedObject { widget, std::move(object) };
        });
        return classes;
    }();
    return registered;
}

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
template <typename Action> double toPaint(QAbstractItemView* view, Action action)
{
    paintWatch().forget();
    QElapsedTimer clock;
    clock.start();
    action();
    paintWatch().waitFor(view->viewport());
    return double(clock.nsecsElapsed()) * 1e-9;
}

// A shown Form1 holding `records` generated records, one per size and kept.
form1::Form1& loadedWindow(std::int64_t records)
{
    std::unique_ptr<form1::Form1>& window = g_kept.windows[records];
    if (!window) {
        window = std::make_unique<form1::Form1>(registry());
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

// The rows each keystroke benchmark left, by its arguments.
std::map<std::array<std::int64_t, 3>, int> g_rows;

// Args: method, records, keys typed (1: 'a' from all shown; 2: 'n' after 'a').
void BM_Keystroke(benchmark::State& state)
{
    const auto method = Method(state.range(0));
    const std::int64_t records = state.range(1);
    const bool narrowing = state.range(2) == 2;
    form1::Form1& window = loadedWindow(records);
    QLineEdit* text1 = controlWidget<QLineEdit>(window, u"Text1");
    chooseMethod(window, method);
    int rows = 0;
    for (auto _ : state) {
        resetWindow(window);
        if (narrowing)
            QTest::keyClick(text1, Qt::Key_A);
        QCoreApplication::processEvents();
        const Qt::Key key = narrowing ? Qt::Key_N : Qt::Key_A;
        state.SetIterationTime(toPaint(gridView(window), [&] { QTest::keyClick(text1, key); }));
        rows = shownRows(window);
    }
    resetWindow(window);
    g_rows[{ state.range(0), records, state.range(2) }] = rows;
    state.counters["rows"] = rows;
}

// The strings Form1's sample grid shows, and the size of its window; read once.
const QStandardItemModel& sampleStrings()
{
    if (!g_kept.sample) {
        g_kept.sample = std::make_unique<QStandardItemModel>();
        QStandardItemModel& model = *g_kept.sample;
        form1::Form1 window(registry());
        window.show();
        g_kept.sampleWindowSize = window.form().window()->size();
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
    return *g_kept.sample;
}

int g_startupRows[2] = { -1, -1 };

void BM_StartupForm1(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        paintWatch().forget();
        auto window = std::make_unique<form1::Form1>(registry());
        window->show();
        paintWatch().waitFor(gridView(*window)->viewport());
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        g_startupRows[0] = shownRows(*window);
        window.reset();
        QCoreApplication::processEvents();
    }
}

void BM_StartupBare(benchmark::State& state)
{
    const QStandardItemModel& sample = sampleStrings();
    const QSize size = g_kept.sampleWindowSize;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        paintWatch().forget();
        auto window = std::make_unique<BareWindow>(sample, size);
        paintWatch().waitFor(window->view()->viewport());
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        g_startupRows[1] = window->view()->model()->rowCount();
        window.reset();
        QCoreApplication::processEvents();
    }
}

// A CSV file of a million generated records, written once.
const QString& csvFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("people.csv"));
        if (!writeSampleCsv(file, kMillion))
            std::abort();
        return file;
    }();
    return path;
}

int g_csvRows[2] = { -1, -1 };

void BM_LoadCsvForm1(benchmark::State& state)
{
    const QString& path = csvFile();
    form1::Form1 window(registry());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        paintWatch().forget();
        window.openFile(path);
        window.waitForLoad();
        paintWatch().waitFor(gridView(window)->viewport());
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        g_csvRows[0] = shownRows(window);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

int g_readerRows = -1;

void BM_LoadCsvReaderAlone(benchmark::State& state)
{
    const QString& path = csvFile();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CountingSink sink;
        data::readCsvFile(path, sink);
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        g_readerRows = int(sink.rowsRead);
    }
}

void BM_LoadCsvLibcsv(benchmark::State& state)
{
    const QString& path = csvFile();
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
    g_csvRows[1] = records - 1; // the header is a record to libcsv
}

void registerAll()
{
    for (const std::int64_t records : { 100'000, 1'000'000 })
        for (const std::int64_t method : { kGridFilterText, kCustomCode })
            for (const std::int64_t keys : { 1, 2 })
                benchmark::RegisterBenchmark("BM_Keystroke", BM_Keystroke)
                    ->Args({ method, records, keys })
                    ->ArgNames({ "method", "records", "keys" })
                    ->Iterations(3)
                    ->Repetitions(kRepetitions)
                    ->ReportAggregatesOnly(true)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    for (auto* startup : { benchmark::RegisterBenchmark("BM_StartupForm1", BM_StartupForm1),
             benchmark::RegisterBenchmark("BM_StartupBare", BM_StartupBare) })
        startup->Iterations(10)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (auto* load : { benchmark::RegisterBenchmark("BM_LoadCsvForm1", BM_LoadCsvForm1),
             benchmark::RegisterBenchmark("BM_LoadCsvReaderAlone", BM_LoadCsvReaderAlone),
             benchmark::RegisterBenchmark("BM_LoadCsvLibcsv", BM_LoadCsvLibcsv) })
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
bool rowsAgree()
{
    bool rowsAgree = true;
    for (const auto& [args, rows] : g_rows) {
        const int expected
            = referenceRows(args[1], args[2] == 1 ? QStringLiteral("a") : QStringLiteral("an"));
        const std::string what = std::string(args[0] == kCustomCode ? "Custom Code" : "Grid FilterText")
            + " at " + std::to_string(args[1]) + (args[2] == 1 ? " 'a'" : " 'an'");
        rowsAgree = sameRows(what.c_str(), rows, expected) && rowsAgree;
    }
    rowsAgree = sameRows("start-up rows, Form1 against the bare window", g_startupRows[0], g_startupRows[1])
        && rowsAgree;
    rowsAgree = sameRows("CSV rows, Form1 against libcsv", g_csvRows[0], g_csvRows[1]) && rowsAgree;
    rowsAgree
        = sameRows("CSV rows, the reader alone against libcsv", g_readerRows, g_csvRows[1]) && rowsAgree;
    rowsAgree = sameRows("CSV rows against the records written", g_csvRows[0], int(kMillion)) && rowsAgree;
    return rowsAgree;
}

void summarise(const MedianReporter& medians)
{
    const bool agree = rowsAgree();
    const double form1Startup = medians.median("BM_StartupForm1");
    const double bareStartup = medians.median("BM_StartupBare");
    const double startupRatio = form1Startup > 0 && bareStartup > 0 ? form1Startup / bareStartup : -1;
    const double csvLoad = medians.median("BM_LoadCsvForm1") * 1e-9;
    const double csvBare = medians.median("BM_LoadCsvLibcsv") * 1e-9;
    const double csvRatio = csvLoad > 0 && csvBare > 0 ? csvLoad / csvBare : -1;
    const double csvReader = medians.median("BM_LoadCsvReaderAlone") * 1e-9;
    std::printf("\nstart-up to the first frame: Form1 %.2f ms, bare window %.2f ms, %.2fx\n",
        form1Startup * 1e-6, bareStartup * 1e-6, startupRatio);
    std::printf("1M-record CSV to the first frame: Form1 %.3f s, libcsv's bare parse %.3f s, %.2fx\n",
        csvLoad, csvBare, csvRatio);
    std::printf("  the window's reader alone on one thread: %.3f s, %.2fx libcsv's bare parse\n", csvReader,
        csvReader > 0 && csvBare > 0 ? csvReader / csvBare : -1);
    std::printf("row counts %s\n\n", agree ? "agree" : "DIFFER");

    Goals goals;
    const double keystroke100k = agree ? worstKeystroke(medians, 100'000) : -1;
    const double keystroke1m = agree ? worstKeystroke(medians, kMillion) : -1;
    goals.atMost("keystroke_100k", keystroke100k, "ms, the slower method", 16);
    goals.atMost("keystroke_1m", keystroke1m, "ms, the slower method", 150);
    goals.atMost("startup_ratio", agree ? startupRatio : -1, "x", 1.2);
    char unit[64];
    std::snprintf(unit, sizeof unit, "s at %.2fx libcsv's bare parse", csvRatio);
    goals.custom("load_csv_1m", agree ? csvLoad : -1, unit, "<= 6x and <=", 1,
        agree && csvLoad >= 0 && csvLoad <= 1 && csvRatio >= 0 && csvRatio <= 6);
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
    bench::registerAll();
    const int status = bench::runWithSummary(argc, argv, bench::summarise);
    bench::g_kept = {};
    return status;
}
