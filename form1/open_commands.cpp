#include "form1/open_commands.h"

#include "form1/file_dialog_icons.h"
#include "form1/recent_folder.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QMainWindow>
#include <QMimeData>
#include <QShortcut>

namespace form1 {

namespace {

QString askForFile(QWidget* parent)
{
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent, QObject::tr("Open records"), recentFolder(),
        QObject::tr("Records (*.csv *.tsv *.tab *.txt);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setIconProvider(&icons);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString droppedFile(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return {};
    return mime->urls().first().toLocalFile();
}

OpenCommands::OpenCommands(QMainWindow& window, Open open)
    : QObject(&window)
    , m_window(window)
    , m_open(std::move(open))
    , m_chooser(askForFile)
    , m_shortcut(new QShortcut(QKeySequence::Open, &window))
{
    connect(m_shortcut, &QShortcut::activated, this, &OpenCommands::chooseAndOpen);
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

void OpenCommands::setOpenWithOptions(Open open, std::function<QString()> failed)
{
    m_openWithOptions = std::move(open);
    m_failed = std::move(failed);
    auto* action = new QAction(tr("Open with options…"), &m_window);
    action->setObjectName(QStringLiteral("openWithOptions"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, &OpenCommands::openWithOptions);
    m_window.addAction(action);
}

void OpenCommands::openWithOptions()
{
    const QString failed = m_failed ? m_failed() : QString();
    const QString path = failed.isEmpty() ? m_chooser(&m_window) : failed;
    if (failed.isEmpty() && m_dialogClosed)
        m_dialogClosed();
    if (!path.isEmpty())
        m_openWithOptions(path);
}

void OpenCommands::chooseAndOpen()
{
    const QString path = m_chooser(&m_window);
    if (m_dialogClosed)
        m_dialogClosed();
    if (!path.isEmpty())
        m_open(path);
}

bool OpenCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedFile(drop->mimeData());
        if (path.isEmpty())
            return false;
        drop->acceptProposedAction();
        m_open(path);
        return true;
    }
    default: return false;
    }
}

} // namespace form1
