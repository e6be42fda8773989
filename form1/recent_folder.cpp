#include "form1/recent_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace form1 {
namespace {

const QString kKey = QStringLiteral("dialogs/recentFolder");
// Named here rather than taken from the application, so that whatever runs
// the window (the program, a test, a benchmark) keeps one place.
const QString kOrganisation = QStringLiteral("filterdemo");
const QString kApplication = QStringLiteral("filterdemo");

} // namespace

QString recentFolder()
{
    const QSettings settings(kOrganisation, kApplication);
    const QString folder = settings.value(kKey).toString();
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

void rememberFolderOf(const QString& filePath)
{
    QSettings settings(kOrganisation, kApplication);
    settings.setValue(kKey, QFileInfo(filePath).absolutePath());
}

} // namespace form1
