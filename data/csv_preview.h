#pragma once

// The first records of a file as a read with given options would give them,
// for a person choosing the options to see before the file opens.
//
//   const CsvPreview preview = previewCsvFile(u"kunden.csv"_s, options);
//   preview.captions;  // {"Name", "Stadt", "Menge"}
//   preview.problem;   // "line 7 has 5 fields, the header has 3", or empty

#include "data/read_options.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace data {

struct CsvPreview {
    QStringList captions;
    std::vector<QStringList> rows;
    /// The first problem the read found, with its line, without the file's name.
    QString problem;
};

/// How many records a preview shows, and how much of the file it reads at most.
inline constexpr qsizetype kPreviewRecords = 50;
inline constexpr qint64 kPreviewBytes = 1 << 20;

/// Reads the start of `path` with `options`: its first `records` records,
/// and the first problem within its first kPreviewBytes. Raises nothing.
[[nodiscard]] CsvPreview previewCsvFile(
    const QString& path, const ReadOptions& options, qsizetype records = kPreviewRecords);

} // namespace data
