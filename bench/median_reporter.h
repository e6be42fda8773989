#pragma once

// A console reporter that also keeps each benchmark's median real time, so a
// program can print its peers' times as multiples of its own after the runs.
//
//   MedianReporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   double ratio = reporter.median("Peer/1") / reporter.median("Ours/1");
//
// Register benchmarks with ->Repetitions(n)->ReportAggregatesOnly(true) so
// that a median exists.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median" && !run.error_occurred)
                m_medians[run.run_name.function_name + argsOf(run)]
                    = run.GetAdjustedRealTime() * toNanoseconds(run.time_unit);
        }
    }

    /// The median of `name` (with its "/args" part) in nanoseconds, or a
    /// negative number when it did not run.
    [[nodiscard]] double median(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? -1.0 : found->second;
    }

private:
    static std::string argsOf(const Run& run)
    {
        return run.run_name.args.empty() ? std::string() : "/" + run.run_name.args;
    }

    static double toNanoseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1.0;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1.0;
    }

    std::map<std::string, double> m_medians;
};

} // namespace bench
