#include "forms/stray_key_release.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace forms {

namespace {

const QString kName = QStringLiteral("strayKeyRelease");

// The application owns it, so that a watch no key event ends goes with it.
class StrayKeyRelease final : public QObject {
public:
    StrayKeyRelease()
        : QObject(QCoreApplication::instance())
    {
        setObjectName(kName);
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyRelease && event->type() != QEvent::KeyPress)
            return false;
        if (static_cast<const QKeyEvent&>(*event).isAutoRepeat())
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        setObjectName({}); // a new watch may start before this one is deleted
        deleteLater();
        return event->type() == QEvent::KeyRelease;
    }
};

} // namespace

void dropStrayKeyRelease()
{
    // One watch at a time: two would end at the same key event.
    if (!QCoreApplication::instance()->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        new StrayKeyRelease;
}

} // namespace forms
