// The one main of every suite: widgets need a QApplication, and the suite
// runs headless unless the caller chose a platform.

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <string_view>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Where Qt would fall back to anyway, but made beforehand, so that listing
// the tests at build time prints no warning about it.
void ensureRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString path = QDir::tempPath() + u"/runtime-"_qs + QString::number(::getuid());
    if (QDir().mkpath(path)
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
}

bool isListingTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--gtest_list_tests")
            return true;
    }
    return false;
}

} // namespace

#if defined(__SANITIZE_THREAD__)
// Qt's libraries are not built with ThreadSanitizer, so it cannot see their
// own locks, and reports the work of Qt's internal threads (its thread pool,
// the font and event machinery) as races. A report with a Qt frame in either
// stack is left out; races between the program's own frames still fail.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n"
           "race:libQt6Widgets.so\n"
           "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n"
           "called_from_lib:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureRuntimeDirectory();
    // Listing the tests, which the build does, opens windows to count the
    // calls of each fault-injection case; what the platform says about them
    // then is no news, and would only be noise in the build's output.
    static QtMessageHandler platformHandler = nullptr;
    if (isListingTests(argc, argv)) {
        platformHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (type == QtCriticalMsg || type == QtFatalMsg)
                    platformHandler(type, context, text);
            });
    }
    // Pin the locale so that collation and number formats do not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Settings the window keeps (the dialogs' folder) go to a folder of the
    // run's own, never the user's, also for the programs the suites start.
    const QTemporaryDir settings;
    if (settings.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
