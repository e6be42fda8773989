// What a typist feels: a recorded stretch of typing replayed into the real
// Form1, offscreen, with a typist's pauses between keys: letters, Backspace,
// a change of column, a change of method and Reset. Each key is timed from
// the moment it was due, so a key that had to wait for the GUI thread counts
// the wait, to the grid's next painted frame. Reported as p50 and p95 for
// each starting method at 100,000 and 1,000,000 records, with the comparison
// panel hidden and shown. With it shown, each replay also times its last
// key to the finished comparison, and a repaint of the grid with its
// matches highlighted is set against the same repaint without.
//
//   build/release/bench/bench_typing --benchmark_filter=records:100000

#include "automation/late_bound.h"
#include "bench/bench_app.h"
#include "bench/generated_windows.h"
#include "bench/goals.h"
#include "bench/window_peers.h"
#include "form1/form1.h"
#include "report/contract.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr int kRepetitions = 5;
// A typist's pause between two keys, and before a change made with the mouse.
constexpr int kKeyGapMs = 110;
constexpr int kChangeGapMs = 400;

enum Method : std::int64_t { kGridFilterText = 0, kCustomCode = 1 };

enum class Step { Key, Backspace, Column, OtherMethod, Reset };
struct Stroke {
    Step step;
    Qt::Key key = Qt::Key_unknown;
};

// The recorded stretch: "an", a slip, the Age column, "4", the other method,
// "e", Reset and "o".
const Stroke kStretch[] = {
    { Step::Key, Qt::Key_A },
    { Step::Key, Qt::Key_N },
    { Step::Backspace },
    { Step::Key, Qt::Key_N },
    { Step::Backspace },
    { Step::Backspace },
    { Step::Column },
    { Step::Key, Qt::Key_4 },
    { Step::OtherMethod },
    { Step::Backspace },
    { Step::Key, Qt::Key_E },
    { Step::Reset },
    { Step::Key, Qt::Key_O },
};

using Config = std::array<std::int64_t, 3>; // method, records, panel shown

// When a widget's paint has ended: the paint runs inside this filter, so the
// time is taken before anything the event loop does after it.
class FrameClock final : public QObject {
public:
    void watch(QWidget* widget, const QElapsedTimer* clock)
    {
        if (m_widget != widget) {
            if (m_widget)
                m_widget->removeEventFilter(this);
            m_widget = widget;
            widget->installEventFilter(this);
        }
        m_clock = clock;
        m_paintedAt = -1;
    }
    void stop()
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
        m_widget = nullptr;
    }
    /// Ms on the clock when the first paint since watch() ended, -1 before it has.
    [[nodiscard]] double paintedAt() const { return m_paintedAt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_inside || !m_clock || m_paintedAt >= 0)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        m_paintedAt = double(m_clock->nsecsElapsed()) * 1e-6;
        return true;
    }

private:
    QWidget* m_widget = nullptr;
    const QElapsedTimer* m_clock = nullptr;
    double m_paintedAt = -1;
    bool m_inside = false;
};

struct TypingRun {
    FrameClock frames;
    GeneratedWindows windows;
    std::map<Config, std::vector<double>> latencies; // ms, each key of every replay
    std::map<std::int64_t, std::vector<double>> comparisons; // ms, last key to compared, by records
};

