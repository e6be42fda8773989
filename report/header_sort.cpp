#include "report/header_sort.h"

#include "report/background_sort.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QLabel>
#include <QShortcut>
#include <QTimer>

namespace report {

HeaderSort::HeaderSort(QAbstractScrollArea& view, automation::RefPtr<ReportModel> model)
    : QObject(&view)
    , m_view(view)
    , m_model(std::move(model))
    , m_background(new BackgroundSort(m_model, this))
    , m_note(new QLabel(view.viewport()))
    , m_noteTimer(new QTimer(this))
    , m_stop(new QShortcut(QKeySequence(Qt::Key_Escape), &view))
{
    m_note->setObjectName(QLatin1String(kNoteName));
    m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_note->setAutoFillBackground(true);
    m_note->setBackgroundRole(QPalette::ToolTipBase);
    m_note->setForegroundRole(QPalette::ToolTipText);
    m_note->setMargin(6);
    m_note->hide();
    m_noteTimer->setSingleShot(true);
    m_noteTimer->setInterval(kNoteAfter);
    // Esc stops the sort wherever the focus is in the window, but only while one runs.
    m_stop->setContext(Qt::WindowShortcut);
    m_stop->setEnabled(false);
    connect(m_noteTimer, &QTimer::timeout, this, &HeaderSort::showNote);
    connect(m_stop, &QShortcut::activated, this, &HeaderSort::stop);
    connect(m_background, &BackgroundSort::finished, this, &HeaderSort::finished);
    connect(m_background, &BackgroundSort::cancelled, this, [this] {
        endWork();
        emit stopped();
    });
}

bool HeaderSort::isRunning() const
{
    return m_background->isRunning();
}

void HeaderSort::setWorkerHold(std::function<void()> hold)
{
    m_background->setWorkerHold(std::move(hold));
}

void HeaderSort::stop()
{
    m_background->cancel();
}

void HeaderSort::request(int column, Qt::SortOrder order)
{
    m_requested = column;
    if (!isRunning() && m_model->rows().size() < m_backgroundFrom) {
        QElapsedTimer clock;
        clock.start();
        m_model->setSort(column, order);
        finished(column, order, double(clock.nsecsElapsed()) * 1e-9);
        return;
    }
    m_background->start(column, order);
    m_stop->setEnabled(true);
    if (!m_note->isVisible())
        m_noteTimer->start();
    m_view.viewport()->setCursor(Qt::BusyCursor);
}

void HeaderSort::finished(int column, Qt::SortOrder order, double seconds)
{
    endWork();
    if (column < 0) {
        emit sorted({}, {}, false, seconds);
        return;
    }
    const ColumnData& sortedBy = m_model->column(static_cast<std::size_t>(column));
    emit sorted(sortedBy.caption, kindName(m_model->kindOf(sortedBy.itemIndex)), order == Qt::DescendingOrder,
        seconds);
}

void HeaderSort::showNote()
{
    const QString what = m_requested < 0
        ? tr("Putting the rows back in the file's order…")
        : tr("Sorting by %1…").arg(m_model->column(static_cast<std::size_t>(m_requested)).caption);
    m_note->setText(what + tr(" · Esc stops"));
    m_note->adjustSize();
    m_note->move((m_view.viewport()->width() - m_note->width()) / 2, m_note->margin());
    m_note->show();
}

void HeaderSort::endWork()
{
    m_noteTimer->stop();
    m_note->hide();
    m_stop->setEnabled(false);
    m_view.viewport()->unsetCursor();
}

} // namespace report
