#pragma once

// The grid's data, shared by its dispatch handles and its view.
//
//   auto model = makeRef<ReportModel>();
//   model->addColumn({u"Name"_s, 0, 250, true});
//   std::size_t r = model->addRecord();
//   model->addItem(r, u"Hollick, Brandt"_s);
//   model->setFilterText(u"holl"_s);
//   model->rebuildRows();                  // rows() is now {0}
//
// Records are never removed, so a record or item index once handed out stays
// valid for the model's life. Rows, and the marks a view shows, change only
// at rebuildRows().
//
// Storage is compact: the texts of one item index are one append-only
// column (text_column.h), a byte a unit where the text is Latin-1, with a
// 32-bit start per record; visibility is a byte per record, and marks and
// items that are not strings are kept apart, only where they exist, so that
// a record costs less than its text would as UTF-16, and far less than a
// QString in every cell (bench_scale measures the bytes a record).

#include "automation/dispatch.h"
#include "automation/ref_counted.h"
#include "automation/variant.h"
#include "report/collector_pool.h"
#include "report/column_kind.h"
#include "report/contract.h"
#include "report/prepared_sort.h"
#include "report/report_settings.h"
#include "report/text_column.h"
#include "report/text_placement.h"
#include "report/text_starts.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cassert>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace report {

class TextFilter;

/// The value an item's mark has until something else is put: no mark.
inline constexpr std::int16_t kNoMark = -1;

struct ColumnData {
    QString caption;
    std::int32_t itemIndex = 0; // the record item the column shows
    std::int32_t width = 0; // a relative weight, see report_grid.h
    bool visible = true;
};

/// Told about changes that a view must show. A listener removes itself
/// before it goes; the model never outlives a call into a removed listener.
class ReportModelListener {
public:
    virtual void columnsChanged() { }
    virtual void rowsRebuilt() { }
    virtual void settingsChanged() { }
    virtual void matchMarkerChanged() { }
    virtual void recordToShow(std::int32_t /*record*/) { }

protected:
    ~ReportModelListener() = default;
};

class ReportModel : public automation::RefCounted {
public:
    ReportModel() = default;

    [[nodiscard]] std::size_t columnCount() const { return m_columns.size(); }
    [[nodiscard]] const ColumnData& column(std::size_t index) const;
    /// Appends a column and returns its index.
    std::size_t addColumn(ColumnData column);

    [[nodiscard]] std::size_t recordCount() const { return m_visible.size(); }
    /// The most records a grid holds: rows are 32-bit record indices.
    static constexpr std::size_t kMaxRecords = std::numeric_limits<std::int32_t>::max();
    /// classifyItems() hands a thread at least this many of a column's records.
    static constexpr std::size_t kClassifySliceRecords = std::size_t { 1 } << 16;
    /// addRecords() stores the items of a block of at least this many fields on several threads.
    static constexpr std::size_t kParallelStoreFields = std::size_t { 1 } << 12;
    /// and, where there are more threads than items, writes each item's texts
    /// on as many threads as the block has slices of at least this many records.
    static constexpr std::size_t kSliceRecords = 1024;
    /// and stores an item's texts one by one from its next block on once more
    /// than one in this many of a block's were beyond Latin-1.
    static constexpr std::size_t kLatin1MissRatio = 16;
    /// Appends an empty, visible record and returns its index. Raises
    /// std::length_error when the grid already holds its limit of records.
    std::size_t addRecord();
    /// Lowers the record limit below kMaxRecords, so that tests can reach it.
    void setRecordLimit(std::size_t limit) { m_recordLimit = limit; }
    [[nodiscard]] std::size_t recordLimit() const { return m_recordLimit; }
    /// The threads addRecords() stores a big block on: defaultCollectorThreads()
    /// unless a test sets another number (0 for the default again), so that
    /// it may cut items into slices on any machine.
    void setStoreThreads(std::size_t threads) { m_storeThreads = threads; }
    /// Reserves room for `count` records in all, for bulk loading.
    void reserveRecords(std::size_t count);
    /// The records the storage takes before it grows.
    [[nodiscard]] std::size_t recordCapacity() const;
    /// Bytes allocated for the items' texts, for memory accounting.
    [[nodiscard]] std::size_t allocatedTextBytes() const;

