#pragma once

// A header sort of many rows, ordered off the GUI thread.
//
//   BackgroundSort sort(model);
//   connect(&sort, &BackgroundSort::finished, ...);   // the rows are in their new order
//   sort.start(2, Qt::DescendingOrder);                // returns at once
//   sort.cancel();                                     // Esc: the rows stay as they are
//
// The GUI thread takes what the sort needs (ReportModel::prepareSort), one
// worker thread orders it, touching nothing counted, and the GUI thread puts
// the result in place (ReportModel::applySort). Rows rebuilt meanwhile make
// it sort again, from the rows as they are then. A start() while a sort runs
// stops that one and runs after it: the last one asked for wins, and sorts
// never queue up. Destroying it stops the worker and waits for it, which
// lasts until the sort next looks at its stop flag, a few thousand steps.

#include "automation/ref_ptr.h"
#include "report/prepared_sort.h"
#include "report/report_model.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace report {

class BackgroundSort final : public QObject {
    Q_OBJECT

public:
    explicit BackgroundSort(automation::RefPtr<ReportModel> model, QObject* parent = nullptr);
    ~BackgroundSort() override;

    /// Sorts by `column` (-1: record order) in `order`, after the sort
    /// running now, which it stops.
    void start(int column, Qt::SortOrder order);
    /// Stops the sort running and drops any asked for after it.
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_worker.joinable(); }
    /// Tests only: each worker started after this calls `hold` once its sort
    /// has run and before it hands the rows back, so a test can act while
    /// the sort is still running. `hold` runs on the worker.
    void setWorkerHold(std::function<void()> hold) { m_hold = std::move(hold); }

signals:
    /// The rows are in the order asked for last; the sort took `seconds`.
    void finished(int column, Qt::SortOrder order, double seconds);
    /// cancel() has stopped the sort; the rows are as they were.
    void cancelled();

private:
    void launch(int column, Qt::SortOrder order);
    void workerEnded();

    automation::RefPtr<ReportModel> m_model;
    std::unique_ptr<PreparedSort> m_sort; // the worker's alone while it runs
    SortStop m_stop = false;
    std::thread m_worker;
    std::optional<std::pair<int, Qt::SortOrder>> m_next;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    std::function<void()> m_hold;
};

} // namespace report
