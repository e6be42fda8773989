#pragma once

// Who the program is to the desktop: its name, version and desktop id.
//
//   QApplication app(argc, argv);
//   app::applyIdentity();   // before anything reads the name or version

namespace app {

/// Sets the application's name, display name, version and desktop file name.
void applyIdentity();

} // namespace app
