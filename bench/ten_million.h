#pragma once

// Ten million sample-shaped records, measured in a child process so that its
// peak resident set is the grid's own and its memory is gone afterwards:
// generating them and feeding them to a grid as the window does, one keystroke of each
// method, and the cold proxy over the same records.
//
//   // in a benchmark, run once:
//   bench::reportTenMillion(state, bench::measureTenMillion());
//   // after the runs:
//   const bench::TenMillionFigures figures = bench::tenMillionFigures(medians);

#include "bench/median_reporter.h"

#include <cstdint>

namespace bench {

inline constexpr std::int64_t kTenMillion = 10'000'000;

struct TenMillionFigures {
    double loadSeconds = -1; // loading through the contract to the rows built, generating aside
    double peakBytesPerRecord = -1; // the most resident while loading, over the start
    double filterTextKeyMs = -1; // the slower of 'an' from no filter and 'a' after it
    double customKeyMs = -1; // 'a' from every record shown
    double proxyColdMs = -1; // a new QSortFilterProxyModel set to 'a'
    bool rowsAgree = false; // every method left the rows the names say
};

/// Forks, measures in the child and returns its figures; negative figures
/// when the child failed.
[[nodiscard]] TenMillionFigures measureTenMillion();

/// Gives the benchmark `figures`: the load as its time, the rest as counters;
/// an error when the rows differ or the child failed.
void reportTenMillion(benchmark::State& state, const TenMillionFigures& figures);
/// The figures of benchmark "TenMillion" as reportTenMillion gave them;
/// negative figures when it did not run or failed.
[[nodiscard]] TenMillionFigures tenMillionFigures(const MedianReporter& medians);

} // namespace bench
