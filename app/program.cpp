#include "app/program.h"

#include "automation/automation_error.h"
#include "data/file_source.h"
#include "forms/shown_text.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace app {

namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

std::unique_ptr<form1::Form1> openWindow(const CommandLine& line, const forms::ClassRegistry& registry)
{
    auto window = std::make_unique<form1::Form1>(registry);
    window->show();
    // The sample report is in the window already; a file that fails leaves it there.
    if (line.start == StartWith::File && line.read != data::ReadOptions {})
        window->openFile(line.file, line.read);
    else if (line.start == StartWith::File)
        window->openFile(line.file);
    else if (line.start == StartWith::Generated)
        window->generateRecords(line.count);
    return window;
}

void reportStartUpError(const QString& message)
{
    print(stderr, forms::escapeControls(message) + u'\n');
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(),
        QStringLiteral("The program cannot start.\n\n%1").arg(message));
}

QStringList decodeArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << data::decodeFileName(QByteArray(argv[i]));
    return arguments;
}

CommandLine readCommandLine(int argc, char** argv, const QString& name, const QString& version)
{
    const QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(version);
    CommandLine line = parseCommandLine(decodeArguments(argc, argv));
    if (line.exitCode)
        print(*line.exitCode == 0 ? stdout : stderr, line.output);
    return line;
}

int runWindow(const CommandLine& line, const forms::ClassRegistry& registry)
{
    // Building the window runs outside any event handler, so its errors are caught here.
    std::unique_ptr<form1::Form1> window;
    try {
        window = openWindow(line, registry);
    } catch (const automation::AutomationError& error) {
        reportStartUpError(error.message());
        return 1;
    } catch (const std::exception& error) {
        reportStartUpError(QString::fromLocal8Bit(error.what()));
        return 1;
    }
    return QApplication::exec();
}

} // namespace app
