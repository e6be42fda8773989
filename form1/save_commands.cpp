#include "form1/save_commands.h"

#include "automation/enumerator.h"
#include "automation/late_bound.h"
#include "data/csv_writer.h"
#include "data/system_error.h"
#include "form1/file_dialog_icons.h"
#include "form1/kept_notice.h"
#include "form1/recent_folder.h"
#include "form1/work_progress.h"
#include "forms/status_strip.h"
#include "report/contract.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QShortcut>

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace form1 {

using automation::Dispatch;
using automation::RefPtr;
using automation::Variant;
namespace contract = report::contract;

namespace {

QString askForFileName(QWidget* parent, const QString& folder)
{
    const QString tsv = QObject::tr("TSV files (*.tsv)");
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent, QObject::tr("Save the shown records"), folder,
        QObject::tr("CSV files (*.csv);;%1;;All files (*)").arg(tsv));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setIconProvider(&icons);
    // A name typed without an ending gets the chosen type's, so that the
    // open dialog lists the file and the next open reads it the same way.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(filter == tsv ? QStringLiteral("tsv") : QStringLiteral("csv"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// The system's reason where it gave one: Qt words some failures as
// "Unknown error", and a write cut short by a full disk as no error at all.
QString reasonOf(const QFileDevice& file, int error)
{
    if (error != 0)
        return data::systemErrorReason(error);
    const QString said = file.errorString();
    return said.isEmpty() || said == u"Unknown error" ? QStringLiteral("the system gave no reason") : said;
}

bool isSameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// What the status line says of the form written.
QString formText(const data::TextForm& form, bool asRead)
{
    const QString kind = form.separator == '\t' ? QStringLiteral("TSV") : QStringLiteral("CSV");
    if (!asRead)
        return QStringLiteral("UTF-8 %1").arg(kind);
    const QString lineEnd = form.lineEnd == "\r\n" ? QStringLiteral("CRLF")
        : form.lineEnd == "\r"                     ? QStringLiteral("CR")
                                                   : QStringLiteral("LF");
    QString text = QStringLiteral("as it was read: separated by %1, %2, %3 line ends")
                       .arg(data::separatorName(form.separator), data::encodingName(form.encoding), lineEnd);
    if (form.byteOrderMark)
        text += QStringLiteral(", a byte order mark");
    if (form.separatorLine)
        text += QStringLiteral(", a \"sep=\" line");
    return text;
}

std::unique_ptr<QSaveFile> makeSaveFile(const QString& path)
{
    return std::make_unique<QSaveFile>(path);
}

QStringList captionsOf(Dispatch& grid)
{
    QStringList captions;
    const RefPtr<Dispatch> columns
        = automation::getObject(grid, contract::grid::kColumns, contract::kIidColumns);
    for (const Variant& element : automation::each(*columns)) {
        const RefPtr<Dispatch> column = element.toObject()->queryInterface(contract::kIidColumn);
        captions << automation::get(*column, contract::column::kCaption).toString();
    }
    return captions;
}

void addValue(data::CsvWriter& writer, const Variant& value)
{
    // Strings are read in place; a value of another kind is written as its text.
    if (value.isString())
        writer.addField(value.stringRef());
    else if (value.isNull())
        writer.addField({});
    else
        writer.addField(value.toString());
}

} // namespace

SaveCommands::SaveCommands(forms::Form& form, StatusLine& status)
    : QObject(form.window())
    , m_form(form)
    , m_status(status)
    , m_chooser(askForFileName)
    , m_makeFile(makeSaveFile)
    , m_shortcut(new QShortcut(QKeySequence::Save, form.window()))
{
    connect(m_shortcut, &QShortcut::activated, this, &SaveCommands::chooseAndSave);
}

SaveCommands::~SaveCommands() = default;

void SaveCommands::chooseAndSave()
{
    const QString path = m_chooser(m_form.window(), recentFolder());
    keepNoticeThroughKeyRelease(m_status, m_form, *this);
    if (!path.isEmpty())
        save(path);
}

bool SaveCommands::save(const QString& path)
{
    bool saved = false;
    // An event of its own, so that a grid that raises is reported as any
    // handler's error is; the status line is not rebuilt over the notice.
    m_form.dispatchEvent(
        [&] {
            QElapsedTimer clock;
            clock.start();
            const std::unique_ptr<QSaveFile> file = m_makeFile(path);
            const QString name = QFileInfo(path).fileName();
            const qint64 records = writeShown(*file, path);
            if (m_cancelled) {
                const QString notice
                    = QStringLiteral("Saving %1 was cancelled; no file was changed").arg(name);
                m_status.setNotice(notice);
                m_form.statusStrip().setStatus(notice);
                return;
            }
            if (records < 0 || !commit(*file)) {
                m_form.reportError(
                    QStringLiteral("Cannot save %1: %2; no file was changed").arg(name, m_writeError));
                return;
            }
            saved = true;
            rememberFolderOf(path);
            const QString notice = QStringLiteral("%1 saved to %2 in %3 · %4")
                                       .arg(formatRecords(records), name,
                                           formatDuration(std::chrono::nanoseconds(clock.nsecsElapsed())),
                                           formText(formFor(path), isSameFile(path, m_readPath)));
            m_status.setNotice(notice);
            m_form.statusStrip().setStatus(notice);
            m_form.reportError({});
        },
        forms::EventKind::Background);
    return saved;
}

void SaveCommands::setReadForm(const QString& path, const data::TextForm& form)
{
    m_readPath = path;
    m_readForm = form;
}

data::TextForm SaveCommands::formFor(const QString& path) const
{
    if (!m_readPath.isEmpty() && isSameFile(path, m_readPath))
        return m_readForm;
    return { data::separatorForName(path) };
}

bool SaveCommands::commit(QSaveFile& file)
{
    // QSaveFile ignores what fsync says, but a file system that takes the
    // writes into its cache may find only then that the disk is full; the
    // old file must not be replaced by a part of the new one.
    // What is still in the device's buffer goes out first: a save smaller than
    // the buffer meets a full disk only here, and QSaveFile's commit would
    // not heed that failure either.
    errno = 0;
    if (!file.flush()) {
        m_writeError = reasonOf(file, errno);
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (file.handle() >= 0 && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        m_writeError = reasonOf(file, errno);
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (file.commit())
        return true;
    m_writeError = reasonOf(file, errno);
    return false;
}

qint64 SaveCommands::writeShown(QSaveFile& file, const QString& path)
{
    m_writeError.clear();
    m_cancelled = false;
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        m_writeError = reasonOf(file, errno);
        return -1;
    }
    // Held for the whole save: a load that ends while the progress shows
    // puts a new grid in the control, and this one must outlive the walk.
    const RefPtr<Dispatch> grid = m_form.control(u"wndReportControlFiles").object();
    data::CsvWriter writer(file, formFor(path));
    const QStringList captions = captionsOf(*grid);
    for (const QString& caption : captions)
        writer.addField(caption);
    writer.endRecord();
    // Column i shows item i, as the window loads every grid.
    const qint64 records = writeRecords(writer, *grid, static_cast<std::int32_t>(captions.size()), path);
    if (!writer.finish()) {
        m_writeError = writer.errorString();
        file.cancelWriting();
        return -1;
    }
    if (m_cancelled)
        file.cancelWriting();
    return m_cancelled ? -1 : records;
}

qint64 SaveCommands::writeRecords(
    data::CsvWriter& writer, Dispatch& grid, std::int32_t width, const QString& path)
{
    const RefPtr<Dispatch> rows = automation::getObject(grid, contract::grid::kRows, contract::kIidRows);
    WorkProgress progress(m_form.window(), QStringLiteral("Saving %1…").arg(QFileInfo(path).fileName()),
        automation::get(*rows, contract::rows::kCount).toInt32(), m_progressAfter);
    qint64 records = 0;
    qint64 walked = 0;
    for (const Variant& element : automation::each(*rows)) {
        if (!progress.goOn(walked++)) {
            m_cancelled = true;
            break;
        }
        const RefPtr<Dispatch> row = automation::queryResult(element, contract::kIidRow);
        if (automation::isTrue(automation::get(*row, contract::row::kIsGroupRow).toBoolean()))
            continue;
        const RefPtr<Dispatch> record
            = automation::getObject(*row, contract::row::kRecord, contract::kIidRecord);
        for (std::int32_t item = 0; item < width; ++item) {
            const RefPtr<Dispatch> cell
                = automation::getObject(*record, contract::record::kItem, contract::kIidRecordItem, { item });
            addValue(writer, automation::get(*cell, contract::item::kValue));
        }
        writer.endRecord();
        ++records;
        if (writer.hasFailed())
            break;
    }
    return records;
}

} // namespace form1
