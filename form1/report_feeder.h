#pragma once

// Fills a grid with rows from outside through its contract, the way
// LoadReport fills it with the sample: a column per caption, then a record
// per row with its fields added by name, then the sample's settings.
//
//   ReportFeeder feeder(grid);
//   feeder.addColumns({u"Name"_s, u"Age"_s});
//   feeder.addRows(block);        // as many blocks as there are
//   feeder.finish();              // settings, member 17, RebuildRows
//
//   // or all at once, on the calling thread, for tests and benchmarks:
//   feedAll(grid, [&](data::RowSink& sink) { data::generateSampleRows(100'000, sink); });

#include "automation/dispatch.h"
#include "automation/shared_text.h"
#include "data/row_block.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

namespace form1 {

/// The most records a grid holds: its counts and row indices are 32-bit integers.
inline constexpr qint64 kMaxRecords = std::numeric_limits<std::int32_t>::max();

class ReportFeeder {
public:
    /// Feeds `grid`, which should be new and empty; holds a reference to it
    /// and to its Records collection. More than `recordLimit` records raise
    /// std::length_error before any of the block that passes it is added.
    explicit ReportFeeder(automation::RefPtr<automation::Dispatch> grid, qint64 recordLimit = kMaxRecords);

    /// Columns.Add for each caption in order: item index, caption, a width
    /// from the caption and the first records (column_widths.h), True. The
    /// columns are added with the first rows, or at finish() if none come.
    void addColumns(const QStringList& captions);
    /// The progress the reader's last block will reach (data::RowSink::header()),
    /// from which the first block tells how many records to make room for.
    void expectProgress(qint64 total) { m_progressTotal = total; }
    /// The rows as records: all in one call where the grid's Records takes
    /// blocks (contract::kIidRecordBlocks); else Records.Add for each row,
    /// then AddItem by name with each field, a string. The name is looked up
    /// once, on the first record: every record is a Record, whose members
    /// have the same ids.
    void addRows(const data::RowBlock& block);
    /// The columns not added yet, the sample report's settings, member 17 and RebuildRows.
    void finish();

    [[nodiscard]] bool hasColumns() const { return m_hasColumns; }
    [[nodiscard]] qint64 recordsAdded() const { return m_records; }

private:
    /// `field` as a string argument, in a block that lives on between fields.
    automation::Variant argument(QStringView field);
    void addPendingColumns(const data::RowBlock* first);
    void addBlock(const data::RowBlock& block);
    /// Asks the grid for room for the records the first block says will come.
    void reserveFor(const data::RowBlock& first);
    /// A long field's text as a string over its own memory, Latin-1 or UTF-16.
    static automation::Variant longValue(const data::LongField& field);

    automation::RefPtr<automation::Dispatch> m_grid;
    automation::RefPtr<automation::Dispatch> m_recordsObject;
    automation::RefPtr<automation::Dispatch> m_recordBlocks; // null where Records takes no blocks
    qint64 m_recordLimit;
    QStringList m_captions; // waiting for the first rows
    bool m_hasColumns = false;
    qint64 m_records = 0;
    qint64 m_progressTotal = 0;
    std::optional<automation::DispId> m_addItem; // looked up on the first record
    automation::RefPtr<automation::TextBlock> m_fieldText;
};

/// About how many records a read will give whose first block is `first` and
/// whose progress ends at `total`, at most kMaxRecords; 0 when unknown.
[[nodiscard]] qint64 expectedRecords(const data::RowBlock& first, qint64 total);

/// Feeds everything `read` reads into `grid` on this thread and finishes it;
/// returns the number of records added. Raises what the reader or the grid raises.
qint64 feedAll(const automation::RefPtr<automation::Dispatch>& grid,
    const std::function<void(data::RowSink& sink)>& read);

} // namespace form1
