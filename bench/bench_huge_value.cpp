// A value larger than the grid can show, opened in the real Form1 offscreen:
// a CSV file of one record whose second field is 200 MB of ASCII. Measures
// what the load holds at its peak beyond what the window held before, as a
// multiple of the file's size; the longest the GUI thread went unanswered
// while it loaded, as a 10 ms timer sees it, which is the longest Esc could
// wait; and how long Esc takes to end loads of the same file pressed at
// several moments while the reader is inside the value. The peak is the
// process's high-water mark, so the load it measures runs first. Ends with
// the goal lines.
//
//   build/release/bench/bench_huge_value

#include "bench/bench_app.h"
#include "bench/goals.h"
#include "bench/scale_data.h"
#include "bench/window_peers.h"
#include "form1/form1.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace bench {
namespace {

constexpr qint64 kValueBytes = 200'000'000;
// When Esc is pressed after each load starts; the reader is inside the value throughout.
constexpr int kEscAfterMs[] = { 20, 60, 120, 200, 300 };

struct HugeRun {
    HugeRun()
    {
        path = folder.filePath(QStringLiteral("one-value.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("Id,Note\n1,") < 0)
            std::abort();
        const QByteArray piece(1 << 20, 'a');
        for (qint64 written = 0; written < kValueBytes; written += piece.size())
            file.write(piece.first(std::min<qint64>(piece.size(), kValueBytes - written)));
        file.write("\n");
        fileBytes = file.size();
        window = std::make_unique<form1::Form1>(reportRegistry());
        window->show();
        QCoreApplication::processEvents();
    }
    QTemporaryDir folder;
    QString path;
    qint64 fileBytes = 0;
    PaintWatch watch;
    std::unique_ptr<form1::Form1> window;
    double peakRatio = -1;
    double longestStallMs = -1;
    int rows = -1;
    std::vector<double> escMs;
};

// The longest gap between ticks of a 10 ms timer while it lives.
class StallWatch {
public:
    StallWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(10);
    }
    [[nodiscard]] double longestMs()
    {
        tick();
        return double(m_longest) * 1e-6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void BM_HugeValueLoad(benchmark::State& state, HugeRun& run)
{
    for (auto _ : state) {
        const std::int64_t before = residentBytes();
        QElapsedTimer clock;
        clock.start();
        StallWatch stalls;
        run.watch.forget();
        run.window->openFile(run.path);
        run.window->waitForLoad();
        run.watch.waitFor(gridView(*run.window)->viewport());
        state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
        run.longestStallMs = stalls.longestMs();
        run.peakRatio = double(peakResidentBytes() - before) / double(run.fileBytes);
        run.rows = shownRows(*run.window);
    }
}

void BM_HugeValueEsc(benchmark::State& state, HugeRun& run)
{
    for (auto _ : state) {
        for (const int after : kEscAfterMs) {
            run.window->openFile(run.path);
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < after && run.window->isLoading())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!run.window->isLoading())
                continue; // loaded before Esc: nothing to measure
            QElapsedTimer esc;
            esc.start();
            QTest::keyClick(run.window->form().window(), Qt::Key_Escape);
            while (run.window->isLoading())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            run.escMs.push_back(double(esc.nsecsElapsed()) * 1e-6);
        }
        state.SetIterationTime(1e-9);
    }
}

void registerAll(HugeRun& run)
{
    // The peak is the process's own: the load it measures goes first, once.
    add("BM_HugeValueLoad", BM_HugeValueLoad, run)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    add("BM_HugeValueEsc", BM_HugeValueEsc, run)->Iterations(1)->UseManualTime();
}

void summarise(const MedianReporter& medians, HugeRun& run)
{
    const double load = medians.median("BM_HugeValueLoad") * 1e-9;
    const double worstEsc = run.escMs.empty() ? -1 : *std::max_element(run.escMs.begin(), run.escMs.end());
    const bool loaded = run.rows == 1;
    std::printf(
        "\nOne record with a value of %lld bytes (%lld in the file): loaded in %.3f s (%s), peak %.2fx"
        " the file beyond the window before, GUI thread unanswered at most %.1f ms; Esc ended %zu loads"
        " inside the value, the slowest in %.1f ms\n",
        (long long)kValueBytes, (long long)run.fileBytes, load, loaded ? "one record" : "NOT LOADED",
        run.peakRatio, run.longestStallMs, run.escMs.size(), worstEsc);
    Goals goals;
    goals.atMost("huge_value_peak", loaded ? run.peakRatio : -1, "x the file", 2.5);
    goals.atMost("huge_value_stall", loaded ? run.longestStallMs : -1, "ms", 100);
    goals.atMost("huge_value_esc", run.escMs.size() == std::size(kEscAfterMs) ? worstEsc : -1, "ms", 100);
    goals.print();
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    return bench::runOffscreen<bench::HugeRun>(argc, argv, bench::registerAll, bench::summarise);
}
