#pragma once

// What bench_scale prints after its runs: each size's medians as ratios to
// the grid's, the memory figures, and the goal lines.
//
//   const bench::MemoryFigures memory = bench::measureMemory(1'000'000);
//   bench::printSize(medians, 100'000, /*warmCutOff=*/false);
//   bench::printGoals(medians, memory, /*warmCutOff=*/true);

#include "bench/median_reporter.h"

#include <cstdint>

namespace bench {

/// Resident bytes per record: the grid's after loading, a table with a
/// QString in every cell for the same records, and the bare UTF-16 payload.
struct MemoryFigures {
    double grid = -1;
    double qstringTable = -1;
    double payload = -1;
};

/// Loads `records` generated records (first of all sizes, so the heap is
/// fresh) and measures the three figures.
[[nodiscard]] MemoryFigures measureMemory(std::int64_t records);

/// The lines for one size; `warmCutOff` says whether the warm proxy hit its bound.
void printSize(const MedianReporter& medians, std::int64_t size, bool warmCutOff);

/// The memory line and one goal line per goal at a million records.
void printGoals(const MedianReporter& medians, const MemoryFigures& memory, bool warmCutOff);

} // namespace bench
