#pragma once

// Rows of the grid as tab-separated text, the form spreadsheets paste as rows
// and columns: a header line of captions, then one line per row.
//
//   copyRows(copiedRowsOf(model, table, {0, 4, 5}, {0, 1, 2}), view.window(), 300ms);
//   // the clipboard: "Name\tAge\tBirth\nHollick, Brandt\t39\t18-10-1985\n..."
//
// A value holding a tab, a line break or a quote is put in quotes, with its
// quotes doubled, as spreadsheets read it. Many rows are gathered as UTF-8,
// which for most text is half the size of UTF-16, and the clipboard keeps
// those bytes as they are:
//
//   QByteArray text = tabSeparatedUtf8(captions, rows.size(), textOf, goOn);
//   clipboard->setMimeData(tabSeparatedMimeData(std::move(text)).release());

#include "automation/ref_ptr.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QItemSelection;
class QMimeData;
class QWidget;

namespace report {

class ReportModel;
class ReportTableModel;

/// The rows of `selection` whose every one of `columnCount` columns is
/// selected, top to bottom, each once.
[[nodiscard]] std::vector<int> wholeRowsOf(const QItemSelection& selection, int columnCount);

/// The text of column `column` (0 to captions' count) of the `row`th row copied.
using CopiedText = std::function<QString(qsizetype row, qsizetype column)>;
/// Asked every few hundred rows with how many are done; false stops the copy.
using CopyGoesOn = std::function<bool(qsizetype done)>;

/// A line of `captions`, then `rowCount` lines of `textOf`, as UTF-8
/// tab-separated text with nothing spare beyond its end; empty when `goOn`
/// stopped it.
[[nodiscard]] QByteArray tabSeparatedUtf8(
    const QStringList& captions, qsizetype rowCount, const CopiedText& textOf, const CopyGoesOn& goOn);

/// What Ctrl+C copies, taken from the view when the key is pressed: the
/// records of the rows, top to bottom, and the grid items of the columns,
/// left to right, under their captions. It holds the grid's model, so that
/// the copy may go on after a load has replaced the view it came from.
struct CopiedRows {
    automation::RefPtr<const ReportModel> model;
    std::vector<std::int32_t> records;
    std::vector<std::int64_t> items;
    QStringList captions;
};

/// The rows `rows` of `table` in grid columns `columns` of `model`.
[[nodiscard]] CopiedRows copiedRowsOf(automation::RefPtr<const ReportModel> model,
    const ReportTableModel& table, const std::vector<int>& rows, const std::vector<int>& columns);

/// Puts `copied` on the clipboard. A copy that runs longer than
/// `showProgressAfter` shows its progress, window-modal over `window`, a
/// top-level window; Esc or Cancel there stops it and leaves the clipboard
/// as it was. While the progress shows, the event loop turns. Returns
/// whether the rows went on the clipboard.
bool copyRows(const CopiedRows& copied, QWidget* window, std::chrono::milliseconds showProgressAfter);

/// Clipboard data holding `utf8` as plain text, without a copy of it.
[[nodiscard]] std::unique_ptr<QMimeData> tabSeparatedMimeData(QByteArray utf8);

} // namespace report
