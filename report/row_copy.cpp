#include "report/row_copy.h"

#include "report/report_model.h"
#include "report/report_table_model.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QItemSelection>
#include <QMimeData>
#include <QProgressDialog>
#include <QStringEncoder>

#include <algorithm>

namespace report {
namespace {

bool needsQuotes(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
        [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u'"'; });
}

// At most three bytes for each UTF-16 unit, encoded in place.
void appendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + 3 * text.size());
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(end - out.constData());
}

void appendField(QByteArray& out, QStringView text)
{
    if (!needsQuotes(text)) {
        appendUtf8(out, text);
        return;
    }
    out += '"';
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype quote = text.indexOf(u'"', at);
        const qsizetype end = quote < 0 ? text.size() : quote + 1;
        appendUtf8(out, text.sliced(at, end - at));
        if (quote >= 0)
            out += '"';
        at = end;
    }
    out += '"';
}

template <typename TextOf> void appendUtf8Line(QByteArray& out, qsizetype columns, const TextOf& textOf)
{
    for (qsizetype i = 0; i < columns; ++i) {
        if (i > 0)
            out += '\t';
        appendField(out, textOf(i));
    }
    out += '\n';
}

} // namespace

std::vector<int> wholeRowsOf(const QItemSelection& selection, int columnCount)
{
    // Read from the ranges rather than row by row, so that Ctrl+A over a
    // million rows costs one pass.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selection) {
        if (range.left() > 0 || range.right() < columnCount - 1)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QByteArray tabSeparatedUtf8(
    const QStringList& captions, qsizetype rowCount, const CopiedText& textOf, const CopyGoesOn& goOn)
{
    QByteArray out;
    appendUtf8Line(out, captions.size(), [&](qsizetype column) { return captions[column]; });
    for (qsizetype row = 0; row < rowCount; ++row) {
        if (row % 256 == 0 && !goOn(row))
            return {};
        appendUtf8Line(out, captions.size(), [&](qsizetype column) { return textOf(row, column); });
    }
    // Growing as it went, the text may have up to as much room again spare.
    out.squeeze();
    return out;
}

CopiedRows copiedRowsOf(automation::RefPtr<const ReportModel> model, const ReportTableModel& table,
    const std::vector<int>& rows, const std::vector<int>& columns)
{
    CopiedRows copied { std::move(model), {}, {}, {} };
    copied.records.reserve(rows.size());
    for (const int row : rows)
        copied.records.push_back(table.recordAt(row));
    for (const int column : columns) {
        const ColumnData& data = copied.model->column(static_cast<std::size_t>(column));
        copied.items.push_back(data.itemIndex);
        copied.captions << data.caption;
    }
    return copied;
}

bool copyRows(const CopiedRows& copied, QWidget* window, std::chrono::milliseconds showProgressAfter)
{
    const auto count = static_cast<qsizetype>(copied.records.size());
    QProgressDialog progress(QObject::tr("Copying %L1 rows…").arg(count), QObject::tr("Cancel"), 0,
        static_cast<int>(count), window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(static_cast<int>(showProgressAfter.count()));
    progress.setAutoReset(false);
    // Esc rejects a dialog, which for a progress dialog only hides it.
    QObject::connect(&progress, &QDialog::rejected, &progress, &QProgressDialog::cancel);
    progress.setValue(0);
    QElapsedTimer clock;
    clock.start();
    int updates = 0;
    const auto goOn = [&](qsizetype done) {
        // The bar moves, and the window repaints and reads Esc, a few times a
        // frame. The first two steps always reach the dialog: one told to show
        // at once shows at the first and handles events from the second, so a
        // copy shorter than a frame still hears an Esc.
        if (updates < 2 || clock.elapsed() >= 15) {
            ++updates;
            progress.setValue(static_cast<int>(std::max<qsizetype>(done, 1)));
            clock.restart();
        }
        return !progress.wasCanceled();
    };
    const ReportModel& model = *copied.model;
    QByteArray text = tabSeparatedUtf8(
        copied.captions, count,
        [&](qsizetype row, qsizetype column) {
            return model.displayText(
                std::size_t(copied.records[std::size_t(row)]), copied.items[std::size_t(column)]);
        },
        goOn);
    if (progress.wasCanceled())
        return false;
    QGuiApplication::clipboard()->setMimeData(tabSeparatedMimeData(std::move(text)).release());
    return true;
}

std::unique_ptr<QMimeData> tabSeparatedMimeData(QByteArray utf8)
{
    auto data = std::make_unique<QMimeData>();
    // QMimeData reads "text/plain" as UTF-8; both formats share the bytes.
    data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
    data->setData(QStringLiteral("text/plain"), utf8);
    return data;
}

} // namespace report
