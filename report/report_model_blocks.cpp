// The grid's records added a block at a time: the block's items stored on
// the kept threads, and room made for the records to come.

#include "report/report_model.h"

#include "report/row_collector.h"
#include "report/text_placement.h"

#include <algorithm>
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
    rethrowFirst(failures);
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
    storePlaced(block, slices);
}

void ReportModel::storePlaced(const BlockFields& block, std::size_t slices)
{
    // Fewer items than threads: each item's room is laid out first, on a
    // thread an item, just where its texts would go one by one; then every
    // thread writes whole chunks of it, straight into the item's own column
    // and starts, with nothing to copy or join after. The few texts beyond
    // Latin-1 are appended last.
    const std::size_t first = m_items.front().starts.size();
    const std::vector<Latin1Placement::Chunks> placed = layOutRoom(block, first);
    std::vector<std::vector<std::size_t>> refused(block.width * slices); // texts, by slice
    runAll(*m_collectorPool, refused.size(), [&](std::size_t k) {
        const std::size_t item = k / slices;
        const std::size_t chunks = placed[item].size();
        ItemColumn& column = m_items[item];
        Latin1Placement::write(column.texts, placed[item],
            { chunks * (k % slices) / slices, chunks * (k % slices + 1) / slices }, itemTexts(block, item),
            column.starts.data() + first, refused[k]);
    });
    for (std::size_t item = 0; item < block.width; ++item)
        appendRefused(block, item, first, std::span(refused).subspan(item * slices, slices));
}

std::vector<Latin1Placement::Chunks> ReportModel::layOutRoom(const BlockFields& block, std::size_t first)
{
    std::vector<Latin1Placement::Chunks> placed(block.width);
    try {
        runAll(*m_collectorPool, block.width, [&](std::size_t item) {
            ItemColumn& column = m_items[item];
            if (!column.placesLatin1)
                return storeItem(block, item, { 0, block.count }, column.texts, column.starts);
            column.starts.resize(first + block.count);
            placed[item] = Latin1Placement::place(column.texts, itemTexts(block, item));
        });
    } catch (...) {
        // Memory no text will be written to is zeroed, as a chunk's is ahead of its texts.
        for (std::size_t item = 0; item < block.width; ++item)
            Latin1Placement::abandon(m_items[item].texts, placed[item]);
        throw;
    }
    return placed;
}

void ReportModel::appendRefused(const BlockFields& block, std::size_t item, std::size_t first,
    std::span<const std::vector<std::size_t>> refused)
{
    ItemColumn& column = m_items[item];
    std::size_t appended = 0;
    for (const std::vector<std::size_t>& slice : refused) {
        for (const std::size_t record : slice) {
            column.starts[first + record] = column.texts.append(itemTexts(block, item).at(record));
            ++appended;
        }
    }
    // Room laid out in vain is memory lost, so a column mostly beyond
    // Latin-1 goes one text at a time from its next block on.
    if (appended * kLatin1MissRatio > block.count)
        column.placesLatin1 = false;
}

ItemTexts ReportModel::itemTexts(const BlockFields& block, std::size_t item)
{
    return ItemTexts { block.text, block.ends, block.width, item, block.count };
}

void ReportModel::storeItem(
    const BlockFields& block, std::size_t item, Records records, TextColumn& texts, TextStarts& starts)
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
        starts.push_back(texts.append(itemTexts(block, item).at(field / width)));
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

std::size_t ReportModel::allocatedTextBytes() const
{
    std::size_t bytes = 0;
    for (const ItemColumn& column : m_items)
        bytes += column.texts.allocatedBytes();
    return bytes;
}

} // namespace report
