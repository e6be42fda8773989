// The command line: what each one asks for, and what ends the program at once.

#include "tests/support/printers.h"

#include "app/command_line.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace app {
namespace {

struct LineCase {
    const char* name;
    QStringList arguments; // after the program's name
    StartWith start;
    std::optional<int> exitCode;
    const char16_t* output; // what the output must contain
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

const LineCase kLines[] = {
    { "nothing_is_the_sample", {}, StartWith::Sample, {}, u"" },
    { "a_file", { u"people.csv"_qs }, StartWith::File, {}, u"" },
    { "generate", { u"--generate"_qs, u"1000000"_qs }, StartWith::Generated, {}, u"" },
    { "generate_with_equals", { u"--generate=12"_qs }, StartWith::Generated, {}, u"" },
    { "toolkit_option_is_left_to_qt", { u"-platform"_qs, u"offscreen"_qs, u"people.csv"_qs }, StartWith::File,
        {}, u"" },
    { "help", { u"--help"_qs }, StartWith::Sample, 0, u"--generate <count>" },
    { "version", { u"--version"_qs }, StartWith::Sample, 0, u" " FILTERDEMO_VERSION "\n" },
    { "unknown_option", { u"--frobnicate"_qs }, StartWith::Sample, 2, u"Unknown option 'frobnicate'." },
    { "generate_needs_a_count", { u"--generate"_qs }, StartWith::Sample, 2,
        u"Missing value after '--generate'." },
    { "generate_count_not_a_number", { u"--generate"_qs, u"many"_qs }, StartWith::Sample, 2,
        u"--generate takes a count" },
    { "generate_count_negative", { u"--generate=-5"_qs }, StartWith::Sample, 2, u"--generate takes a count" },
    { "two_files", { u"a.csv"_qs, u"b.csv"_qs }, StartWith::Sample, 2, u"Only one file" },
    { "file_and_generate", { u"a.csv"_qs, u"--generate=3"_qs }, StartWith::Sample, 2,
        u"either a file or --generate" },
};

class CommandLineTest : public ::testing::TestWithParam<LineCase> {
protected:
    static void SetUpTestSuite()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral(FILTERDEMO_VERSION));
    }
};

