#pragma once

// Inside the forms runtime: the filter through which a form hears of the Qt
// events that become its own Resize and KeyUp, and through which an option
// button's keys pass so that a Click handler's SetFocus stays.

#include "forms/form.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace forms {

class Form::EventFilter final : public QObject {
public:
    explicit EventFilter(Form& form)
        : m_form(form)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

    /// Called after a Click handler with the window's focus before and after
    /// it; a focus it moved during an option button's key is put back once
    /// Qt has finished with that key.
    void clickMovedFocus(QWidget* before, QWidget* after);

private:
    bool deliverOptionKey(QObject& button, QEvent& event);

    Form& m_form;
    bool m_inOptionKey = false;
    QPointer<QWidget> m_focusChosen; // by a Click handler during an option's key
};

} // namespace forms
