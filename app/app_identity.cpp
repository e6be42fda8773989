#include "app/app_identity.h"

#include <QGuiApplication>

namespace app {

void applyIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("filterdemo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FILTERDEMO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Filter Demo"));
    // Lets the desktop match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(FILTERDEMO_APP_ID));
}

} // namespace app
