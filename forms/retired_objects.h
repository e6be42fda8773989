#pragma once

// Object controls that a new object has replaced, kept until they can go
// without harm: after the new widget's first paint, so that freeing the old
// one (a grid of millions of records, say) does not hold back the new one's
// first frame; and never while a handler runs or a modal dialog turns the
// event loop, so that code on the stack below still finds the widget it was
// called on.
//
//   retired.retire(oldWidget, std::move(oldObject), newWidget);
//   // ... the new widget paints, the event loop turns: both old ones are gone

#include "automation/dispatch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace forms {

class RetiredObjects final : public QObject {
public:
    /// Whether releasing now could pull a widget from under running code.
    using Busy = std::function<bool()>;

    explicit RetiredObjects(Busy busy);
    ~RetiredObjects() override;
    RetiredObjects(const RetiredObjects&) = delete;
    RetiredObjects& operator=(const RetiredObjects&) = delete;

    /// Hides `widget` and keeps it and `object` until `successor` has
    /// painted, or no longer when it cannot paint because it is not shown,
    /// and then until the event loop turns while nothing is busy. The widget
    /// stays its parent's: deleted here early, or with its parent if that
    /// goes first. It goes before its object, which it may use until it is
    /// destroyed.
    void retire(QWidget* widget, automation::RefPtr<automation::Dispatch> object, QWidget* successor);

    /// Whether anything waits to be released.
    [[nodiscard]] bool isEmpty() const { return m_retired.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Retired {
        QPointer<QWidget> widget;
        automation::RefPtr<automation::Dispatch> object;
    };

    void releaseWhenIdle();
    void releaseAll();

    Busy m_busy;
    std::vector<Retired> m_retired;
    QPointer<QWidget> m_awaitedPaint;
    QTimer m_timer;
};

} // namespace forms
