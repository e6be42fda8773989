#include "form1/grid_notices.h"

#include "forms/status_strip.h"
#include "report/contract.h"

#include <QMetaMethod>
#include <QWidget>

#include <chrono>

namespace form1 {

GridNotices::GridNotices(forms::Form& form, StatusLine& status, QObject* parent)
    : QObject(parent)
    , m_form(form)
    , m_status(status)
{
}

void GridNotices::follow(QWidget* grid)
{
    if (grid == m_followed)
        return;
    if (m_followed)
        m_followed->disconnect(this);
    m_followed = grid;
    if (!grid)
        return;
    connectByName(report::contract::notices::kSorted, "sorted(QString,QString,bool,double)");
    connectByName(report::contract::notices::kRowsCopied, "rowsCopied(qlonglong)");
}

void GridNotices::connectByName(const char* signal, const char* slot)
{
    const QMetaObject& grid = *m_followed->metaObject();
    const int signalIndex = grid.indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    if (signalIndex < 0)
        return;
    const int slotIndex = metaObject()->indexOfSlot(slot);
    Q_ASSERT_X(slotIndex >= 0, "GridNotices::connectByName", "no such slot");
    connect(m_followed, grid.method(signalIndex), this, metaObject()->method(slotIndex));
}

QString GridNotices::sortedNotice(
    const QString& caption, const QString& kind, bool descending, double seconds)
{
    const QString took = formatDuration(std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
    if (caption.isEmpty())
        return QStringLiteral("Back in the file's order · %1").arg(took);
    return QStringLiteral("Sorted by %1 (%2), %3 · %4")
        .arg(caption, kind, descending ? QStringLiteral("descending") : QStringLiteral("ascending"), took);
}

QString GridNotices::copiedNotice(qlonglong records)
{
    return QStringLiteral("%1 copied").arg(formatRecords(records));
}

void GridNotices::sorted(const QString& caption, const QString& kind, bool descending, double seconds)
{
    show(sortedNotice(caption, kind, descending, seconds));
}

void GridNotices::rowsCopied(qlonglong records)
{
    show(copiedNotice(records));
}

void GridNotices::show(const QString& notice)
{
    m_status.setNotice(notice);
    m_form.statusStrip().setStatus(notice);
}

} // namespace form1
