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

// An 8-bit encoding reads any bytes, so the load line says when one was used.
bool isEightBit(data::Encoding encoding)
{
    return encoding == data::Encoding::Windows1252 || encoding == data::Encoding::Iso8859_15;
}

} // namespace

ReportSource ReportSource::file(const QString& path, const data::ReadOptions& options)
{
    ReportSource source;
    source.name = data::displayFileName(path);
    source.read = [path, options, name = source.name, note = source.note](data::RowSink& sink) {
        try {
            const data::ReadSummary summary = data::readCsvFile(path, sink, options);
            if (isEightBit(summary.encoding))
                *note = QStringLiteral(" · read as %1").arg(data::encodingName(summary.encoding));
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
