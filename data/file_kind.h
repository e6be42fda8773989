#pragma once

// Files that are not text tables, told by their first bytes: a workbook, a
// zip archive, a PDF or a JSON document. No read option opens one, so the
// reader refuses it at once and says what it is and what to do instead.
//
//   if (const auto reason = notATable(start)) // "it is an Excel workbook, not a text table; …"
//       throw ReadError(cannotOpen(name, *reason));

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace data {

/// Why a file starting with `start` is not a text table, worded to follow
/// "Cannot open data.xlsx: "; nothing for a file that may be one.
[[nodiscard]] std::optional<QString> notATable(QByteArrayView start);

} // namespace data
