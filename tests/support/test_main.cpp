// The one main of every suite: widgets need a QApplication, and the suite
// runs headless unless the caller chose a platform.

#include <QApplication>
#include <QDir>
#include <QLocale>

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
    if (QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureRuntimeDirectory();
    // Pin the locale so that collation and number formats do not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
