#include "forms/retired_objects.h"

#include <QEvent>
#include <QWindow>

#include <chrono>

namespace forms {

namespace {

using namespace std::chrono_literals;

// A window that is shown but never paints (minimised, say, or covered on a
// system that does not paint covered windows) must not keep the old object
// for ever.
constexpr auto kLongestWaitForPaint = 2s;
// While something is busy the release is tried again after a while, rather
// than on every turn of the event loop.
constexpr auto kRetryWhileBusy = 50ms;

bool willPaint(const QWidget& widget)
{
    const QWindow* window = widget.window()->windowHandle();
    return widget.isVisible() && window && window->isExposed();
}

} // namespace

RetiredObjects::RetiredObjects(Busy busy)
    : m_busy(std::move(busy))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RetiredObjects::releaseWhenIdle);
}

RetiredObjects::~RetiredObjects()
{
    releaseAll();
}

void RetiredObjects::retire(
    QWidget* widget, automation::RefPtr<automation::Dispatch> object, QWidget* successor)
{
    widget->hide();
    m_retired.push_back({ widget, std::move(object) });
    if (m_awaitedPaint)
        m_awaitedPaint->removeEventFilter(this);
    m_awaitedPaint = nullptr;
    if (successor && willPaint(*successor)) {
        m_awaitedPaint = successor;
        successor->installEventFilter(this);
        m_timer.start(kLongestWaitForPaint);
        return;
    }
    m_timer.start(0ms);
}

bool RetiredObjects::eventFilter(QObject* watched, QEvent* event)
{
    // The release comes on the next turn, after this paint and its flush.
    if (watched == m_awaitedPaint && event->type() == QEvent::Paint) {
        m_awaitedPaint->removeEventFilter(this);
        m_awaitedPaint = nullptr;
        m_timer.start(0ms);
    }
    return QObject::eventFilter(watched, event);
}

void RetiredObjects::releaseWhenIdle()
{
    if (m_busy && m_busy()) {
        m_timer.start(kRetryWhileBusy);
        return;
    }
    if (m_awaitedPaint) {
        m_awaitedPaint->removeEventFilter(this);
        m_awaitedPaint = nullptr;
    }
    releaseAll();
}

void RetiredObjects::releaseAll()
{
    // Taken first: a widget's destruction may run code that retires another.
    std::vector<Retired> retired = std::move(m_retired);
    m_retired.clear();
    for (Retired& each : retired) {
        delete each.widget.data();
        each.object = nullptr;
    }
}

} // namespace forms
