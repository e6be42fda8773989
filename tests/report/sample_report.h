#pragma once

// The sample report the window loads, put into a grid through late-bound
// calls only, and readers that list what the grid holds the same way.

#include "automation/dispatch.h"
#include "tests/support/sample_records.h"

#include <QStringList>

namespace report::test {

using testsupport::kSampleNames;

/// Adds the three columns and six records, writes the settings, ends loading
/// (member 17) and rebuilds the rows, as the window does at start.
void loadSampleReport(automation::Dispatch& grid);

/// The captions of the grid's columns, in enumeration order.
QStringList columnCaptions(automation::Dispatch& grid);
/// Item 0 of each record, in enumeration order of Records.
QStringList recordNames(automation::Dispatch& grid);
/// Item 0 of each row's record, in enumeration order of Rows.
QStringList rowNames(automation::Dispatch& grid);

/// Record `index` (0-based) by enumerating Records; raises 9 when there is none.
automation::RefPtr<automation::Dispatch> recordAt(automation::Dispatch& grid, int index);

} // namespace report::test
