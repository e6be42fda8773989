#include "report/background_sort.h"

namespace report {

BackgroundSort::BackgroundSort(automation::RefPtr<ReportModel> model, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
{
}

BackgroundSort::~BackgroundSort()
{
    if (!isRunning())
        return;
    m_stop = true;
    m_worker.join();
}

void BackgroundSort::start(int column, Qt::SortOrder order)
{
    m_cancelled = false;
    if (isRunning()) {
        m_stop = true;
        m_next = { column, order };
        return;
    }
    m_clock.start();
    launch(column, order);
}

void BackgroundSort::cancel()
{
    m_next.reset();
    if (!isRunning())
        return;
    m_stop = true;
    m_cancelled = true;
}

void BackgroundSort::launch(int column, Qt::SortOrder order)
{
    m_sort = m_model->prepareSort(column, order);
    m_stop = false;
    m_worker = std::thread([this, sort = m_sort.get(), hold = m_hold] {
        sort->run(&m_stop);
        if (hold)
            hold();
        // Posted events for an object gone are dropped, and this object
        // waits for the worker before it goes.
        QMetaObject::invokeMethod(this, &BackgroundSort::workerEnded, Qt::QueuedConnection);
    });
}

void BackgroundSort::workerEnded()
{
    m_worker.join();
    std::unique_ptr<PreparedSort> sort = std::move(m_sort);
    // What the worker read of the column's kind holds whatever becomes of its rows.
    m_model->keepClassified(*sort);
    if (m_next) {
        const auto [column, order] = *std::exchange(m_next, std::nullopt);
        launch(column, order);
        return;
    }
    if (m_cancelled || !sort->done) {
        emit cancelled();
        return;
    }
    // Rows rebuilt while it ran: sort them as they are now.
    if (!m_model->applySort(*sort)) {
        launch(sort->column, sort->order);
        return;
    }
    emit finished(sort->column, sort->order, double(m_clock.nsecsElapsed()) * 1e-9);
}

} // namespace report