void startOver(form1::Form1& window, Method method, bool panel)
{
    QLineEdit* text1 = controlWidget<QLineEdit>(window, u"Text1");
    QTest::mouseClick(controlWidget<QRadioButton>(window, u"Option1", 0), Qt::LeftButton);
    while (!text1->text().isEmpty())
        QTest::keyClick(text1, Qt::Key_Backspace);
    controlWidget<QComboBox>(window, u"ComboCols")->setCurrentIndex(0);
    QTest::mouseClick(controlWidget<QPushButton>(window, u"Command1"), Qt::LeftButton);
    QTest::mouseClick(controlWidget<QRadioButton>(window, u"Option1", int(method)), Qt::LeftButton);
    window.comparison().setPanelShown(panel);
    QCoreApplication::processEvents();
    while (!window.comparison().isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Does `stroke`; true when it filters, so that a frame follows.
bool strike(form1::Form1& window, const Stroke& stroke, Method& method)
{
    QLineEdit* text1 = controlWidget<QLineEdit>(window, u"Text1");
    switch (stroke.step) {
    case Step::Key: QTest::keyClick(text1, stroke.key); return true;
    case Step::Backspace: QTest::keyClick(text1, Qt::Key_Backspace); return true;
    case Step::Column: controlWidget<QComboBox>(window, u"ComboCols")->setCurrentIndex(1); return false;
    case Step::OtherMethod:
        method = method == kGridFilterText ? kCustomCode : kGridFilterText;
        QTest::mouseClick(controlWidget<QRadioButton>(window, u"Option1", int(method)), Qt::LeftButton);
        return false;
    case Step::Reset:
        QTest::mouseClick(controlWidget<QPushButton>(window, u"Command1"), Qt::LeftButton);
        return true;
    }
    return false;
}

// Runs the event loop until `done`, or until `ms` after `clock` started.
void runUntil(const QElapsedTimer& clock, qint64 ms, const std::function<bool()>& done = {})
{
    while (!(done && done()) && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// One replay; returns the seconds it took, its keys' latencies added to `latencies`.
double replay(TypingRun& run, form1::Form1& window, Method method, std::vector<double>& latencies,
    double& lastKeyToCompared)
{
    QAbstractItemView* view = gridView(window);
    QElapsedTimer clock;
    clock.start();
    qint64 due = 0;
    qint64 lastDue = 0;
    for (const Stroke& stroke : kStretch) {
        due += stroke.step == Step::Column || stroke.step == Step::OtherMethod ? kChangeGapMs : kKeyGapMs;
        runUntil(clock, due);
        run.frames.watch(view->viewport(), &clock);
        // The key is due now; whatever the GUI thread still does first counts.
        const qint64 keyDue = due;
        if (!strike(window, stroke, method))
            continue;
        while (run.frames.paintedAt() < 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        latencies.push_back(run.frames.paintedAt() - double(keyDue));
        lastDue = keyDue;
    }
    run.frames.stop();
    runUntil(clock, std::numeric_limits<qint64>::max(), [&] { return window.comparison().isIdle(); });
    lastKeyToCompared = double(clock.nsecsElapsed()) * 1e-6 - double(lastDue);
    return double(clock.nsecsElapsed()) * 1e-9;
}

// Args: method to start with, records, panel shown.
void BM_Typing(benchmark::State& state, TypingRun& run)
{
    const auto method = Method(state.range(0));
    const std::int64_t records = state.range(1);
    const bool panel = state.range(2) != 0;
    form1::Form1& window = run.windows.holding(records);
    std::vector<double>& latencies = run.latencies[{ state.range(0), records, state.range(2) }];
    for (auto _ : state) {
        startOver(window, method, panel);
        double compared = 0;
        state.SetIterationTime(replay(run, window, method, latencies, compared));
        if (panel)
            run.comparisons[records].push_back(compared);
    }
    startOver(window, kGridFilterText, false);
}

// Args: method, highlighting on. A repaint of the grid's whole viewport
// showing the rows of "an" typed under the method, at 1,000,000 records.
void BM_Repaint(benchmark::State& state, TypingRun& run)
{
    const auto method = Method(state.range(0));
    form1::Form1& window = run.windows.holding(1'000'000);
    startOver(window, method, false);
    QLineEdit* text1 = controlWidget<QLineEdit>(window, u"Text1");
    QTest::keyClicks(text1, QStringLiteral("an"));
    QCoreApplication::processEvents();
    // The peer paints with no marker at all, so it pays nothing of the highlighting.
    if (state.range(1) != 0)
        window.comparison().setMarking(true);
    else
        automation::put(*window.form().control(u"wndReportControlFiles").object(),
            report::contract::grid::kMatchMarker, automation::Variant());
    QCoreApplication::processEvents();
    QWidget* viewport = gridView(window)->viewport();
    for (auto _ : state)
        viewport->repaint();
    window.comparison().setMarking(true);
    startOver(window, kGridFilterText, false);
}

void registerAll(TypingRun& run)
{
    for (const std::int64_t records : { 100'000, 1'000'000 })
        for (const std::int64_t method : { kGridFilterText, kCustomCode })
            for (const std::int64_t panel : { 0, 1 })
                add("BM_Typing", BM_Typing, run)
                    ->Args({ method, records, panel })
                    ->ArgNames({ "method", "records", "panel" })
                    ->Iterations(kRepetitions)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    for (const std::int64_t method : { kGridFilterText, kCustomCode })
        for (const std::int64_t marking : { 0, 1 })
            add("BM_Repaint", BM_Repaint, run)
                ->Args({ method, marking })
                ->ArgNames({ "method", "highlight" })
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

double repaintMedian(const MedianReporter& medians, std::int64_t method, int marking)
{
    return medians.median(
        "BM_Repaint/method:" + std::to_string(method) + "/highlight:" + std::to_string(marking));
}

// Prints each configuration's p50 and p95; returns the worst p95 by records, panel hidden and shown.
std::map<std::int64_t, std::array<double, 2>> printLatencies(const TypingRun& run)
{
    std::printf("\nkey to frame, ms        p50      p95   keys\n");
    std::map<std::int64_t, std::array<double, 2>> worstP95;
    for (const auto& [config, latencies] : run.latencies) {
        const double p95 = percentile(latencies, 0.95);
        std::printf("%-15s %7lld %s %8.2f %8.2f %5zu\n",
            config[0] == kCustomCode ? "Custom Code" : "Grid FilterText", static_cast<long long>(config[1]),
            config[2] ? "shown " : "hidden", percentile(latencies, 0.5), p95, latencies.size());
        double& worst = worstP95[config[1]][config[2]];
        worst = std::max(worst, p95);
    }
    return worstP95;
}

double highlightShare(const MedianReporter& medians)
{
    double share = -1;
    for (const std::int64_t method : { kGridFilterText, kCustomCode }) {
        const double plain = repaintMedian(medians, method, 0);
        const double marked = repaintMedian(medians, method, 1);
        if (plain > 0 && marked > 0)
            share = std::max(share, (marked - plain) / plain * 100);
    }
    return share;
}

void summarise(const MedianReporter& medians, TypingRun& run)
{
    const auto worstP95 = printLatencies(run);
    const std::vector<double>& compared = run.comparisons[1'000'000];
    std::printf("\nlast key to the comparison shown, 1,000,000 records: p50 %.1f ms, p95 %.1f ms\n\n",
        percentile(compared, 0.5), percentile(compared, 0.95));
    Goals goals;
    goals.atMost("comparison_after_last_key_1m", percentile(compared, 0.5), "ms, median", 150);
    goals.atMost("highlight_share_of_repaint_1m", highlightShare(medians), "%, the costlier method", 10);
    for (const std::int64_t records : { 100'000, 1'000'000 }) {
        const auto found = worstP95.find(records);
        const double ratio
            = found == worstP95.end() || found->second[0] <= 0 ? -1 : found->second[1] / found->second[0];
        goals.atMost("typing_p95_panel_shown_vs_hidden_" + std::string(records == 100'000 ? "100k" : "1m"),
            ratio, "x", 1.25);
    }
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::TypingRun>(argc, argv, bench::registerAll, bench::summarise);
}
