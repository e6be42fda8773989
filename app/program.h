#pragma once

// The program from its command line to the end of its event loop.
//
//   const CommandLine line = app::readCommandLine(argc, argv);   // before any display is needed
//   if (line.exitCode) return *line.exitCode;
//   QApplication application(argc, argv);
//   return app::runWindow(line, registry);

#include "app/command_line.h"
#include "form1/form1.h"
#include "forms/class_registry.h"

#include <QStringList>

#include <memory>

namespace app {

/// Opens Form1 as `line` asks: shown, with the sample report, and the file
/// or the generated records loading in its place. Raises what building the
/// window raises, such as 429 for a class that is not registered.
[[nodiscard]] std::unique_ptr<form1::Form1> openWindow(
    const CommandLine& line, const forms::ClassRegistry& registry);

/// Says that the program cannot start, in a message box and on standard error.
void reportStartUpError(const QString& message);

/// The arguments as QStrings that keep their bytes: a file name that is not
/// UTF-8 still names its file (data::decodeFileName()).
[[nodiscard]] QStringList decodeArguments(int argc, char** argv);

/// Reads the program's command line with only a core application, so that
/// --help, --version and a bad command line need no display; prints what
/// parseCommandLine() says to print. Call before the QApplication exists.
[[nodiscard]] CommandLine readCommandLine(int argc, char** argv, const QString& name, const QString& version);

/// Opens the window as `line` asks and runs the event loop; returns the exit
/// status: 1 when the window cannot be built, else the event loop's.
int runWindow(const CommandLine& line, const forms::ClassRegistry& registry);

} // namespace app
