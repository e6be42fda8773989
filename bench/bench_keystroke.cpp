// A keystroke in the real Form1's Text1, offscreen (QTest press and release),
// until the grid's view has painted, for both methods at 100,000 and
// 1,000,000 generated records: 'a' from every record shown, then 'an' over
// what is left. Every row count is checked against the names that hold the
// text. Ends with the keystroke goal lines.
//
//   build/release/bench/bench_keystroke --benchmark_filter=records:100000

#include "bench/bench_app.h"
#include "bench/generated_windows.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "form1/form1.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace bench {
namespace {

constexpr std::int64_t kMillion = 1'000'000;
constexpr int kRepetitions = 7;

enum Method : std::int64_t { kGridFilterText = 0, kCustomCode = 1 };

// What the keystrokes keep between runs, and the rows each left, which the
// summary checks; main's, so it goes before the application does.
struct KeystrokeRun {
    PaintWatch watch;
    GeneratedWindows windows;
    std::map<std::array<std::int64_t, 3>, int> rows; // by the benchmark's arguments
};

// Runs `action`, then waits for `view`'s next frame; returns the seconds taken.
template <typename Action> double toPaint(PaintWatch& watch, QAbstractItemView* view, Action action)
{
    watch.forget();
    QElapsedTimer clock;
    clock.start();
    action();
    return double(watch.waitFor(view->viewport(), clock)) * 1e-9;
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
void BM_Keystroke(benchmark::State& state, KeystrokeRun& run)
{
    const auto method = Method(state.range(0));
    const std::int64_t records = state.range(1);
    const bool narrowing = state.range(2) == 2;
    form1::Form1& window = run.windows.holding(records);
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
    run.rows[{ state.range(0), records, state.range(2) }] = rows;
    state.counters["rows"] = rows;
}

void registerAll(KeystrokeRun& run)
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

// Each keystroke's rows against the generated names that hold its text.
bool rowsAgree(const KeystrokeRun& run)
{
    bool agree = true;
    for (const auto& [args, rows] : run.rows) {
        const int expected
            = referenceRows(args[1], args[2] == 1 ? QStringLiteral("a") : QStringLiteral("an"));
        const std::string what = std::string(args[0] == kCustomCode ? "Custom Code" : "Grid FilterText")
            + " at " + std::to_string(args[1]) + (args[2] == 1 ? " 'a'" : " 'an'");
        agree = sameRows(what.c_str(), rows, expected) && agree;
    }
    return agree;
}

void summarise(const MedianReporter& medians, KeystrokeRun& run)
{
    const bool agree = rowsAgree(run);
    std::printf("\nrow counts %s\n\n", agree ? "agree" : "DIFFER");
    Goals goals;
    goals.atMost("keystroke_100k", agree ? worstKeystroke(medians, 100'000) : -1, "ms, the slower method", 8);
    goals.atMost("keystroke_1m", agree ? worstKeystroke(medians, kMillion) : -1, "ms, the slower method", 60);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::KeystrokeRun>(argc, argv, bench::registerAll, bench::summarise);
}
