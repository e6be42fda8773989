#include "app/command_line.h"

#include "forms/shown_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace app {

namespace {

CommandLine usageError(const QCommandLineParser& parser, const QString& error)
{
    CommandLine line;
    line.exitCode = 2;
    line.output = forms::escapeControls(error) + u'\n' + parser.helpText();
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

// How to read the file: the options the import dialog offers.
struct ReadChoices {
    QCommandLineOption separator { QStringLiteral("separator"),
        QStringLiteral("Fields are separated by <char>: one character, or tab."), QStringLiteral("char") };
    QCommandLineOption encoding { QStringLiteral("encoding"),
        QStringLiteral("The file's text is in <name>: %1.")
            .arg(data::encodingNames().join(QStringLiteral(", "))),
        QStringLiteral("name") };
    QCommandLineOption skip { QStringLiteral("skip"),
        QStringLiteral("Skip the first <lines> lines of the file."), QStringLiteral("lines") };
    QCommandLineOption comment { QStringLiteral("comment"),
        QStringLiteral("Lines that start with <prefix> are comments, and skipped."),
        QStringLiteral("prefix") };
    QCommandLineOption noHeader { QStringLiteral("no-header"),
        QStringLiteral("The first line is a record; the columns are Column 1, Column 2, …") };
    QCommandLineOption addColumns { QStringLiteral("add-columns"),
        QStringLiteral("Keep the extra fields of rows longer than the header as added columns.") };

    void addTo(QCommandLineParser& parser) const
    {
        parser.addOptions({ separator, encoding, skip, comment, noHeader, addColumns });
    }
    [[nodiscard]] bool anySet(const QCommandLineParser& parser) const
    {
        return parser.isSet(separator) || parser.isSet(encoding) || parser.isSet(skip)
            || parser.isSet(comment) || parser.isSet(noHeader) || parser.isSet(addColumns);
    }
};

constexpr int kMaxSkip = 1'000'000;

// The separator `value` names: "tab", or one character that can separate fields.
std::optional<char> separatorNamed(const QString& value)
{
    if (value.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
        return '\t';
    if (value.size() != 1 || value[0].unicode() >= 0x80 || !data::isUsableSeparator(char(value[0].unicode())))
        return std::nullopt;
    return char(value[0].unicode());
}

// What is wrong with the read choices, or empty; `read` takes those that are right.
QString readChoices(const QCommandLineParser& parser, const ReadChoices& choices, data::ReadOptions& read)
{
    if (parser.isSet(choices.separator)) {
        const std::optional<char> separator = separatorNamed(parser.value(choices.separator));
        if (!separator)
            return QStringLiteral(
                "--separator takes one character, such as ; or |, or tab; not the quote \".");
        read.separator = separator;
    }
    if (parser.isSet(choices.encoding)) {
        const std::optional<data::Encoding> encoding = data::encodingNamed(parser.value(choices.encoding));
        if (!encoding)
            return QStringLiteral("--encoding takes one of %1.")
                .arg(data::encodingNames().join(QStringLiteral(", ")));
        read.encoding = *encoding;
    }
    if (parser.isSet(choices.skip)) {
        bool ok = false;
        read.skipLines = parser.value(choices.skip).toInt(&ok);
        if (!ok || read.skipLines < 0 || read.skipLines > kMaxSkip)
            return QStringLiteral("--skip takes a count of lines from 0 to %1.").arg(kMaxSkip);
    }
    read.commentPrefix = parser.value(choices.comment);
    if (parser.isSet(choices.comment) && read.commentPrefix.isEmpty())
        return QStringLiteral("--comment takes the text that comment lines start with, such as #.");
    if (parser.isSet(choices.noHeader))
        read.header = data::HeaderLine::None;
    if (parser.isSet(choices.addColumns))
        read.longerRows = data::LongerRows::AddColumns;
    return {};
}

// What the options, once parsed, ask the program to start with.
CommandLine startWith(
    const QCommandLineParser& parser, const QCommandLineOption& generate, const ReadChoices& choices)
{
    CommandLine line;
    const QStringList files = parser.positionalArguments();
    if (choices.anySet(parser) && (files.isEmpty() || parser.isSet(generate)))
        return usageError(parser,
            QStringLiteral("--separator, --encoding, --skip, --comment, --no-header and --add-columns "
                           "say how to read a file; give the file too."));
    if (const QString error = readChoices(parser, choices, line.read); !error.isEmpty())
        return usageError(parser, error);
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
    const ReadChoices choices;
    choices.addTo(parser);
    acceptToolkitOptions(parser);
    // Qt's own options are written with one dash: -platform offscreen.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument(QStringLiteral("file"),
        QStringLiteral("A CSV file, or a TSV file (*.tsv), to open instead of the sample; the separator and "
                       "the encoding are found from the file unless given."),
        QStringLiteral("[file]"));

    if (!parser.parse(arguments))
        return usageError(parser, parser.errorText());
    const bool wantsHelp = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
    if (!wantsHelp && !parser.isSet(version))
        return startWith(parser, generate, choices);
    CommandLine line;
    line.exitCode = 0;
    line.output = wantsHelp ? parser.helpText()
                            : QStringLiteral("%1 %2\n").arg(
                                QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    return line;
}

} // namespace app
