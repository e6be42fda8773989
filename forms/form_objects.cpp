// Object controls made again while the window runs: a new object of the
// same class, built aside and then put in the old one's place.

#include "forms/form.h"

#include "forms/retired_objects.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cassert>

namespace forms {

CreatedObject Form::createObject(QStringView name)
{
    const auto design
        = std::find_if(m_design.controls.begin(), m_design.controls.end(), [name](const auto& d) {
              return d.kind == ControlKind::Object && d.name.compare(name, Qt::CaseInsensitive) == 0;
          });
    assert(design != m_design.controls.end() && "createObject names an Object control of the design");
    CreatedObject created = m_registry.create(design->className, m_client);
    created.widget->setParent(m_client);
    created.widget->hide();
    return created;
}

void Form::replaceObject(QStringView name, CreatedObject created)
{
    Control& control = this->control(name);
    QWidget* old = control.widget();
    QWidget* next = created.widget;
    assert(next && next != old && "replaceObject takes a new object from createObject");
    next->setObjectName(old->objectName());
    next->setProperty("Index", old->property("Index"));
    next->setAccessibleName(old->accessibleName());
    next->setAccessibleDescription(old->accessibleDescription());
    next->setGeometry(old->geometry());
    // The new widget takes the old one's place in the tab chain, which
    // leaving the chain at its deletion closes up behind it.
    QWidget::setTabOrder(old, next);
    if (m_initialFocus == old)
        m_initialFocus = next;
    const bool hadFocus = old->isAncestorOf(QApplication::focusWidget()) || old->hasFocus();
    automation::RefPtr<automation::Dispatch> oldObject
        = control.replaceObject(next, std::move(created.object));
    next->setVisible(!old->isHidden());
    if (hadFocus)
        next->setFocus(Qt::OtherFocusReason);
    // The old widget waits hidden, under no name a search would find, and
    // leaves the tab chain when it goes.
    old->setObjectName(QString());
    old->setProperty("Index", QVariant());
    m_retired->retire(old, std::move(oldObject), next);
}

bool Form::holdsReplacedObjects() const
{
    return !m_retired->isEmpty();
}

bool Form::isBusy() const
{
    return m_handlersRunning > 0 || QApplication::activeModalWidget() != nullptr;
}

} // namespace forms
