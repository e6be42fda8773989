#pragma once

// Inside the forms runtime: the key releases of text boxes on their way to
// their KeyUp handlers.
//
// A release with no key input queued behind it is delivered at once, as it
// always was. While key input waits in the window system's queue (the user
// typed on while a handler ran), releases are held; once none waits, the
// held releases that the window module's merge rule says the last one makes
// redundant are dropped, and the others are delivered in order, each handler
// seeing the text its box had at its own release. Before any other input,
// and before any other handler, whatever is held is delivered first, so no
// other event can come between a release and its handler. In a build
// without the merge no key input is ever seen waiting (key_input_waiting.h),
// so every release is delivered at once.

#include "forms/form.h"

#include <QObject>
#include <QString>

#include <vector>

namespace forms {

class Form::KeyUpQueue final : public QObject {
public:
    explicit KeyUpQueue(Form& form)
        : m_form(form)
    {
    }

    /// A key release in `control`, or a change of its text that no key made.
    void post(Control& control, int keyCode, int shift);
    /// Delivers what is held, if anything.
    void flush();
    [[nodiscard]] bool isHolding() const { return !m_held.empty(); }

    /// Installed on the application while releases are held.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HeldKeyUp {
        Control* control;
        int keyCode;
        int shift;
        QString text;
    };

    enum class Replay { No, Yes };

    void hold(HeldKeyUp keyUp);
    /// Whether `event` to `watched` is input on its way to the box whose releases are held.
    [[nodiscard]] bool isOnTheWayTo(const QObject& watched, const QEvent& event) const;
    void deliver(const HeldKeyUp& keyUp, Replay replay);

    Form& m_form;
    std::vector<HeldKeyUp> m_held;
    bool m_flushPosted = false;
};

} // namespace forms
