#pragma once

// Rows of the grid as tab-separated text, the form spreadsheets paste as rows
// and columns: a header line of captions, then one line per row.
//
//   QString text = tabSeparatedRows(model, {0, 4, 5}, {0, 1, 2});
//   // "Name\tAge\tBirth\nHollick, Brandt\t39\t18-10-1985\n..."
//
// A value holding a tab, a line break or a quote is put in quotes, with its
// quotes doubled, as spreadsheets read it.

#include <QString>
#include <QStringView>

#include <vector>

class QAbstractItemModel;
class QItemSelection;

namespace report {

/// The rows of `selection` whose every one of `columnCount` columns is
/// selected, top to bottom, each once.
[[nodiscard]] std::vector<int> wholeRowsOf(const QItemSelection& selection, int columnCount);

/// `text` as one field of tab-separated text.
[[nodiscard]] QString tabSeparatedField(const QString& text);

/// The captions of `columns`, then `rows` of `model`, each the whole text of
/// its `columns`, one line each, ending in a line break.
[[nodiscard]] QString tabSeparatedRows(
    const QAbstractItemModel& model, const std::vector<int>& rows, const std::vector<int>& columns);

} // namespace report
