#include "report/row_collector.h"

#include <cstring>
#include <new>

namespace report {

unsigned defaultCollectorThreads()
{
    return threads::usableCpusAtStart();
}

std::vector<std::size_t> blockStarts(std::size_t count, std::size_t blocks)
{
    std::vector<std::size_t> starts(blocks + 1);
    for (std::size_t block = 0; block <= blocks; ++block)
        starts[block] = count * block / blocks;
    return starts;
}

void rethrowFirst(std::span<const std::exception_ptr> errors)
{
    for (const std::exception_ptr& error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

QArrayDataPointer<std::int32_t> allocateRows(std::size_t count)
{
    // The rows are left as they come: each block writes its own, and a
    // zero fill beforehand would fault in every page on one thread.
    QArrayDataPointer<std::int32_t> rows(QTypedArrayData<std::int32_t>::allocate(qsizetype(count)));
    if (count > 0 && rows.data() == nullptr)
        throw std::bad_alloc();
    return rows;
}

QList<std::int32_t> joinBlocks(QArrayDataPointer<std::int32_t> rows, std::span<const std::size_t> starts,
    std::span<const std::size_t> kept)
{
    // Block b's rows never start before where they go, so moving the blocks
    // down in order overwrites none still to be moved.
    std::size_t total = 0;
    for (std::size_t block = 0; block < kept.size(); ++block) {
        if (starts[block] != total && kept[block] > 0)
            std::memmove(
                rows.data() + total, rows.data() + starts[block], kept[block] * sizeof(std::int32_t));
        total += kept[block];
    }
    if (total == 0)
        return {};
    rows.size = qsizetype(total);
    if (total < starts.back()) {
        // Shrinking returns the room past the rows, mostly in place; where
        // even that fails, the rows keep the room they have.
        const auto shrunk = QTypedArrayData<std::int32_t>::reallocateUnaligned(
            rows.d_ptr(), rows.data(), qsizetype(total), QArrayData::KeepSize);
        if (shrunk.first != nullptr) {
            rows.d = shrunk.first;
            rows.ptr = shrunk.second;
        }
    }
    return QList<std::int32_t>(std::move(rows));
}

} // namespace report
