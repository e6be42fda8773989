#include "report/report_model.h"

#include "report/row_collector.h"
#include "report/row_order.h"
#include "report/sort_source.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <new>
#include <optional>

// The sort of the rows and what columns hold, apart from the rest of the model.

namespace report {

void ReportModel::setSort(int column, Qt::SortOrder order)
{
    assert(column >= -1 && column < static_cast<int>(m_columns.size()) && "sort column out of range");
    m_sortColumn = column;
    m_sortOrder = order;
    QList<std::int32_t> rows = m_rows;
    if (column < 0)
        std::sort(rows.begin(), rows.end());
    else
        sortRows(rows);
    m_rows = std::move(rows);
    rowsChanged();
}

std::unique_ptr<PreparedSort> ReportModel::prepareSort(int column, Qt::SortOrder order) const
{
    assert(column >= -1 && column < static_cast<int>(m_columns.size()) && "sort column out of range");
    return prepare(column, order, QList<std::int32_t>(m_rows.cbegin(), m_rows.cend()), SortOn::AnyThread);
}

std::unique_ptr<PreparedSort> ReportModel::prepare(
    int column, Qt::SortOrder order, QList<std::int32_t> rows, SortOn thread) const
{
    auto sort = std::make_unique<PreparedSort>();
    sort->column = column;
    sort->order = order;
    sort->rowsVersion = m_rowsVersion;
    sort->rows = std::move(rows);
    if (column < 0)
        return sort;
    sort->item = m_columns[static_cast<std::size_t>(column)].itemIndex;
    if (sort->item < 0)
        return sort;
    sort->kind = kindAt(static_cast<std::size_t>(sort->item));
    sort->source = sortSource(static_cast<std::size_t>(sort->item), thread);
    return sort;
}

SortSource ReportModel::sortSource(std::size_t item, SortOn thread) const
{
    if (item >= m_items.size())
        return SortSource({}, std::vector<TextStart>(), {}, recordCount());
    const TextStarts& starts = m_items[item].starts;
    const std::size_t taken = std::min(starts.size(), recordCount());
    // Values that are not strings are few and kept apart; their texts are
    // made here, where they may be read.
    QHash<std::int32_t, QString> others;
    for (auto at = m_otherValues.cbegin(); at != m_otherValues.cend(); ++at) {
        if ((at.key() & 0xffffffffu) == item)
            others.insert(
                static_cast<std::int32_t>(at.key() >> 32), at->isNull() ? QString() : at->toString());
    }
    const std::span<const TextStart> inPlace(starts.data(), taken);
    if (thread == SortOn::ThisThread)
        return SortSource(m_items[item].texts.chunkMap(), inPlace, std::move(others), recordCount());
    return SortSource(m_items[item].texts.chunkMap(), std::vector<TextStart>(inPlace.begin(), inPlace.end()),
        std::move(others), recordCount());
}

bool ReportModel::applySort(PreparedSort& sort)
{
    keepClassified(sort);
    if (!sort.done || sort.rowsVersion != m_rowsVersion)
        return false;
    m_sortColumn = sort.column;
    m_sortOrder = sort.order;
    m_rows = std::move(sort.rows);
    rowsChanged();
    return true;
}

void ReportModel::keepClassified(const PreparedSort& sort) const
{
    if (sort.item < 0)
        return;
    ColumnClassifier& kind = kindAt(static_cast<std::size_t>(sort.item));
    if (sort.kind.taken() > kind.taken())
        kind = sort.kind;
}

void ReportModel::sortRows(QList<std::int32_t>& rows) const
{
    if (m_sortColumn < 0)
        return;
    const std::unique_ptr<PreparedSort> sort
        = prepare(m_sortColumn, m_sortOrder, std::move(rows), SortOn::ThisThread);
    sort->run(nullptr);
    keepClassified(*sort);
    rows = std::move(sort->rows);
}

ColumnClassifier& ReportModel::kindAt(std::size_t item) const
{
    if (m_kinds.size() <= item)
        m_kinds.resize(item + 1);
    return m_kinds[item];
}

ColumnType ReportModel::typeOf(std::int32_t item) const
{
    if (item < 0)
        return {};
    const auto index = static_cast<std::size_t>(item);
    ColumnClassifier& kind = kindAt(index);
    std::vector<char16_t> wide;
    classifyUpTo(kind, recordCount(), [&](std::size_t r) {
        if (hasItem(r, item) && startOf(r, index) != kNotText)
            m_items[index].texts.visit(startOf(r, index), [&](auto text) { takeValue(kind, text, wide); });
        else
            kind.take(displayText(r, item));
    });
    return kind.type();
}

// Each column's records not looked at yet go in slices to the threads, whose
// verdicts are joined in order: a column of ten million values is looked at
// by every thread, not by one while the window waits.
struct ReportModel::Classification {
    struct Slice {
        ColumnClassifier kind;
        bool strings = false; // every value a string, and taken
    };
    std::size_t records = 0;
    std::size_t slices = 1;
    std::vector<std::size_t> from; // by item: the records its kind had taken
    std::size_t parts = 0; // by item, then slice
    std::size_t blocks = 0;
    // Each block's parts, made by the block itself, so that a million
    // columns' classifiers are not made on the calling thread.
    std::vector<std::vector<Slice>> blockParts;
    std::atomic<bool> stop = false;
    std::atomic<std::size_t> blocksLeft = 0;
    std::function<void(std::size_t)> block;
    std::function<void()> done;
    std::optional<CollectorPool::Started> started;

