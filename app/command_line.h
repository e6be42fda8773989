#pragma once

// What the program is asked to do at start, read with QCommandLineParser.
//
//   filterdemo                 the sample report
//   filterdemo people.csv      a CSV or TSV file in its place
//   filterdemo --generate N    N seeded sample-shaped records
//   filterdemo --separator ';' --encoding windows-1252 --skip 2 --comment '#' --no-header --add-columns k.csv
//                              the file read with those choices, as "Open with options…" would
//
//   const CommandLine line = parseCommandLine(QCoreApplication::arguments());
//   if (line.exitCode) { print(line.output); return *line.exitCode; }

#include "data/read_options.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

enum class StartWith { Sample, File, Generated };

struct CommandLine {
    StartWith start = StartWith::Sample;
    QString file;
    data::ReadOptions read; // how to read the file
    qint64 count = 0;
    // Set when the program should end at once: 0 after --help or --version,
    // 2 for a command line it cannot follow.
    std::optional<int> exitCode;
    // What to print then: the help or version on standard output, or the
    // error and the usage on standard error.
    QString output;
};

/// The largest --generate the program accepts; the grid counts records in 32 bits.
inline constexpr qint64 kMaxGenerated = 100'000'000;

/// Reads `arguments`, the program's name first.
[[nodiscard]] CommandLine parseCommandLine(const QStringList& arguments);

} // namespace app