    [[nodiscard]] std::size_t itemCount(std::size_t record) const;
    /// Whether `record` has an item `item`; false for any index out of range.
    [[nodiscard]] bool hasItem(std::size_t record, std::int64_t item) const
    {
        if (record >= recordCount() || item < 0 || static_cast<std::uint64_t>(item) >= m_items.size())
            return false;
        const TextStarts& starts = m_items[static_cast<std::size_t>(item)].starts;
        return record < starts.size() && starts[record] != kNoItem;
    }
    /// Appends an item holding `value` to `record` and returns its index.
    /// Raises std::length_error should one item index's texts outgrow the
    /// storage (about 4 billion UTF-16 units).
    std::size_t addItem(std::size_t record, const automation::Variant& value);
    /// Whether `ends` (contract::FieldEnds) split a text of `textUnits`
    /// units into whole records of `width` fields, in order, for addRecords().
    [[nodiscard]] static bool blockFits(
        std::int64_t width, qsizetype textUnits, const contract::FieldEnds& ends);
    /// A field of a block given as a value of its own, in place of its text.
    struct BlockValue {
        std::size_t field; // counted across the block's records
        const automation::Variant* value; // a string
    };
    /// Appends the records of a block that blockFits(), each with `width`
    /// string items, as addRecord() and then addItem() with each of its
    /// fields would make it, and returns how many. The fields in `values`,
    /// in order, take their value from there; a Latin-1 one alone in an
    /// adopted block is kept without a copy (TextColumn::appendShared()).
    /// Raises std::length_error, adding none, when they would pass the
    /// record limit; a failure while storing them adds none either.
    std::size_t addRecords(std::size_t width, QStringView text, const contract::FieldEnds& ends,
        std::span<const BlockValue> values = {});
    /// The value of an item that hasItem() says exists. A string shares the
    /// grid's storage rather than copying it, and stays valid however long it is held.
    [[nodiscard]] automation::Variant itemValue(std::size_t record, std::size_t item) const
    {
        assert(hasItem(record, static_cast<std::int64_t>(item)) && "no such item");
        const TextStart start = startOf(record, item);
        if (start == kNotText)
            return otherValue(record, item);
        return m_items[item].texts.text(start);
    }
    /// The mark last put on the item.
    [[nodiscard]] std::int16_t itemMark(std::size_t record, std::size_t item) const;
    /// The mark a view shows for the item: the one it had at the last rebuildRows().
    [[nodiscard]] std::int16_t shownMark(std::size_t record, std::size_t item) const;
    void setItemMark(std::size_t record, std::size_t item, std::int16_t mark);

    [[nodiscard]] bool isRecordVisible(std::size_t record) const;
    void setRecordVisible(std::size_t record, bool visible);
    /// How many records have Visible False; kept as they change, so reading it costs nothing.
    [[nodiscard]] std::size_t hiddenRecordCount() const { return m_hiddenRecords; }

    /// The text a cell shows for item `item` of `record`: empty when the
    /// record lacks the item or it is null or empty. Shares storage as
    /// itemValue() does; text kept as Latin-1 is widened, up to `most` units.
    [[nodiscard]] QString displayText(
        std::size_t record, std::int64_t item, qsizetype most = std::numeric_limits<qsizetype>::max()) const;

    [[nodiscard]] const QString& filterText() const { return m_filterText; }
    void setFilterText(QString text) { m_filterText = std::move(text); }

    /// Every record, visible or not, that holds `text` in any item by the
    /// filter rule, as contract::RecordBitmap units; found on every core as
    /// rebuildRows() finds its rows.
    [[nodiscard]] QString recordsHolding(const QString& text) const;
    /// The records whose Visible is True, as contract::RecordBitmap units.
    [[nodiscard]] QString visibleRecords() const;
    /// Whether item `item` of `record` holds `text` by the filter rule; any item for -1.
    [[nodiscard]] bool holdsText(std::size_t record, const QString& text, std::int64_t item) const;

    /// The object that tells the view what to mark (contract::marker), or null.
    [[nodiscard]] const automation::RefPtr<automation::Dispatch>& matchMarker() const
    {
        return m_matchMarker;
    }
    void setMatchMarker(automation::RefPtr<automation::Dispatch> marker);

    /// The record of the view's current row, -1 for none; the view keeps it.
    [[nodiscard]] std::int32_t currentRecord() const { return m_currentRecord; }
    void setCurrentRecord(std::int32_t record) { m_currentRecord = record; }
    /// Asks the view to make the row of `record` current; false, and nothing
    /// asked, when no row shows it.
    bool showRecord(std::int32_t record);

    /// The displayed rows as record indices, in record order. The list is
    /// implicitly shared: a copy is a cheap snapshot that rebuildRows() leaves alone.
    [[nodiscard]] const QList<std::int32_t>& rows() const { return m_rows; }
    /// Recomputes rows(): every visible record that passes the filter text,
    /// by the rule documented in report_grid.h, in the chosen sort order, and
    /// publishes the marks put since the last rebuild. Large grids are
    /// filtered on every core; the rows are complete when it returns.
    void rebuildRows();