    [[nodiscard]] std::size_t firstPart(std::size_t block) const { return parts * block / blocks; }
};

void ReportModel::ClassificationEnd::operator()(Classification* plan) const
{
    plan->stop = true;
    plan->started.reset();
    delete plan;
}

ReportModel::ClassificationPtr ReportModel::planClassification() const
{
    ClassificationPtr plan(new Classification);
    plan->records = recordCount();
    const std::size_t threadsEach
        = std::max<std::size_t>(1, defaultCollectorThreads() / std::max<std::size_t>(1, m_items.size()));
    plan->slices = std::clamp<std::size_t>(plan->records / kClassifySliceRecords, 1, threadsEach);
    plan->from.resize(m_items.size(), 0);
    for (std::size_t item = 0; item < std::min(m_items.size(), m_kinds.size()); ++item)
        plan->from[item] = m_kinds[item].taken();
    plan->parts = m_items.size() * plan->slices;
    // Many columns of few records go a run of them to a block, so that a
    // million columns cost a few blocks a thread, not a million.
    plan->blocks = std::min<std::size_t>(plan->parts, std::size_t { 8 } * defaultCollectorThreads());
    plan->blockParts.resize(plan->blocks);
    return plan;
}

void ReportModel::classifyBlock(Classification& plan, std::size_t block) const
{
    // A block that a stop leaves to the calling thread returns at once.
    if (plan.stop.load(std::memory_order_relaxed))
        return;
    std::vector<Classification::Slice>& parts = plan.blockParts[block];
    const std::size_t first = plan.firstPart(block);
    try {
        parts.resize(plan.firstPart(block + 1) - first);
    } catch (const std::bad_alloc&) {
        // Its columns are read on the calling thread when joined.
        parts.clear();
        return;
    }
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i].strings = classifyPart(plan, first + i, parts[i].kind);
}

