#include "form1/status_line.h"

#include "automation/late_bound.h"
#include "report/contract.h"

#include <QLocale>

#include <utility>

namespace form1 {

using automation::Dispatch;
using automation::RefPtr;
namespace contract = report::contract;

namespace {

const QString kSeparator = QStringLiteral(" · ");

std::int32_t countOf(Dispatch& collection, automation::DispId id)
{
    return automation::get(collection, id).toInt32();
}

QString recordCountText(std::int32_t shown, std::int32_t total)
{
    return QStringLiteral("%1 of %2 records shown").arg(formatCount(shown), formatCount(total));
}

} // namespace

const QString StatusLine::kOpenHint
    = QStringLiteral("Ctrl+O or a drop opens a CSV file; Ctrl+C copies the "
                     "selected rows, Ctrl+S saves the shown ones; F6 compares the methods");

QString formatCount(qint64 count)
{
    // The line is English, so are its numbers, whatever the machine's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

QString formatRecords(qint64 count)
{
    return formatCount(count) + (count == 1 ? QStringLiteral(" record") : QStringLiteral(" records"));
}

QString formatDuration(std::chrono::nanoseconds duration)
{
    const double ms = std::chrono::duration<double, std::milli>(duration).count();
    if (ms >= 1000.0)
        return QString::number(ms / 1000.0, 'f', 1) + QStringLiteral(" s");
    const int decimals = ms < 10.0 ? 2 : ms < 100.0 ? 1 : 0;
    return QString::number(ms, 'f', decimals) + QStringLiteral(" ms");
}

QString StatusLine::recordCountOf(Dispatch& grid)
{
    const RefPtr<Dispatch> records
        = automation::getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    const std::int32_t total = countOf(*records, contract::records::kCount);
    const RefPtr<Dispatch> rows = automation::getObject(grid, contract::grid::kRows, contract::kIidRows);
    return recordCountText(countOf(*rows, contract::rows::kCount), total);
}

QString StatusLine::after(const forms::EventReport& event, Dispatch& grid)
{
    switch (event.kind) {
    case forms::EventKind::Resize: break;
    case forms::EventKind::Load:
        m_notice.clear();
        m_tail = kOpenHint;
        break;
    default:
        if (!std::exchange(m_keepThroughKeyUp, false) || event.kind != forms::EventKind::KeyUp)
            m_notice.clear();
        m_tail = formatDuration(event.duration);
        break;
    }
    if (!m_notice.isEmpty())
        return m_notice;

    const RefPtr<Dispatch> records
        = automation::getObject(grid, contract::grid::kRecords, contract::kIidRecords);
    const std::int32_t total = countOf(*records, contract::records::kCount);
    const std::int32_t hidden = countOf(*records, contract::records::kHiddenCount);
    const RefPtr<Dispatch> rows = automation::getObject(grid, contract::grid::kRows, contract::kIidRows);
    const std::int32_t shown = countOf(*rows, contract::rows::kCount);
    const QString filterText = automation::get(grid, contract::grid::kFilterText).toString();

    m_recordCount = recordCountText(shown, total);
    QString line = m_recordCount;
    if (!filterText.isEmpty())
        line += kSeparator + QStringLiteral("Grid FilterText \"%1\"").arg(filterText);
    if (hidden > 0)
        line += kSeparator
            + QStringLiteral("%1 hidden by Custom Code, Reset shows them").arg(formatCount(hidden));
    if (!m_tail.isEmpty())
        line += kSeparator + m_tail;
    return line;
}

} // namespace form1
