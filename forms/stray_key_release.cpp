#include "forms/stray_key_release.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace forms {

namespace {

class StrayKeyRelease final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyRelease && event->type() != QEvent::KeyPress)
            return false;
        if (static_cast<const QKeyEvent&>(*event).isAutoRepeat())
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        return event->type() == QEvent::KeyRelease;
    }
};

} // namespace

void dropStrayKeyRelease()
{
    QCoreApplication::instance()->installEventFilter(new StrayKeyRelease);
}

} // namespace forms
