// A file as the window loads it: data/'s reader with the options chosen, and
// what the window's own messages add to the reader's.

#include "form1/import_dialog.h"
#include "form1/report_loader.h"

#include "data/csv_reader.h"
#include "data/file_source.h"
#include "data/read_error.h"

#include <stdexcept>

namespace form1 {

namespace {

// What the load line adds to say how the file was read. UTF-8, and UTF-16
// that its byte order mark names, go without a word; any other encoding
// was guessed or chosen, so the line says which.
QString readNote(const data::ReadSummary& summary)
{
    const auto part = [](const QString& text) { return QStringLiteral(" · ") + text; };
    QString note;
    const data::Encoding encoding = summary.encoding;
    if (summary.utf16ByZeros)
        note += part(QStringLiteral("read as %1, with no byte order mark").arg(data::encodingName(encoding)));
    else if (data::encodingForm(encoding) == data::EncodingForm::SingleByte
        || (data::encodingForm(encoding) == data::EncodingForm::Converted && !summary.form.byteOrderMark))
        note += part(QStringLiteral("read as %1").arg(data::encodingName(encoding)));
    if (summary.form.separatorLine)
        note += part(QStringLiteral("separated by %1, as its \"sep=\" line says")
                         .arg(data::separatorName(summary.form.separator)));
    if (summary.rowNames)
        note += part(QStringLiteral("the first column holds row names"));
    if (summary.unlistedSeparator)
        note += part(
            QStringLiteral("the fields seem to be separated by %1").arg(summary.unlistedSeparatorName()));
    return note;
}

} // namespace

ReportSource ReportSource::file(const QString& path, const data::ReadOptions& options)
{
    ReportSource source;
    source.name = data::displayFileName(path);
    source.read = [path, options, name = source.name, note = source.note, read = source.summary](
                      data::RowSink& sink) {
        try {
            const data::ReadSummary summary = data::readCsvFile(path, sink, options);
            *note = readNote(summary);
            *read = summary;
        } catch (const data::ReadError& error) {
            // Other read options may read what is wrong with the text, never a missing file.
            if (error.scope() != data::ErrorScope::Text)
                throw;
            throw data::ReadError(error.message() + kOpenWithOptionsHint, error.scope());
        } catch (const std::length_error& error) {
            // A limit of the blocks' storage, raised by the reader's own rows.
            throw data::ReadError(data::cannotOpen(name, QString::fromUtf8(error.what())));
        }
    };
    return source;
}

} // namespace form1
