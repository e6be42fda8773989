#pragma once

// One column's values as Custom Code reads them, upper-cased, copied out of
// the grid once per load and column, in slices between key releases, so
// that its pattern can run over them on other threads as plain text.
//
//   ColumnReader reader(grid, 0);
//   while (!reader.readSlice(20000)) { /* let the event loop run */ }
//   std::shared_ptr<const ColumnSnapshot> column = reader.take();

#include "automation/dispatch.h"
#include "automation/enumerator.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace form1 {

struct ColumnSnapshot {
    std::int16_t column = 0;
    // True when the grid has no such column: FilterReport then leaves every record.
    bool outOfRange = false;
    QString upper; // every record's upper-cased value, one after another
    std::vector<qsizetype> ends; // by record: where its value ends in `upper`
    std::vector<std::uint8_t> kept; // by record: 1 where the value is null, which Like leaves alone

    [[nodiscard]] std::size_t size() const { return ends.size(); }
    [[nodiscard]] QStringView valueOf(std::size_t record) const
    {
        const qsizetype begin = record == 0 ? 0 : ends[record - 1];
        return QStringView(upper).sliced(begin, ends[record] - begin);
    }
};

class ColumnReader {
public:
    /// Starts reading item `column` of every record of `grid`.
    ColumnReader(automation::Dispatch& grid, std::int16_t column);

    /// Reads up to `records` more records; true once all have been read.
    bool readSlice(std::size_t records);
    /// The records read so far, of how many.
    [[nodiscard]] std::size_t readCount() const { return m_snapshot->size(); }
    [[nodiscard]] std::size_t total() const { return m_total; }
    [[nodiscard]] std::int16_t column() const { return m_snapshot->column; }
    /// The finished snapshot; the reader is spent.
    [[nodiscard]] std::shared_ptr<const ColumnSnapshot> take() { return std::move(m_snapshot); }

private:
    void readRecord(const automation::Variant& element);

    std::shared_ptr<ColumnSnapshot> m_snapshot = std::make_shared<ColumnSnapshot>();
    automation::RefPtr<automation::Enumerator> m_records;
    std::size_t m_total = 0;
};

} // namespace form1
