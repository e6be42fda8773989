// The grid's records added a block at a time: the block's items stored on
// the kept threads, and room made for the records to come.

#include "report/report_model.h"

#include "report/row_collector.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <limits>
#include <vector>

namespace report {

bool ReportModel::blockFits(std::int64_t width, qsizetype textUnits, const contract::FieldEnds& ends)
{
    if (width <= 0 || width >= std::numeric_limits<std::uint32_t>::max()
        || ends.count() % std::size_t(width) != 0)
        return false;
    std::uint32_t last = 0;
    for (std::size_t field = 0; field < ends.count(); ++field) {
        const std::uint32_t end = ends.at(field);
        if (end < last)
            return false;
        last = end;
    }
    return qsizetype { last } <= textUnits;
}

std::size_t ReportModel::addRecords(
    std::size_t width, QStringView text, const contract::FieldEnds& ends, std::span<const BlockValue> values)
{
    assert(blockFits(std::int64_t(width), text.size(), ends) && "the field ends do not fit the block");
    stopBackgroundKinds();
    const std::size_t first = recordCount();
    const std::size_t count = ends.count() / width;
    if (count > m_recordLimit - first)
        throwRecordLimit();
    while (m_items.size() < width) {
        m_items.emplace_back();
        m_items.back().starts.reserve(m_reservedRecords);
    }
    // Records before the block that lack an item keep lacking it.
    for (std::size_t item = 0; item < width; ++item)
        m_items[item].starts.resize(first, kNoItem);
    try {
        // Geometrically, as push_back would: a reserve of each block's exact size would copy every record
        // again.
        if (m_visible.capacity() < first + count)
            m_visible.reserve(std::max(first + count, 2 * m_visible.capacity()));
        storeBlock({ width, count, text, ends, values });
    } catch (...) {
        // The records exist only once every item of the block has been stored.
        for (std::size_t item = 0; item < width; ++item)
            m_items[item].starts.resize(first);
        throw;
    }
    m_visible.resize(first + count, 1);
    if (count > 0) {
        m_lastFilled = first + count - 1;
        m_lastFilledCount = width;
    }
    return count;
}

namespace {

// Runs task(0) .. task(tasks - 1) on the kept threads, and rethrows the
// first failure once every task has ended.
template <typename Task> void runAll(threads::WorkerPool& pool, std::size_t tasks, const Task& task)
{
    std::vector<std::exception_ptr> failures(tasks);
    pool.run(tasks, [&](std::size_t k) {
        try {
            task(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace

void ReportModel::storeBlock(const BlockFields& block)
{
    // Each item index's texts and starts are its own, so a big block's items
    // are stored on several threads at once. The chunks a column makes
    // meanwhile are seen by no other thread before run() has returned. A
    // value of its own is a counted block that others may hold, so such a
    // block is stored on this thread alone.
    const std::size_t cpus = m_storeThreads > 0 ? m_storeThreads : defaultCollectorThreads();
    if (!block.values.empty() || block.count * block.width < kParallelStoreFields || cpus < 2) {
        for (std::size_t item = 0; item < block.width; ++item)
            storeItem(block, item, { 0, block.count }, m_items[item].texts, m_items[item].starts);
        return;
    }
    const std::size_t slices
        = std::max<std::size_t>(1, std::min(cpus / block.width, block.count / kSliceRecords));
    if (slices == 1) {
        // A run of items a thread, not a task an item: a block a million
        // items wide would otherwise hand out a million tasks.
        const std::size_t runs = std::min(block.width, cpus);
        runAll(*m_collectorPool, runs, [&](std::size_t run) {
            for (std::size_t item = run * block.width / runs; item < (run + 1) * block.width / runs; ++item)
                storeItem(block, item, { 0, block.count }, m_items[item].texts, m_items[item].starts);
        });
        return;
    }
    storeSlices(block, slices);
}

void ReportModel::storeSlices(const BlockFields& block, std::size_t slices)
{
    // Fewer items than threads: each item's records are cut into slices,
    // each stored into a column of its own, and the last slice of an item
    // to be done puts them all at the end of the item's column in order,
    // so that the threads meet only once.
    struct Slice {
        TextColumn texts;
        std::vector<TextStart> starts;
    };
    std::vector<Slice> parts(block.width * slices);
    std::vector<std::atomic<std::size_t>> slicesLeft(block.width);
    for (std::atomic<std::size_t>& left : slicesLeft)
        left.store(slices, std::memory_order_relaxed);
    runAll(*m_collectorPool, parts.size(), [&](std::size_t k) {
        const std::size_t item = k / slices;
        const std::size_t slice = k % slices;
        const Records records { block.count * slice / slices, block.count * (slice + 1) / slices };
        Slice& part = parts[k];
        part.texts.expectLatin1(latin1Bytes(block, item, records));
        part.starts.reserve(records.end - records.first);
        storeItem(block, item, records, part.texts, part.starts);
        // Acquire and release: the last one sees what every other slice stored.
        if (slicesLeft[item].fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        ItemColumn& column = m_items[item];
        for (std::size_t each = 0; each < slices; ++each) {
            Slice& done = parts[item * slices + each];
            const TextColumn::Rebase rebase = column.texts.append(std::move(done.texts));
            for (const TextStart start : done.starts)
                column.starts.push_back(rebase(start));
        }
    });
}

qsizetype ReportModel::latin1Bytes(const BlockFields& block, std::size_t item, Records records)
{
    // A length of 255 and more takes a longer header; a few more bytes
    // than this only cost the column a second chunk.
    qsizetype bytes = 0;
    for (std::size_t field = records.first * block.width + item; field < records.end * block.width;
         field += block.width)
        bytes += 1 + qsizetype(block.ends.at(field) - (field == 0 ? 0 : block.ends.at(field - 1)));
    return bytes;
}

void ReportModel::storeItem(const BlockFields& block, std::size_t item, Records records, TextColumn& texts,
    std::vector<TextStart>& starts)
{
    const std::size_t width = block.width;
    const BlockValue* value = block.values.data();
    const BlockValue* const lastValue = value + block.values.size();
    const auto nextValue = [&] {
        while (value != lastValue && value->field % width != item)
            ++value;
    };
    nextValue();
    for (std::size_t field = records.first * width + item; field < records.end * width; field += width) {
        if (value != lastValue && value->field == field) {
            starts.push_back(storeValue(texts, *value++->value));
            nextValue();
            continue;
        }
        const std::uint32_t begin = field == 0 ? 0 : block.ends.at(field - 1);
        starts.push_back(texts.append(block.text.sliced(begin, block.ends.at(field) - begin)));
    }
}

void ReportModel::reserveRecords(std::size_t count)
{
    stopBackgroundKinds();
    m_reservedRecords = count;
    m_visible.reserve(count);
    for (ItemColumn& column : m_items)
        column.starts.reserve(count);
}

std::size_t ReportModel::recordCapacity() const
{
    std::size_t capacity = m_visible.capacity();
    for (const ItemColumn& column : m_items)
        capacity = std::min(capacity, column.starts.capacity());
    return capacity;
}

} // namespace report
