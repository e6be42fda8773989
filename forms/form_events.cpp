// How a form's events reach their handlers: the handler tables, the one
// try/catch of the runtime, and the status line refreshed after a handler.

#include "forms/form_events.h"

#include "automation/automation_error.h"
#include "forms/form_keys.h"
#include "forms/key_up_queue.h"
#include "forms/shown_text.h"
#include "forms/status_strip.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace forms {

using automation::AutomationError;

namespace {

constexpr std::int32_t kInternalError = 51;

QString internalError(const char* what)
{
    return AutomationError(
        kInternalError, QStringLiteral("Internal error: %1").arg(QString::fromLocal8Bit(what)), {})
        .message();
}

} // namespace

bool Form::EventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_form.m_client && m_form.m_window->isVisible())
        m_form.raiseResize();
    else if (event->type() == QEvent::KeyRelease)
        m_form.raiseKeyUp(watched, static_cast<const QKeyEvent&>(*event));
    else if (event->type() == QEvent::KeyPress && !m_inOptionKey && qobject_cast<QRadioButton*>(watched))
        return deliverOptionKey(*watched, *event);
    return false;
}

bool Form::EventFilter::deliverOptionKey(QObject& button, QEvent& event)
{
    // An arrow key makes Qt click the next option of the group and only then
    // give that option the focus, which would undo a SetFocus of the Click
    // handler. So Qt's own handling of the key runs here, whole, as the
    // application would have run it next, and the focus the handler chose is
    // put back after it.
    const QScopedValueRollback inKey(m_inOptionKey, true);
    m_focusChosen = nullptr;
    const bool handled = button.event(&event);
    if (QWidget* chosen = m_focusChosen.data(); chosen && m_form.m_window->focusWidget() != chosen)
        chosen->setFocus(Qt::OtherFocusReason);
    m_focusChosen = nullptr;
    return handled;
}

void Form::EventFilter::clickMovedFocus(QWidget* before, QWidget* after)
{
    if (m_inOptionKey && after != before)
        m_focusChosen = after;
}

void Form::onLoad(LoadHandler handler)
{
    m_load = std::move(handler);
}

void Form::onResize(ResizeHandler handler)
{
    m_resize = std::move(handler);
}

void Form::onClick(QStringView name, ClickHandler handler)
{
    m_clicks.bind(name, std::move(handler));
}

void Form::onKeyUp(QStringView name, KeyUpHandler handler)
{
    m_keyUps.bind(name, std::move(handler));
}

void Form::onStatus(StatusHook hook)
{
    m_status = std::move(hook);
}

void Form::onKeyUpMerge(QStringView name, KeyUpMerge merge)
{
    m_keyUpMerges.bind(name, std::move(merge));
}

bool Form::dispatchEvent(const std::function<void()>& handler, EventKind kind)
{
    // Releases still held come first, as they came first.
    m_keyUpQueue->flush();
    if (!handler)
        return true;
    ++m_handlersRunning;
    const auto finished = qScopeGuard([this] { --m_handlersRunning; });
    try {
        const auto started = std::chrono::steady_clock::now();
        handler();
        refreshStatus({ kind, std::chrono::steady_clock::now() - started });
    } catch (const AutomationError& error) {
        reportError(error.message());
        return false;
    } catch (const std::exception& error) {
        reportError(internalError(error.what()));
        return false;
    } catch (...) {
        reportError(internalError("unknown exception"));
        return false;
    }
    const bool keepError = m_keepError || (kind == EventKind::KeyUp && m_keepErrorThroughKeyUp);
    if (kind != EventKind::Background && !keepError)
        reportError({});
    return true;
}

void Form::refreshStatus(const EventReport& event)
{
    if (event.kind != EventKind::Background && m_status)
        m_strip->setStatus(m_status(event));
}

void Form::reportError(const QString& message)
{
    if (message.isEmpty() && m_strip->error().isEmpty())
        return;
    m_strip->setError(message);
    if (!message.isEmpty()) {
        std::fprintf(stderr, "%s\n", escapeControls(message).toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

void Form::raiseResize()
{
    const QSize size = m_client->size();
    if (size == m_reportedSize)
        return;
    // The first Resize comes with Load as the window shows; it must not wipe
    // out an error that Load has just reported.
    const QScopedValueRollback keep(m_keepError, !m_reportedSize.isValid());
    m_reportedSize = size;
    // The strip taking a second line for a long message, or giving it back,
    // moves the client area's edge with no action of the user's: the
    // handler lays the controls out again, and the message stays as it is.
    const int stripBefore = std::exchange(m_reportedStripHeight, m_strip->height());
    const bool byTheStrip = stripBefore >= 0 && stripBefore != m_strip->height();
    const ResizeHandler resize = m_resize;
    if (resize)
        dispatchEvent([&, width = scaleWidth(), height = scaleHeight()] { resize(width, height); },
            byTheStrip ? EventKind::Background : EventKind::Resize);
}

void Form::raiseClick(const Control& control)
{
    if (const ClickHandler click = m_clicks.find(control.name())) {
        QWidget* before = m_window->focusWidget();
        dispatchEvent([&, index = control.index()] { click(index); }, EventKind::Click);
        m_eventFilter->clickMovedFocus(before, m_window->focusWidget());
    }
}

void Form::raiseKeyUp(QObject* watched, const QKeyEvent& event)
{
    // One press and release is one KeyUp, however long the key is held.
    if (event.isAutoRepeat())
        return;
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
        [watched](const auto& control) { return control->widget() == watched; });
    if (found == m_controls.end() || (*found)->kind() != ControlKind::TextBox)
        return;
    m_keyUpQueue->post(**found, keyCode(event.key()), shiftStateAfterRelease(event.key(), event.modifiers()));
}

} // namespace forms