TEST_P(CommandLineTest, SaysWhatToStartWithOrHowToEnd)
{
    const LineCase& c = GetParam();
    const CommandLine line = parseCommandLine(QStringList { u"filterdemo"_qs } + c.arguments);
    EXPECT_EQ(line.exitCode, c.exitCode);
    EXPECT_TRUE(line.output.contains(QString::fromUtf16(c.output))) << line.output.toStdString();
    if (c.exitCode == 2) {
        EXPECT_TRUE(line.output.contains(u"Usage: "_qs)) << "an error comes with the usage";
    }
    if (c.exitCode)
        return;
    EXPECT_EQ(line.start, c.start);
    if (c.start == StartWith::File) {
        EXPECT_EQ(line.file, u"people.csv"_qs);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest, ::testing::ValuesIn(kLines),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, GenerateReadsItsCount)
{
    EXPECT_EQ(parseCommandLine({ u"filterdemo"_qs, u"--generate"_qs, u"1000000"_qs }).count, 1'000'000);
    EXPECT_EQ(parseCommandLine({ u"filterdemo"_qs, u"--generate=0"_qs }).count, 0);
}

TEST(CommandLine, ReadChoicesSayHowToReadTheFile)
{
    data::ReadOptions all;
    all.separator = ';';
    all.encoding = data::Encoding::Windows1252;
    all.skipLines = 3;
    all.commentPrefix = u"//"_qs;
    all.header = data::HeaderLine::None;
    all.longerRows = data::LongerRows::AddColumns;
    data::ReadOptions tab;
    tab.separator = '\t';
    tab.encoding = data::Encoding::Utf16BigEndian;
    struct Case {
        QStringList arguments;
        data::ReadOptions read;
    };
    const Case cases[] = {
        { { u"k.csv"_qs }, {} },
        { { u"--separator"_qs, u";"_qs, u"--encoding=cp1252"_qs, u"--skip"_qs, u"3"_qs, u"--comment"_qs,
              u"//"_qs, u"--no-header"_qs, u"--add-columns"_qs, u"k.csv"_qs },
            all },
        { { u"--separator=TAB"_qs, u"--encoding"_qs, u"utf-16be"_qs, u"k.csv"_qs }, tab },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = parseCommandLine(QStringList { u"filterdemo"_qs } + c.arguments);
        EXPECT_FALSE(line.exitCode) << line.output.toStdString();
        EXPECT_EQ(line.start, StartWith::File);
        EXPECT_TRUE(line.read == c.read);
    }
}

TEST(CommandLine, BadReadChoiceIsAUsageError)
{
    struct Case {
        QStringList arguments;
        const char16_t* error;
    };
    const Case cases[] = {
        { { u"--separator"_qs, u";;"_qs, u"k.csv"_qs }, u"--separator takes one character" },
        { { u"--separator"_qs, u"\""_qs, u"k.csv"_qs }, u"--separator takes one character" },
        { { u"--separator"_qs, u"§"_qs, u"k.csv"_qs }, u"--separator takes one character" },
        { { u"--encoding"_qs, u"klingon"_qs, u"k.csv"_qs }, u"--encoding takes one of automatic, UTF-8" },
        { { u"--skip"_qs, u"-1"_qs, u"k.csv"_qs }, u"--skip takes a count of lines" },
        { { u"--skip"_qs, u"two"_qs, u"k.csv"_qs }, u"--skip takes a count of lines" },
        { { u"--comment="_qs, u"k.csv"_qs }, u"--comment takes the text" },
        { { u"--no-header"_qs }, u"give the file too" },
        { { u"--add-columns"_qs }, u"give the file too" },
        { { u"--skip=1"_qs, u"--generate=5"_qs }, u"give the file too" },
        { { u"--separator"_qs }, u"Missing value after '--separator'." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine line = parseCommandLine(QStringList { u"filterdemo"_qs } + c.arguments);
        EXPECT_EQ(line.exitCode, 2);
        EXPECT_TRUE(line.output.contains(QString::fromUtf16(c.error))) << line.output.toStdString();
        EXPECT_TRUE(line.output.contains(u"Usage: "_qs));
    }
}

// An option the program does not know is quoted in the message, escaped, so
// that it can neither clear the terminal nor start a line of its own.
TEST(CommandLine, AnUnknownOptionIsQuotedWithoutItsControlCharacters)
{
    const CommandLine line = parseCommandLine({ u"filterdemo"_qs, u"--x\x1b[2J\nrm"_qs, u"k.csv"_qs });
    EXPECT_EQ(line.exitCode, 2);
    const QString first = line.output.section(u'\n', 0, 0);
    EXPECT_TRUE(first.contains(u"x\\x1b[2J\\nrm"_qs)) << line.output.toStdString();
    EXPECT_FALSE(line.output.contains(u'\x1b')) << line.output.toStdString();
}

TEST(CommandLine, HelpListsTheReadChoices)
{
    const QString help = parseCommandLine({ u"filterdemo"_qs, u"--help"_qs }).output;
    for (const char16_t* option : { u"--separator <char>", u"--encoding <name>", u"--skip <lines>",
             u"--comment <prefix>", u"--no-header", u"--add-columns" })
        EXPECT_TRUE(help.contains(QString::fromUtf16(option))) << QString::fromUtf16(option).toStdString();
}

// The program itself, as a shell runs it: an error ends it with status 2
// before any window, and --version needs no display.
TEST(CommandLine, ProgramExitsWithTwoOnABadLine)
{
    struct Run {
        QStringList arguments;
        int status;
        const char* stream; // "out" or "err"
        const char* text;
    };
    const Run runs[] = {
        { { u"--frobnicate"_qs }, 2, "err", "Unknown option 'frobnicate'." },
        { { u"--generate"_qs, u"x"_qs }, 2, "err", "Usage: " },
        { { u"--encoding"_qs, u"ebcdic"_qs, u"a.csv"_qs }, 2, "err", "--encoding takes one of" },
        { { u"--version"_qs }, 0, "out", "filterdemo " FILTERDEMO_VERSION },
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.arguments.join(u' ').toStdString());
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No display at all: the command line must be answered without one.
        environment.remove(u"DISPLAY"_qs);
        environment.remove(u"QT_QPA_PLATFORM"_qs);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(FILTERDEMO_PROGRAM), run.arguments);
        ASSERT_TRUE(program.waitForFinished(30'000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), run.status);
        const QByteArray output = std::string(run.stream) == "out" ? program.readAllStandardOutput()
                                                                   : program.readAllStandardError();
        EXPECT_TRUE(output.contains(run.text)) << output.toStdString();
    }
}

} // namespace
} // namespace app
