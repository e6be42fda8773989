#pragma once

// The seeded sample-shaped records as rows, for `filterdemo --generate N`.
//
//   data::generateSampleRows(1'000'000, sink);   // "Name", "Age", "Birth"

#include "data/row_block.h"
#include "data/sample_generator.h"

#include <cstdint>

namespace data {

/// Hands `count` records of SampleGenerator(`seed`) to `sink`, in order,
/// `blockRows` to a block, under SampleGenerator::captions(). Progress counts
/// records, out of `count`. Stops early when the sink asks to.
void generateSampleRows(qint64 count, RowSink& sink, qsizetype blockRows = kBlockRows,
    std::uint64_t seed = SampleGenerator::kDefaultSeed);

} // namespace data
