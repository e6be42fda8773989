// A driver for profilers: the load of a CSV file, whole or in its parts.
// Writes a file of RECORDS generated records (a million unless given) first
// when FILE is missing, then repeats one of these R times and prints the median:
//   window  Form1 opens FILE through its loader until the new grid has painted;
//   reader  the window's reader alone, on this thread, into a sink that counts;
//   feed    the feeder alone: the file's blocks, read beforehand, into a new grid.
//
//   perf record -g build/release/bench/profile_load window /tmp/people.csv 20
//   build/release/bench/profile_load window /tmp/people-10m.csv 5 10000000
//   valgrind --tool=callgrind --toggle-collect='form1::feedAll*'
//       build/release/bench/profile_load feed /tmp/people.csv 1     (one command line)

#include "bench/window_peers.h"
#include "data/csv_reader.h"
#include "form1/form1.h"
#include "form1/report_feeder.h"
#include "forms/form.h"
#include "report/report_control.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The window the loads go to, shown once and kept, as a user's is.
struct ShownWindow {
    ShownWindow()
        : window(bench::reportRegistry())
    {
        window.show();
        QCoreApplication::processEvents();
    }
    bench::PaintWatch watch;
    form1::Form1 window;
};

double windowLoad(ShownWindow& shown, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    shown.watch.forget();
    shown.window.openFile(path);
    shown.window.loader().waitForFinished();
    auto* view
        = qobject_cast<QAbstractItemView*>(shown.window.form().control(u"wndReportControlFiles").widget());
    shown.watch.waitFor(view->viewport());
    const double elapsed = double(clock.nsecsElapsed()) * 1e-6;
    // As the benchmark does: the grid this load replaced goes after the new
    // one's first frame, outside the time measured.
    shown.window.waitForLoad();
    return elapsed;
}

double readerAlone(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    bench::CountingSink sink;
    data::readCsvFile(path, sink);
    return double(clock.nsecsElapsed()) * 1e-6;
}

double feedAlone(const bench::KeepingSink& blocks)
{
    QWidget parent;
    const auto grid = report::createReportControl(&parent).second;
    QElapsedTimer clock;
    clock.start();
    form1::feedAll(grid, [&](data::RowSink& sink) { blocks.replay(sink); });
    return double(clock.nsecsElapsed()) * 1e-6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "window";
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/people.csv");
    const int repetitions = argc > 3 ? std::max(1, std::stoi(argv[3])) : 10;
    const std::int64_t records = argc > 4 ? std::max(1LL, std::stoll(argv[4])) : 1'000'000;
    if (!QFileInfo::exists(path) && !bench::writeSampleCsv(path, records)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    bench::KeepingSink blocks;
    std::optional<ShownWindow> shown;
    std::function<double()> run;
    if (mode == "window") {
        shown.emplace();
        run = [&] { return windowLoad(*shown, path); };
    } else if (mode == "reader")
        run = [&] { return readerAlone(path); };
    else if (mode == "feed") {
        data::readCsvFile(path, blocks);
        run = [&] { return feedAlone(blocks); };
    } else {
        std::fprintf(stderr, "usage: profile_load window|reader|feed [FILE] [REPETITIONS] [RECORDS]\n");
        return 2;
    }
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i)
        times.push_back(run());
    for (const double time : times)
        std::printf("%.0f ", time);
    std::sort(times.begin(), times.end());
    std::printf("\n%s: median %.1f ms, best %.1f ms over %d\n", mode.c_str(), times[times.size() / 2],
        times.front(), repetitions);
    return 0;
}
