// Form1's records from outside: the loads it starts and what follows them.

#include "form1/form1.h"

#include "data/file_source.h"
#include "form1/import_dialog.h"
#include "form1/kept_notice.h"
#include "form1/recent_folder.h"
#include "forms/shown_text.h"
#include "forms/status_strip.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>

namespace form1 {

void Form1::openFile(const QString& path)
{
    m_loadingName = data::displayFileName(path);
    m_loadingPath = path;
    ReportSource source = ReportSource::file(path, m_choices.choicesFor(path));
    m_loadingSummary = source.summary;
    startLoad(std::move(source));
}

void Form1::openFile(const QString& path, const data::ReadOptions& options)
{
    m_choices.remember(path, options);
    openFile(path);
}

void Form1::openWithOptions(const QString& path)
{
    auto* dialog = new ImportDialog(path, m_choices.choicesFor(path), m_form->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, m_form->window(),
        [this, dialog, path] { openFile(path, dialog->options()); });
    QObject::connect(dialog, &QDialog::finished, m_form->window(), [this] { keepNoticeAfterDialog(); });
    dialog->open();
}

void Form1::keepNoticeAfterDialog()
{
    // The key that closed a dialog is released over the window, and ends
    // what the dialog did rather than starting an action of its own.
    keepNoticeThroughKeyRelease(m_status, *m_form, *m_form->window());
}

QString Form1::failedFile() const
{
    if (isLoading())
        return {};
    // Only a file whose text could not be read; no option opens a missing one.
    if (m_form->errorText().endsWith(kOpenWithOptionsHint))
        return m_loadingPath;
    // A file that loaded as one column, with a hint that an option could split it.
    return m_form->errorText().isEmpty() ? m_hintedPath : QString();
}

void Form1::waitForLoad()
{
    m_loader.waitForFinished();
    while (m_form->holdsReplacedObjects())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Form1::generateRecords(qint64 count)
{
    m_loadingName = QStringLiteral("%1 generated records").arg(formatCount(count));
    m_loadingPath.clear();
    m_loadingSummary.reset();
    startLoad(ReportSource::generated(count));
}

void Form1::nameLoadedRecords()
{
    // The desktop adds the program's name after the window's own title.
    m_form->window()->setWindowTitle(forms::escapeControls(QStringLiteral("Form1 — %1").arg(m_loadingName)));
    if (!m_loadingPath.isEmpty())
        rememberFolderOf(m_loadingPath);
    const bool fromFile = m_loadingSummary && !m_loadingPath.isEmpty();
    m_saves->setReadForm(
        fromFile ? m_loadingPath : QString(), fromFile ? m_loadingSummary->form : data::TextForm {});
    m_hintedPath = fromFile && m_loadingSummary->unlistedSeparator ? m_loadingPath : QString();
    // The file has loaded: it is no longer one that failed.
    m_loadingPath.clear();
    m_loadingSummary.reset();
    m_form->statusStrip().setRecordCount(StatusLine::recordCountOf(*wndReportControlFiles()));
}

void Form1::startLoad(ReportSource source)
{
    // Making the new grid may fail like any other call, so it runs as an event.
    m_form->dispatchEvent([&] { m_loader.start(std::move(source)); }, forms::EventKind::Background);
}

void Form1::listLoadedColumns()
{
    m_form->control(u"ComboCols").clear();
    m_captions.clear();
    addColumnCaptions();
    m_form->control(u"Text1").setText({});
    // A new grid: no FilterText, nothing hidden, nothing read of it yet.
    m_gridFilter.clear();
    m_narrowings.clear();
    m_comparison->loaded();
    m_comparison->filtered(Method::None, filterContext({}, 0));
}

} // namespace form1
