#pragma once

// The honest peer of a split read: libcsv's bare parse of the same file, cut
// into the same segments and parsed on the same kept threads, its records
// counted. The first megabyte up to a line end is parsed on the caller's
// thread first, as the reader parses it alone to find the header.

#include <QString>

#include <cstdint>

namespace bench {

/// libcsv over `path` split as the reader splits it; false when libcsv
/// fails. `records` counts every record, the header's too.
bool parseSplitWithLibcsv(const QString& path, std::int64_t& records);

} // namespace bench
