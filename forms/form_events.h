#pragma once

// Inside the forms runtime: the filter through which a form hears of the Qt
// events that become its own Resize and KeyUp.

#include "forms/form.h"

#include <QObject>

namespace forms {

class Form::EventFilter final : public QObject {
public:
    explicit EventFilter(Form& form)
        : m_form(form)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form& m_form;
};

} // namespace forms
