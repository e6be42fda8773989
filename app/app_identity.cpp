#include "app/app_identity.h"

#include <QGuiApplication>
#include <QIcon>

namespace app {

QIcon programIcon()
{
    // The installed theme's icon first, so that a theme may restyle it; the
    // one built in wherever the program runs uninstalled.
    return QIcon::fromTheme(
        QStringLiteral(FILTERDEMO_APP_ID), QIcon(QStringLiteral(":/icons/" FILTERDEMO_APP_ID ".svg")));
}

void applyIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("filterdemo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FILTERDEMO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Filter Demo"));
    // Lets the desktop match the window to its installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(FILTERDEMO_APP_ID));
    QGuiApplication::setWindowIcon(programIcon());
}

} // namespace app
