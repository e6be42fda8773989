#pragma once

// The raw limit of the contains-filter: contiguous columns, in the grid's own
// Latin-1 or UTF-16 form, scanned with vector compares, ASCII case folded as it goes.
//
//   bench::RawColumn column;
//   for (const QString& text : texts) column.append(text);
//   column.finish();
//   QList<std::int32_t> rows = bench::rawRows({ &column, 1 }, u"an", 1);   // on one thread
//
// No grid, no handles, no variants: what is left is reading the text once.
// The vectors are SSE2 (always there on x86-64) or AVX2 where the CPU has it,
// chosen once at run time. Written apart from the grid's own scan, so that a
// fault or a slowdown there cannot carry over into its peer.

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>
#include <vector>

namespace bench {

/// One column as the grid keeps its text: the Latin-1 texts as one
/// contiguous copy a byte a unit with offsets, and the few others apart in
/// UTF-16; each padded after its last text so that a vector load may run
/// past any text.
struct RawColumn {
    std::vector<char> bytes;
    std::vector<std::uint32_t> offsets; // record r is [offsets[r], offsets[r + 1]), empty when not Latin-1
    std::vector<std::uint32_t> wideRecords; // the records that are not, in order
    std::vector<char16_t> wideText;
    std::vector<std::uint32_t> wideOffsets; // by wide record, as offsets
    std::size_t units = 0; // UTF-16 units of all texts

    /// Appends one record's text; finish() once after the last.
    void append(QStringView value);
    void finish();
    [[nodiscard]] std::size_t records() const { return offsets.empty() ? 0 : offsets.size() - 1; }
};

/// The records in which any of `columns` contains `needle` (lower-case
/// ASCII), ASCII case folded, in record order, on `threads` threads with the
/// records split as the grid's collector splits them.
[[nodiscard]] QList<std::int32_t> rawRows(
    std::span<const RawColumn> columns, QStringView needle, unsigned threads);

/// Which vectors rawRows uses here: "AVX2" or "SSE2".
[[nodiscard]] const char* rawScanVectors();

} // namespace bench
