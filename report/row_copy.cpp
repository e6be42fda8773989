#include "report/row_copy.h"

#include <QAbstractItemModel>
#include <QItemSelection>

#include <algorithm>

namespace report {
namespace {

template <typename TextOf>
void appendLine(QString& out, const std::vector<int>& columns, const TextOf& textOf)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += u'\t';
        out += tabSeparatedField(textOf(columns[i]));
    }
    out += u'\n';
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

QString tabSeparatedField(const QString& text)
{
    const bool quoted = std::any_of(text.begin(), text.end(),
        [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u'"'; });
    if (!quoted)
        return text;
    QString field = text;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

QString tabSeparatedRows(
    const QAbstractItemModel& model, const std::vector<int>& rows, const std::vector<int>& columns)
{
    QString out;
    appendLine(out, columns,
        [&](int column) { return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); });
    for (const int row : rows)
        appendLine(out, columns, [&](int column) { return model.index(row, column).data().toString(); });
    return out;
}

} // namespace report
