// A driver for profilers: loads N generated records through the contract,
// then runs FilterReport 'a' (or TEXT) R times over the rows it leaves, and
// prints the time per row. With R = 0 only the first walk runs, over every
// record, so that a text most records fail shows the path that hides them.
// Under perf or callgrind only the walk itself stands out.
//
//   perf record -D 2500 build/release/bench/profile_walk 1000000 30
//   valgrind --tool=callgrind --toggle-collect='form1::Form1::FilterReport*'
//       build/release/bench/profile_walk 100000 2 [TEXT]     (one command line)
//
// Each walk ends with RebuildRows, whose collector threads wait for one
// another for a time that varies from run to run; less
// ReportGrid::rebuildRows's inclusive count, the walk's own count repeats
// exactly.

#include "bench/scale_data.h"
#include "form1/form1_probe.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const std::size_t records = argc > 1 ? std::stoul(argv[1]) : 1'000'000;
    const int repetitions = argc > 2 ? std::stoi(argv[2]) : 20;
    bench::ScaleDataSet sets;
    bench::ScaleData& data = sets.at(records);
    const QString text = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("a");
    form1::Form1Probe::FilterReport(data.grid, 0, text);
    const auto rows = static_cast<double>(bench::rowCount(*data.grid));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i)
        form1::Form1Probe::FilterReport(data.grid, 0, text);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    if (repetitions > 0)
        std::printf("%.0f rows, %.1f ns per row and walk\n", rows, elapsed.count() / repetitions / rows);
}
