#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace app {

namespace {

CommandLine usageError(const QCommandLineParser& parser, const QString& error)
{
    CommandLine line;
    line.exitCode = 2;
    line.output = error + u'\n' + parser.helpText();
    return line;
}

// The options QApplication takes for itself. The command line is read before
// the application exists, so they are known here too, and left to it.
void acceptToolkitOptions(QCommandLineParser& parser)
{
    for (const char* name :
        { "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
            "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet" }) {
        QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : { "reverse", "widgetcount" }) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// What the options, once parsed, ask the program to start with.
CommandLine startWith(const QCommandLineParser& parser, const QCommandLineOption& generate)
{
    CommandLine line;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(parser, QStringLiteral("Only one file can be opened at a time."));
    if (parser.isSet(generate)) {
        if (!files.isEmpty())
            return usageError(parser, QStringLiteral("Give either a file or --generate, not both."));
        bool ok = false;
        line.count = parser.value(generate).toLongLong(&ok);
        if (!ok || line.count < 0 || line.count > kMaxGenerated)
            return usageError(parser,
                QStringLiteral("--generate takes a count of records from 0 to %1.").arg(kMaxGenerated));
        line.start = StartWith::Generated;
    } else if (!files.isEmpty()) {
        line.start = StartWith::File;
        line.file = files.first();
    }
    return line;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Compares two ways of filtering the rows of a report grid."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption generate(QStringList { QStringLiteral("generate") },
        QStringLiteral("Fill the grid with <count> seeded sample records."), QStringLiteral("count"));
    parser.addOption(generate);
    acceptToolkitOptions(parser);
    // Qt's own options are written with one dash: -platform offscreen.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument(QStringLiteral("file"),
        QStringLiteral("A CSV file, or a TSV file (*.tsv), to open instead of the sample."),
        QStringLiteral("[file]"));

    if (!parser.parse(arguments))
        return usageError(parser, parser.errorText());
    const bool wantsHelp = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
    if (!wantsHelp && !parser.isSet(version))
        return startWith(parser, generate);
    CommandLine line;
    line.exitCode = 0;
    line.output = wantsHelp ? parser.helpText()
                            : QStringLiteral("%1 %2\n").arg(
                                QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    return line;
}

} // namespace app
