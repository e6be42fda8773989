#pragma once

// The records that pass a test, collected on every core.
//
//   QList<std::int32_t> rows = collectRows(recordCount, [&](std::size_t r) { return passes(r); });
//
// The records are cut into one contiguous block per thread, and the blocks'
// results are joined in block order, so the rows always come out in record
// order whatever the thread count or timing: the result is deterministic.
// `keep` is called from several threads at once and must only read. All
// threads have finished when collectRows returns; the caller's thread does
// one block itself.

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

namespace report {

/// The threads a collection uses by default: one per core.
[[nodiscard]] unsigned defaultCollectorThreads();

/// Below this many records per thread, starting a thread costs more than it saves.
inline constexpr std::size_t kRecordsPerCollectorThread = 16384;

/// The indices r in [0, count) for which keep(r) is true, in order, using up
/// to `threads` threads.
template <typename Keep>
[[nodiscard]] QList<std::int32_t> collectRows(
    std::size_t count, const Keep& keep, unsigned threads = defaultCollectorThreads())
{
    const std::size_t blocks = std::clamp<std::size_t>(count / kRecordsPerCollectorThread, 1, std::max(threads, 1u));
    std::vector<std::vector<std::int32_t>> parts(blocks);
    std::vector<std::exception_ptr> errors(blocks);
    const auto collectBlock = [&](std::size_t block) {
        try {
            const std::size_t begin = count * block / blocks;
            const std::size_t end = count * (block + 1) / blocks;
            parts[block].reserve(end - begin);
            for (std::size_t r = begin; r < end; ++r) {
                if (keep(r))
                    parts[block].push_back(static_cast<std::int32_t>(r));
            }
        } catch (...) {
            errors[block] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(blocks - 1);
        for (std::size_t block = 1; block < blocks; ++block)
            workers.emplace_back(collectBlock, block);
        collectBlock(0);
    }
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
    std::size_t total = 0;
    for (const std::vector<std::int32_t>& part : parts)
        total += part.size();
    QList<std::int32_t> rows(static_cast<qsizetype>(total));
    std::int32_t* at = rows.data();
    for (const std::vector<std::int32_t>& part : parts)
        at = std::copy(part.begin(), part.end(), at);
    return rows;
}

} // namespace report
