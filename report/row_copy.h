#pragma once

// Rows of the grid as tab-separated text, the form spreadsheets paste as rows
// and columns: a header line of captions, then one line per row.
//
//   copyRows({ model, recordOfRow, {0, 4, 5}, {0, 1, 2}, captions }, view, 300ms);
//   // the clipboard: "Name\tAge\tBirth\nHollick, Brandt\t39\t18-10-1985\n..."
//
// A value holding a tab, a line break or a quote is put in quotes, with its
// quotes doubled, as spreadsheets read it. Many rows are gathered as UTF-8,
// which for most text is half the size of UTF-16, and the clipboard keeps
// those bytes as they are:
//
//   QByteArray text = tabSeparatedUtf8(captions, rows.size(), textOf, goOn);
//   clipboard->setMimeData(tabSeparatedMimeData(std::move(text)).release());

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

/// What Ctrl+C copies: `rows` of the view, whose records `records` gives,
/// each the whole text of grid columns `columns` under their `captions`.
struct CopiedRows {
    const ReportModel& model;
    std::function<std::int32_t(int row)> records;
    const std::vector<int>& rows;
    const std::vector<int>& columns;
    QStringList captions;
};

/// Puts `copied` on the clipboard. A copy that runs longer than
/// `showProgressAfter` shows its progress, window-modal over `parent`; Esc
/// or Cancel there stops it and leaves the clipboard as it was. Returns
/// whether the rows went on the clipboard.
bool copyRows(const CopiedRows& copied, QWidget* parent, std::chrono::milliseconds showProgressAfter);

/// Clipboard data holding `utf8` as plain text, without a copy of it.
[[nodiscard]] std::unique_ptr<QMimeData> tabSeparatedMimeData(QByteArray utf8);

} // namespace report
