#pragma once

// A console reporter that also keeps each benchmark's median real time, so a
// program can print its peers' times as multiples of its own after the runs.
//
//   int main(int argc, char** argv) {
//       return bench::runWithSummary(argc, argv, [](const bench::MedianReporter& medians) {
//           std::printf("%.1fx\n", medians.median("Peer/1") / medians.median("Ours/1"));
//       });
//   }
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
            // A benchmark run once has no aggregates; its one run is its median.
            const bool median = run.aggregate_name == "median"
                || (run.repetitions == 1 && run.run_type == Run::RT_Iteration);
            if (!median || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name + argsOf(run);
            m_medians[name] = run.GetAdjustedRealTime() * toNanoseconds(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                m_counters[name + ":" + counter] = value.value;
        }
    }

    /// The median of `name` (with its "/args" part) in nanoseconds, or a
    /// negative number when it did not run.
    [[nodiscard]] double median(const std::string& name) const
    {
        const auto found = m_medians.find(name);
        return found == m_medians.end() ? -1.0 : found->second;
    }

    /// The median run's counter `counter` of `name`, or a negative number
    /// when it did not run or has no such counter.
    [[nodiscard]] double counter(const std::string& name, const std::string& counter) const
    {
        const auto found = m_counters.find(name + ":" + counter);
        return found == m_counters.end() ? -1.0 : found->second;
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
    std::map<std::string, double> m_counters;
};

/// Runs the benchmarks chosen on the command line, then hands their medians
/// to `summary`, which prints the peers' ratios. Returns main's exit code.
template <typename Summary> int runWithSummary(int argc, char** argv, Summary summary)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
