#pragma once

// What the grid's widget tells of the user's sorts and copies, written in the
// status line until the next event.
//
//   GridNotices notices(form, status);
//   notices.follow(gridWidget);   // and again for each new grid a load brings
//   // a header click: "Sorted by Amount (numbers), descending · 210 ms"
//   // Ctrl+C: "1,204 records copied"
//
// It hears of them through the Qt signals that report/contract.h names, found
// by signature, so a grid without them is simply not heard, and hearing
// makes no call through the grid.

#include "form1/status_line.h"
#include "forms/form.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace form1 {

class GridNotices : public QObject {
    Q_OBJECT

public:
    GridNotices(forms::Form& form, StatusLine& status, QObject* parent = nullptr);

    /// Listens to `grid` from now on, and no longer to the widget before.
    void follow(QWidget* grid);

    /// "Sorted by Amount (numbers), descending · 210 ms"; an empty caption is the file's order.
    [[nodiscard]] static QString sortedNotice(
        const QString& caption, const QString& kind, bool descending, double seconds);
    /// "1,204 records copied".
    [[nodiscard]] static QString copiedNotice(qlonglong records);

private slots:
    void sorted(const QString& caption, const QString& kind, bool descending, double seconds);
    void rowsCopied(qlonglong records);

private:
    void connectByName(const char* signal, const char* slot);
    void show(const QString& notice);

    forms::Form& m_form;
    StatusLine& m_status;
    QPointer<QWidget> m_followed;
};

} // namespace form1
