#include "form1/kept_notice.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace form1 {

namespace {

class ReleaseWatch final : public QObject {
public:
    ReleaseWatch(StatusLine& status, QObject& owner)
        : QObject(&owner)
        , m_status(status)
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
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_status.keepNoticeThroughKeyUp(StatusLine::Keep::No);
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
};

} // namespace

void keepNoticeThroughKeyRelease(StatusLine& status, QObject& owner)
{
    new ReleaseWatch(status, owner);
}

} // namespace form1
