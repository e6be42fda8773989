#pragma once

// What bench_scale prints after its runs: each size's medians as ratios to
// the grid's, the wide shape's, the ten-million figures, the memory figures
// and the goal lines. A ratio whose peer has no median (it was cut off by a
// bound, its rows differed, or it did not run) prints "n/a".
//
//   const bench::MemoryFigures memory = bench::measureMemory(dataSet, 1'000'000);
//   bench::printSize(medians, 100'000);
//   bench::printGoals(medians, memory, tenMillion);

#include "bench/median_reporter.h"
#include "bench/scale_data.h"
#include "bench/ten_million.h"

#include <cstdint>

namespace bench {

inline constexpr std::int64_t kMillion = 1'000'000;
inline constexpr std::int64_t kSummarySizes[] = { 1'000, 10'000, 100'000, kMillion };

/// Resident bytes per record: the grid's after loading, a table with a
/// QString in every cell for the same records, and the bare UTF-16 payload.
struct MemoryFigures {
    double grid = -1;
    double qstringTable = -1;
    double payload = -1;
};

/// Loads `records` generated records into `dataSet` (first of all sizes, so
/// the heap is fresh) and measures the three figures.
[[nodiscard]] MemoryFigures measureMemory(ScaleDataSet& dataSet, std::int64_t records);

/// The lines for one size of the sample shape.
void printSize(const MedianReporter& medians, std::int64_t size);
/// The lines for the wide shape at a million, beside the sample's.
void printWide(const MedianReporter& medians);
void printTenMillion(const TenMillionFigures& figures);

/// The memory line and one goal line per goal.
void printGoals(
    const MedianReporter& medians, const MemoryFigures& memory, const TenMillionFigures& tenMillion);

/// Writes "records custom filterText proxyCold" in milliseconds, one line a
/// size from 1,000 to 10,000,000, for the chart; -1 for a figure missing.
void writeScalingData(const char* path, const MedianReporter& medians, const TenMillionFigures& tenMillion);

} // namespace bench
