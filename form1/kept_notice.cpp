#include "form1/kept_notice.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace form1 {

namespace {

class ReleaseWatch final : public QObject {
public:
    ReleaseWatch(StatusLine& status, forms::Form& form, QObject& owner)
        : QObject(&owner)
        , m_status(status)
        , m_form(form)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyRelease && event->type() != QEvent::KeyPress)
            return false;
        if (static_cast<const QKeyEvent&>(*event).isAutoRepeat())
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        if (event->type() == QEvent::KeyRelease) {
            // The KeyUp this release raises, if the focus raises one, comes
            // while it is delivered; what is posted now runs after that.
            m_status.keepNoticeThroughKeyUp(StatusLine::Keep::Yes);
            m_form.keepErrorThroughKeyUp(true);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_status.keepNoticeThroughKeyUp(StatusLine::Keep::No);
                    m_form.keepErrorThroughKeyUp(false);
                    deleteLater();
                },
                Qt::QueuedConnection);
        } else {
            deleteLater();
        }
        return false;
    }

private:
    StatusLine& m_status;
    forms::Form& m_form;
};

} // namespace

void keepNoticeThroughKeyRelease(StatusLine& status, forms::Form& form, QObject& owner)
{
    new ReleaseWatch(status, form, owner);
}

} // namespace form1