    /// Orders the rows by the values of grid column `column` as row_order.h
    /// says, by what the column holds (kindOf()), stably, so equal values keep
    /// record order; -1 goes back to record order. Re-sorts the rows shown now, at
    /// once, and every rebuild keeps the order. Visible and FilterText stay.
    void setSort(int column, Qt::SortOrder order);
    /// What item `item` holds across all records, and in which form. Each
    /// value is looked at once: a later call looks only at records added since.
    [[nodiscard]] ColumnType typeOf(std::int32_t item) const;
    [[nodiscard]] ColumnKind kindOf(std::int32_t item) const { return typeOf(item).kind; }
    /// Has typeOf() look at every item, each in slices side by side on the
    /// kept threads, so that a view can show each column's kind from the start.
    void classifyItems() const;
    /// Whether classifyItems() has so many values to read that the window
    /// would wait for it: more than a few slices' worth.
    [[nodiscard]] bool isClassifyingLong() const;
    /// As classifyItems(), without waiting: the slices are read on the kept
    /// threads, `done` is called on one of them once every slice is read, and
    /// keepBackgroundKinds() then joins the verdicts. A change to the items,
    /// another start, or the model's end stops the reading first, and drops it.
    void classifyItemsInBackground(std::function<void()> done) const;
    /// Joins what classifyItemsInBackground() read, on the calling thread,
    /// and returns true; false, changing nothing, when it has not finished
    /// or was stopped. A column whose kind has been read further meanwhile
    /// (by a sort) keeps that.
    bool keepBackgroundKinds() const;
    /// Stops the reading classifyItemsInBackground() started, if any, and
    /// waits for its threads, which look at their stop often.
    void stopBackgroundKinds() const;
    /// What typeOf() found when it last looked, provided that no record has
    /// come since; nothing before the first sort by the item.
    [[nodiscard]] std::optional<ColumnType> knownTypeOf(std::int32_t item) const;
    /// knownTypeOf()'s kind alone, which a wide grid asks of every column.
    [[nodiscard]] std::optional<ColumnKind> knownKindOf(std::int32_t item) const;
    /// What a sort by `column` in `order` needs, for another thread to run,
    /// which also reads the column's kind where the grid has not.
    [[nodiscard]] std::unique_ptr<PreparedSort> prepareSort(int column, Qt::SortOrder order) const;
    /// Keeps what `sort` read of its column's kind, where that is more than
    /// the grid has read, so that no value is looked at twice.
    void keepClassified(const PreparedSort& sort) const;
    /// Puts the rows `sort` ordered in place, as setSort() would have, and
    /// returns true; or returns false, changing nothing, when the rows have
    /// been rebuilt or sorted since it was prepared.
    bool applySort(PreparedSort& sort);
    /// The sort column, -1 for record order.
    [[nodiscard]] int sortColumn() const { return m_sortColumn; }
    [[nodiscard]] Qt::SortOrder sortOrder() const { return m_sortOrder; }

    [[nodiscard]] const AppearanceSettings& appearance() const { return m_appearance; }
    void setAppearance(const AppearanceSettings& settings);
    [[nodiscard]] const GridSettings& gridSettings() const { return m_gridSettings; }
    void setGridSettings(const GridSettings& settings);

    /// Whether loading has been declared finished; the view applies the
    /// settings from then on.
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    void finishLoading();

    void addListener(ReportModelListener* listener);
    void removeListener(ReportModelListener* listener);

private:
    // Item `i` of every record lives in m_items[i]: the start of its text in
    // one text column, by record. Items that are not strings live in
    // m_otherValues and have the start kNotText; a record without the item
    // has kNoItem, or lies beyond the end of the starts. Items are added in
    // order, so a record's item count is the number of columns that have
    // its item, and costs nothing to store. Marks are stored only where set.
    static constexpr TextStart kNotText = kNotTextStart;
    static constexpr TextStart kNoItem = kNoItemStart;
    struct ItemColumn {
        TextColumn texts;
        TextStarts starts; // by record
        // Whether a big block's texts go into room laid out for them as
        // Latin-1; no longer once many of a block's were not.
        bool placesLatin1 = true;
    };
    using ItemKey = quint64; // record << 32 | item

    ~ReportModel() override;

