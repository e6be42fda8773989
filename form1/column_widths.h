#pragma once

// The widths a loaded file's columns start at, for Columns.Add: from each
// caption and the column's first records, in the grid's units, where the
// sample's columns are 250 each.
//
//   columnWidths({u"Name"_s, u"Id"_s}, &firstBlock);   // {750, 250}, say
//
// A column of up to six characters gets 250, as the sample's do; a wider
// one gets more in proportion (250 for each eight, two of them for room),
// up to five times that, so that one long value does not take the whole
// view. Only the first line of a value counts.

#include "data/row_block.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace form1 {

/// The sample's width for every column, and the least a loaded one gets.
inline constexpr std::int32_t kColumnWidth = 250;

/// One width per caption, from the captions and the first rows of `first`
/// (none when it is null).
[[nodiscard]] std::vector<std::int32_t> columnWidths(
    const QStringList& captions, const data::RowBlock* first);

} // namespace form1
