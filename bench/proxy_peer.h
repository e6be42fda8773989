#pragma once

// The peer every grid user knows: QSortFilterProxyModel over a
// QAbstractTableModel of QStrings, filtering column 0 with a
// case-insensitive regular expression.
//
//   bench::ProxyRun cold = bench::proxyColdPass(records, u"a"_s);
//   bench::ProxyRun warm = bench::proxyWarmNarrowing(records, u"a"_s, u"an"_s, 2.0);
//   if (warm.cutOff) ...   // did not finish within 2 s: no time to report

#include "data/sample_generator.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace bench {

struct ProxyRun {
    double nanoseconds = -1; // negative when the run failed or was cut off
    QList<std::int32_t> rows; // the source rows the proxy shows, in its order
    bool cutOff = false; // stopped at the time bound
};

/// A fresh proxy over `records` set to `pattern`, until its row count is known.
[[nodiscard]] ProxyRun proxyColdPass(const std::vector<data::SampleRecord>& records, const QString& pattern);

/// A proxy already filtered by `first` narrowed to `second`: the time of the
/// second filter only. Runs in a child process so that it can be stopped at
/// `boundSeconds`.
[[nodiscard]] ProxyRun proxyWarmNarrowing(const std::vector<data::SampleRecord>& records,
    const QString& first, const QString& second, double boundSeconds);

} // namespace bench