    [[nodiscard]] static ItemKey keyOf(std::size_t record, std::size_t item)
    {
        return quint64 { record } << 32 | item;
    }
    [[nodiscard]] TextStart startOf(std::size_t record, std::size_t item) const
    {
        return m_items[item].starts[record];
    }
    [[nodiscard]] bool matches(std::size_t record, const TextFilter& filter) const;
    [[nodiscard]] bool itemMatches(std::size_t record, std::size_t item, const TextFilter& filter) const;
    [[nodiscard]] automation::Variant otherValue(std::size_t record, std::size_t item) const;
    // Whether a sort's source copies the starts, for another thread, or reads them in place.
    enum class SortOn { AnyThread, ThisThread };
    [[nodiscard]] std::unique_ptr<PreparedSort> prepare(
        int column, Qt::SortOrder order, QList<std::int32_t> rows, SortOn thread) const;
    [[nodiscard]] SortSource sortSource(std::size_t item, SortOn thread) const;
    [[nodiscard]] ColumnClassifier& kindAt(std::size_t item) const;

    template <typename Event> void notify(Event event);
    [[noreturn]] void throwRecordLimit() const;
    static TextStart storeValue(TextColumn& texts, const automation::Variant& value);
    /// What addRecords() stores: `count` records of `width` items.
    struct BlockFields {
        std::size_t width;
        std::size_t count;
        QStringView text;
        const contract::FieldEnds& ends;
        std::span<const BlockValue> values;
    };
    /// Records `first` up to `end` of a block.
    struct Records {
        std::size_t first;
        std::size_t end;
    };
    void storeBlock(const BlockFields& block);
    void storePlaced(const BlockFields& block, std::size_t slices);
    /// Lays out each item's room for the block, or stores the item there and
    /// then where it no longer places Latin-1; the records start at `first`.
    [[nodiscard]] std::vector<Latin1Placement::Chunks> layOutRoom(
        const BlockFields& block, std::size_t first);
    /// Appends the item's texts that the room refused, the block's records starting at `first`.
    void appendRefused(const BlockFields& block, std::size_t item, std::size_t first,
        std::span<const std::vector<std::size_t>> refused);
    [[nodiscard]] static ItemTexts itemTexts(const BlockFields& block, std::size_t item);
    /// The item of each of `records` into `texts`, its start onto `starts`.
    static void storeItem(
        const BlockFields& block, std::size_t item, Records records, TextColumn& texts, TextStarts& starts);
    /// Tells the listeners that the rows have changed, and counts the change.
    void rowsChanged();
    struct Classification;
    // Stops a reading in the background before it is freed.
    struct ClassificationEnd {
        void operator()(Classification* plan) const;
    };
    using ClassificationPtr = std::unique_ptr<Classification, ClassificationEnd>;
    [[nodiscard]] ClassificationPtr planClassification() const;
    void classifyBlock(Classification& plan, std::size_t block) const;
    /// Reads part `part` of `plan` into `kind`: false where a value is not a
    /// string, or the plan was stopped.
    bool classifyPart(const Classification& plan, std::size_t part, ColumnClassifier& kind) const;
    void joinClassification(const Classification& plan) const;
    /// typeOf()'s look at records `first` up to `end` of `item` into `kind`,
    /// for any thread: false, having taken none, where one of them is not a string.
    bool classifyStrings(std::size_t item, std::size_t first, std::size_t end, ColumnClassifier& kind) const;
    void sortRows(QList<std::int32_t>& rows) const;

    std::vector<ColumnData> m_columns;
    std::vector<ItemColumn> m_items;
    std::vector<std::uint8_t> m_visible; // by record: 1 or 0
    QHash<ItemKey, automation::Variant> m_otherValues;
    QHash<ItemKey, std::int16_t> m_marks;
    QHash<ItemKey, std::int16_t> m_shownMarks; // m_marks as at the last rebuild, shared until marks change
    std::size_t m_reservedRecords = 0;
    std::size_t m_lastFilled = SIZE_MAX; // the record addItem() last added to, and its item count then
    std::size_t m_lastFilledCount = 0;
    std::size_t m_recordLimit = kMaxRecords;
    std::size_t m_storeThreads = 0; // 0 for defaultCollectorThreads()
    // Held for the grid's life, so that the rebuild's threads are kept between rebuilds.
    std::shared_ptr<CollectorPool> m_collectorPool = CollectorPool::shared();
    QList<std::int32_t> m_rows;
    QString m_filterText;
    AppearanceSettings m_appearance;
    GridSettings m_gridSettings;
    bool m_loaded = false;
    std::size_t m_hiddenRecords = 0;
    int m_sortColumn = -1;
    std::uint64_t m_rowsVersion = 0; // counts the changes of m_rows
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<ReportModelListener*> m_listeners;
    automation::RefPtr<automation::Dispatch> m_matchMarker;
    std::int32_t m_currentRecord = -1;
    mutable std::vector<ColumnClassifier> m_kinds; // by item index
    // Last, so that it stops before anything it reads goes.
    mutable ClassificationPtr m_backgroundKinds;
};

} // namespace report
