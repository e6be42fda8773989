#pragma once

// What a click on a column's header sets off: a sort of the rows, on the
// GUI thread where they are few, on a worker (background_sort.h) where they
// are many, so that the window repaints meanwhile. A sort that has run
// 0.3 s shows a note over the rows ("Sorting by Name… · Esc stops"), and
// Esc, anywhere in the window, stops it and keeps the order shown.
//
//   auto* sort = new HeaderSort(view, model);       // owned by the view
//   connect(sort, &HeaderSort::sorted, ...);        // the rows are in order
//   connect(sort, &HeaderSort::stopped, ...);       // Esc: show the order the rows still have
//   sort->request(column, order);

#include "automation/ref_ptr.h"
#include "report/report_model.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QAbstractScrollArea;
class QLabel;
class QShortcut;
class QTimer;

namespace report {

class BackgroundSort;

class HeaderSort final : public QObject {
    Q_OBJECT

public:
    /// A sort of `model`'s rows for `view`, whose child it becomes.
    HeaderSort(QAbstractScrollArea& view, automation::RefPtr<ReportModel> model);

    /// Sorts by `column` (-1: record order) in `order`; a sort still running
    /// gives way to it.
    void request(int column, Qt::SortOrder order);
    /// Rows from which a sort runs on the worker; tests make it 0.
    void setBackgroundFrom(qsizetype rows) { m_backgroundFrom = rows; }
    /// Tests only: BackgroundSort::setWorkerHold for the sorts to come.
    void setWorkerHold(std::function<void()> hold);
    [[nodiscard]] bool isRunning() const;
    /// What Esc does: stops the sort running, keeping the order shown.
    void stop();

    static constexpr std::chrono::milliseconds kNoteAfter { 300 };
    static constexpr qsizetype kBackgroundFrom = 1'000'001;
    /// The note's object name, by which tests find it.
    static constexpr const char* kNoteName = "sortNote";

signals:
    /// The rows are sorted by `caption`'s column, whose kind is `kind`, both
    /// empty for record order.
    void sorted(const QString& caption, const QString& kind, bool descending, double seconds);
    /// Esc stopped the sort; the rows are as they were.
    void stopped();

private:
    void finished(int column, Qt::SortOrder order, double seconds);
    void showNote();
    void endWork();

    QAbstractScrollArea& m_view;
    automation::RefPtr<ReportModel> m_model;
    BackgroundSort* m_background;
    QLabel* m_note;
    QTimer* m_noteTimer;
    QShortcut* m_stop;
    qsizetype m_backgroundFrom = kBackgroundFrom;
    int m_requested = -1;
};

} // namespace report
