#include "forms/key_up_queue.h"

#include "forms/control.h"
#include "forms/key_input_waiting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace forms {

namespace {

// Input that may change what a held release's handler would have seen.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    // A shortcut's key never reaches the box; its action must follow the releases before it.
    case QEvent::Shortcut:
    case QEvent::Close: return true;
    default: return false;
    }
}

} // namespace

void Form::KeyUpQueue::post(Control& control, int keyCode, int shift)
{
    // The widget's own text: the control's Text member would count as a call of the window module.
    HeldKeyUp keyUp { &control, keyCode, shift, static_cast<QLineEdit*>(control.widget())->text() };
    if (!m_held.empty() && m_held.back().control != &control)
        flush();
    if (m_held.empty() && !keyInputWaiting())
        return deliver(keyUp, Replay::No);
    hold(std::move(keyUp));
    if (!keyInputWaiting())
        flush();
}

void Form::KeyUpQueue::hold(HeldKeyUp keyUp)
{
    if (m_held.empty())
        QCoreApplication::instance()->installEventFilter(this);
    m_held.push_back(std::move(keyUp));
    // Should the queue not drain through key events, the next turn of the loop delivers.
    if (!m_flushPosted) {
        m_flushPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_flushPosted = false;
            flush();
        });
    }
}

void Form::KeyUpQueue::flush()
{
    if (m_held.empty())
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    const std::vector<HeldKeyUp> held = std::exchange(m_held, {});
    const HeldKeyUp& last = held.back();
    const KeyUpMerge merge = m_form.m_keyUpMerges.find(last.control->name());
    for (const HeldKeyUp& keyUp : held) {
        if (&keyUp != &last && merge && merge(keyUp.text, last.text))
            continue;
        deliver(keyUp, Replay::Yes);
    }
}

void Form::KeyUpQueue::deliver(const HeldKeyUp& keyUp, Replay replay)
{
    const KeyUpHandler handler = m_form.m_keyUps.find(keyUp.control->name());
    if (!handler)
        return;
    const auto run = [&] { handler(keyUp.keyCode, keyUp.shift); };
    if (replay == Replay::No) {
        m_form.dispatchEvent(run, EventKind::KeyUp);
        return;
    }
    // A held release's handler reads the text as it was at that release.
    const Control::TextShown shown(*keyUp.control, keyUp.text);
    m_form.dispatchEvent(run, EventKind::KeyUp);
}

bool Form::KeyUpQueue::isOnTheWayTo(const QObject& watched, const QEvent& event) const
{
    // Input reaches a window before its widget, and a key the box ignores
    // goes on to the box's parents: none of that is input elsewhere.
    const QWidget* box = m_held.back().control->widget();
    if (watched.isWindowType() || &watched == box)
        return true;
    const bool key = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
    return key && watched.isWidgetType() && static_cast<const QWidget&>(watched).isAncestorOf(box);
}

bool Form::KeyUpQueue::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_held.empty() && isInput(event->type()) && !isOnTheWayTo(*watched, *event))
        flush();
    return false;
}

} // namespace forms
