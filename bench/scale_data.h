#pragma once

// What the scale benchmarks share: generated records, a grid loaded with them
// through the contract exactly as LoadReport loads its sample, and the peers'
// own copies of the same strings.
//
//   bench::ScaleDataSet sets;
//   bench::ScaleData& data = sets.at(100'000);          // the sample's shape
//   form1::Form1Probe::FilterReport(data.grid, 0, u"a"_s);
//   bench::rawRows(data.columns, u"a", 1);              // the raw limit, all columns

#include "automation/dispatch.h"
#include "bench/raw_scan.h"
#include "data/sample_generator.h"
#include "report/report_model.h"

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace bench {

/// The sample's three short columns, or eight long ones of real files.
enum class Shape { Sample, Wide };

struct ScaleData {
    std::vector<data::SampleRecord> records; // the sample shape only; the peers that need QStrings use them
    automation::RefPtr<automation::Dispatch> grid;
    automation::RefPtr<report::ReportModel> model; // the grid's, for what the contract does not reach
    std::vector<RawColumn> columns; // every column, contiguous
    std::vector<QByteArray> names; // the sample's names in Latin-1, NUL-terminated, for fnmatch
    std::int64_t gridResidentBytes = -1; // what loading the grid added to the resident set
};

/// The data of each size and shape, made on first use and kept. A grid is
/// handed out showing every record with no filter text. Ask for the largest
/// size first: its resident-set figure is then not flattered by memory that
/// smaller sizes freed.
class ScaleDataSet {
public:
    [[nodiscard]] ScaleData& at(std::size_t count, Shape shape = Shape::Sample);

private:
    std::map<std::pair<Shape, std::size_t>, std::unique_ptr<ScaleData>> m_made;
};

/// `count` records of the seeded generator, from its default seed.
[[nodiscard]] std::vector<data::SampleRecord> generateRecords(std::size_t count);

/// The text of column `column` of record `record`.
using RecordText = std::function<const QString&(std::size_t record, std::size_t column)>;

/// A new grid loaded by the calls LoadReport makes: columns and records
/// through fresh collection objects, then the window's own sample settings,
/// Loaded and RebuildRows.
[[nodiscard]] automation::RefPtr<automation::Dispatch> loadGrid(
    const QStringList& captions, std::size_t records, const RecordText& text);
[[nodiscard]] automation::RefPtr<automation::Dispatch> loadGrid(
    const std::vector<data::SampleRecord>& records);

/// Deep copies of the records' strings, a QString of its own in every cell:
/// the table a model that stores cells the obvious way holds.
[[nodiscard]] std::vector<std::array<QString, 3>> qstringTable(
    const std::vector<data::SampleRecord>& records);

/// Puts every record of `grid` back to Visible True and rebuilds its rows.
void showAll(automation::Dispatch& grid);

/// The grid's Rows.Count, read through the contract.
[[nodiscard]] std::int64_t rowCount(automation::Dispatch& grid);

/// Resident bytes of this process, from /proc/self/statm.
[[nodiscard]] std::int64_t residentBytes();
/// The most this process has held resident so far (VmHWM), in bytes.
[[nodiscard]] std::int64_t peakResidentBytes();
/// Starts peakResidentBytes() again from what is resident now; false where
/// the system does not let it.
[[nodiscard]] bool resetPeakResidentBytes();

} // namespace bench