bool ReportModel::classifyPart(const Classification& plan, std::size_t part, ColumnClassifier& kind) const
{
    // A part reads only storage and its own classifier, which no other part touches.
    const std::size_t item = part / plan.slices;
    const std::size_t from = plan.from[item];
    const std::size_t slice = part % plan.slices;
    const std::size_t first = from + (plan.records - from) * slice / plan.slices;
    const std::size_t end = from + (plan.records - from) * (slice + 1) / plan.slices;
    // A stop is looked for between runs of records, so that a change to the
    // items waits for no more than one run.
    constexpr std::size_t kRun = std::size_t { 1 } << 14;
    try {
        for (std::size_t at = first; at < end; at += kRun) {
            if (plan.stop.load(std::memory_order_relaxed)
                || !classifyStrings(item, at, std::min(end, at + kRun), kind))
                return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ReportModel::joinClassification(const Classification& plan) const
{
    if (m_kinds.size() < m_items.size())
        m_kinds.resize(m_items.size());
    std::size_t block = 0;
    // The part's slice, or null where its block could not be read.
    const auto sliceAt = [&](std::size_t part) -> const Classification::Slice* {
        while (plan.firstPart(block + 1) <= part)
            ++block;
        const std::vector<Classification::Slice>& parts = plan.blockParts[block];
        const std::size_t at = part - plan.firstPart(block);
        return at < parts.size() ? &parts[at] : nullptr;
    };
    std::vector<const Classification::Slice*> slices(plan.slices);
    for (std::size_t item = 0; item < plan.from.size(); ++item) {
        bool strings = true;
        for (std::size_t slice = 0; slice < plan.slices; ++slice) {
            slices[slice] = sliceAt(item * plan.slices + slice);
            strings = strings && slices[slice] && slices[slice]->strings;
        }
        // A sort may have read the column further meanwhile; its verdict stands.
        if (m_kinds[item].taken() != plan.from[item])
            continue;
        if (!strings) {
            (void)typeOf(static_cast<std::int32_t>(item));
            continue;
        }
        for (const Classification::Slice* slice : slices)
            m_kinds[item].join(slice->kind);
    }
}

bool ReportModel::isClassifyingLong() const
{
    return recordCount() * m_items.size() >= 2 * kClassifySliceRecords;
}

void ReportModel::classifyItems() const
{
    stopBackgroundKinds();
    const ClassificationPtr plan = planClassification();
    Classification& work = *plan;
    m_collectorPool->run(work.blocks, [&](std::size_t block) { classifyBlock(work, block); });
    joinClassification(work);
}

void ReportModel::classifyItemsInBackground(std::function<void()> done) const
{
    stopBackgroundKinds();
    ClassificationPtr plan = planClassification();
    Classification& work = *plan;
    work.done = std::move(done);
    work.blocksLeft = work.blocks;
    work.block = [this, &work](std::size_t block) {
        classifyBlock(work, block);
        if (work.blocksLeft.fetch_sub(1, std::memory_order_acq_rel) == 1 && !work.stop)
            work.done();
    };
    m_backgroundKinds = std::move(plan);
    if (work.blocks == 0) {
        work.done();
        return;
    }
    work.started.emplace(m_collectorPool->start(work.blocks, work.block));
}

bool ReportModel::keepBackgroundKinds() const
{
    if (!m_backgroundKinds || m_backgroundKinds->blocksLeft.load(std::memory_order_acquire) != 0)
        return false;
    const ClassificationPtr plan = std::move(m_backgroundKinds);
    // Every block has counted itself done; waiting lets the last one, which
    // called `done`, return.
    plan->started.reset();
    if (plan->stop)
        return false;
    joinClassification(*plan);
    return true;
}

void ReportModel::stopBackgroundKinds() const
{
    m_backgroundKinds.reset();
}

bool ReportModel::classifyStrings(
    std::size_t item, std::size_t first, std::size_t end, ColumnClassifier& kind) const
{
    const TextStarts& starts = m_items[item].starts;
    for (std::size_t r = first; r < end; ++r) {
        if (r < starts.size() && starts[r] == kNotText)
            return false;
    }
    std::vector<char16_t> wide;
    classifyRecords(kind, first, end, [&](std::size_t r) {
        if (r >= starts.size() || starts[r] == kNoItem)
            kind.take({});
        else
            m_items[item].texts.visit(starts[r], [&](auto text) { takeValue(kind, text, wide); });
    });
    return true;
}

std::optional<ColumnType> ReportModel::knownTypeOf(std::int32_t item) const
{
    if (!knownKindOf(item))
        return std::nullopt;
    return m_kinds[static_cast<std::size_t>(item)].type();
}

std::optional<ColumnKind> ReportModel::knownKindOf(std::int32_t item) const
{
    const auto index = static_cast<std::size_t>(item);
    if (item < 0 || index >= m_kinds.size() || m_kinds[index].taken() == 0
        || m_kinds[index].taken() < recordCount())
        return std::nullopt;
    return m_kinds[index].kind();
}

} // namespace report
