#pragma once

// What the scale benchmarks share: generated records, a grid loaded with them
// through the contract exactly as LoadReport loads its sample, and the peers'
// own copies of the same strings.
//
//   const bench::ScaleData& data = bench::scaleData(100'000);
//   form1::Form1Probe::FilterReport(data.grid, 0, u"a"_s);
//   bench::rawCount(data.columns, 1, u"a");   // the raw limit on column 0

#include "automation/dispatch.h"
#include "data/sample_generator.h"
#include "report/report_model.h"

#include <QByteArray>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

/// One column as one contiguous UTF-16 copy with offsets: the layout the raw
/// limit scans.
struct RawColumn {
    std::vector<char16_t> text;
    std::vector<std::uint32_t> offsets; // record r is [offsets[r], offsets[r + 1])
};

struct ScaleData {
    std::vector<data::SampleRecord> records;
    automation::RefPtr<automation::Dispatch> grid;
    automation::RefPtr<report::ReportModel> model; // the grid's, for what the contract does not reach
    std::vector<RawColumn> columns; // name, age, birth
    std::vector<QByteArray> names; // Latin-1 and NUL-terminated, for fnmatch
    std::int64_t gridResidentBytes = -1; // what loading the grid added to the resident set
};

/// `count` records of the seeded generator, from its default seed.
[[nodiscard]] std::vector<data::SampleRecord> generateRecords(std::size_t count);

/// A new grid loaded with `records` by the calls LoadReport makes: columns
/// and records through fresh collection objects, the settings, Loaded, RebuildRows.
[[nodiscard]] automation::RefPtr<automation::Dispatch> loadGrid(
    const std::vector<data::SampleRecord>& records);

/// The data for `count` records, made on first use and kept. The grid shows
/// every record with no filter text when it is handed out. Ask for the
/// largest size first: its resident-set figure is then not flattered by
/// memory that smaller sizes freed.
[[nodiscard]] ScaleData& scaleData(std::size_t count);

/// Deep copies of the records' strings, a QString of its own in every cell:
/// the table a model that stores cells the obvious way holds.
[[nodiscard]] std::vector<std::array<QString, 3>> qstringTable(
    const std::vector<data::SampleRecord>& records);

/// Puts every record of `grid` back to Visible True and rebuilds its rows.
void showAll(automation::Dispatch& grid);

/// How many records contain `needle` (lower-case ASCII) in any of the first
/// `columnCount` columns, ignoring ASCII case: a tight folding loop over the
/// contiguous copies, the fastest way to apply the rule.
[[nodiscard]] std::int64_t rawCount(
    const std::vector<RawColumn>& columns, std::size_t columnCount, QStringView needle);

/// The grid's Rows.Count, read through the contract.
[[nodiscard]] std::int64_t rowCount(automation::Dispatch& grid);

/// Resident bytes of this process, from /proc/self/statm.
[[nodiscard]] std::int64_t residentBytes();

} // namespace bench
