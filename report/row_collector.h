#pragma once

// The records that pass a test, collected on the CPUs this process may use.
//
//   QList<std::int32_t> rows = collectRows(recordCount, [&](std::size_t r) { return passes(r); });
//
// The records are cut into one contiguous block per thread, and the blocks'
// results are joined in block order, so the rows always come out in record
// order whatever the thread count or timing: the result is deterministic.
// `keep` is called from several threads at once and must only read. Every
// block has been collected when collectRows returns; the caller's thread
// does blocks itself, and the others run on the threads of CollectorPool,
// which stay for the next collection.

#include "report/collector_pool.h"
#include "threads/usable_cpus.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace report {

/// The threads a collection uses by default: usableCpus() when the process started.
[[nodiscard]] unsigned defaultCollectorThreads();

using threads::cpusOfQuota;
using threads::usableCpus;

/// Below this many records per thread, starting a thread costs more than it saves.
inline constexpr std::size_t kRecordsPerCollectorThread = 16384;

/// Where each of `blocks` even blocks of [0, count) starts, and `count` last.
[[nodiscard]] std::vector<std::size_t> blockStarts(std::size_t count, std::size_t blocks);

/// Rethrows the first of `errors` that holds one.
void rethrowFirst(std::span<const std::exception_ptr> errors);

/// Room for `count` rows in a list's own memory, none of them written yet.
/// Throws std::bad_alloc where the memory cannot be had.
[[nodiscard]] QArrayDataPointer<std::int32_t> allocateRows(std::size_t count);

/// The list of the rows the blocks wrote into `rows`: block b's kept[b]
/// rows from starts[b] on, moved down, in block order, to follow the rows of
/// the blocks before it; its capacity is then cut to what they fill.
[[nodiscard]] QList<std::int32_t> joinBlocks(QArrayDataPointer<std::int32_t> rows,
    std::span<const std::size_t> starts, std::span<const std::size_t> kept);

/// The rows of [0, count) cut into one contiguous block per thread, up to
/// `threads`: scanBlock(begin, end, out) writes the kept indices of [begin,
/// end) from `out` on and returns how many it kept, and the blocks' rows are
/// joined in block order. The blocks run on CollectorPool, the caller's
/// thread taking part; the first exception a block throws is rethrown once
/// every block has finished.
template <typename ScanBlock>
[[nodiscard]] QList<std::int32_t> collectBlocks(
    std::size_t count, const ScanBlock& scanBlock, unsigned threads)
{
    // Rows are 32-bit record indices.
    if (count > std::size_t { std::numeric_limits<std::int32_t>::max() })
        throw std::length_error("more records than rows can index");
    if (count == 0)
        return {};
    const std::size_t blocks
        = std::clamp<std::size_t>(count / kRecordsPerCollectorThread, 1, std::max(threads, 1u));
    // Each block writes its rows straight into the result's memory, from its
    // own start, so that each thread faults in the pages it fills and a
    // block that keeps every record is already where it belongs.
    QArrayDataPointer<std::int32_t> rows = allocateRows(count);
    const std::vector<std::size_t> starts = blockStarts(count, blocks);
    std::vector<std::size_t> kept(blocks, 0);
    std::vector<std::exception_ptr> errors(blocks);
    const auto runBlock = [&](std::size_t block) {
        try {
            kept[block] = scanBlock(starts[block], starts[block + 1], rows.data() + starts[block]);
        } catch (...) {
            errors[block] = std::current_exception();
        }
    };
    if (blocks == 1)
        runBlock(0);
    else
        CollectorPool::shared()->run(blocks, runBlock);
    rethrowFirst(errors);
    return joinBlocks(std::move(rows), starts, kept);
}

/// The indices r in [0, count) for which keep(r) is true, in order, using up
/// to `threads` threads.
template <typename Keep>
[[nodiscard]] QList<std::int32_t> collectRows(
    std::size_t count, const Keep& keep, unsigned threads = defaultCollectorThreads())
{
    return collectBlocks(
        count,
        [&keep](std::size_t begin, std::size_t end, std::int32_t* out) {
            std::size_t n = 0;
            for (std::size_t r = begin; r < end; ++r) {
                out[n] = static_cast<std::int32_t>(r);
                n += keep(r) ? 1 : 0;
            }
            return n;
        },
        threads);
}

} // namespace report
