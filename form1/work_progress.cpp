#include "form1/work_progress.h"

#include <QProgressDialog>

#include <algorithm>
#include <climits>

namespace form1 {
namespace {

// How often the bar moves, and the window gets to repaint and read Esc.
constexpr qint64 kUpdateEveryMs = 15;

} // namespace

WorkProgress::WorkProgress(
    QWidget* window, const QString& label, qint64 total, std::chrono::milliseconds showAfter)
    : m_dialog(std::make_unique<QProgressDialog>(label, QObject::tr("Cancel"), 0, INT_MAX, window))
    , m_total(std::max<qint64>(total, 1))
{
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(static_cast<int>(showAfter.count()));
    // Esc rejects a dialog, which for a progress dialog only hides it.
    QObject::connect(m_dialog.get(), &QDialog::rejected, m_dialog.get(), &QProgressDialog::cancel);
    m_dialog->setValue(0);
    m_clock.start();
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::update(qint64 done)
{
    const qint64 now = m_clock.elapsed();
    if (m_updatedAt >= 0 && now - m_updatedAt < kUpdateEveryMs)
        return !m_cancelled;
    m_updatedAt = now;
    // The dialog shows itself once the work has run long enough, and from
    // then on lets the event loop turn at each new value.
    const double fraction = double(std::min(done, m_total)) / double(m_total);
    m_dialog->setValue(std::max(1, static_cast<int>(fraction * (INT_MAX - 1))));
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

} // namespace form1
