#pragma once

// Who the program is to the desktop: its name, version, desktop id and icon.
//
//   QApplication app(argc, argv);
//   app::applyIdentity();   // before anything reads the name or version

#include <QIcon>

namespace app {

/// The program's icon: the desktop theme's under the program's id, or else
/// the scalable one built into the program.
[[nodiscard]] QIcon programIcon();

/// Sets the application's name, display name, version, desktop file name
/// and the icon every window shows.
void applyIdentity();

} // namespace app
