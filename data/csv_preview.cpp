#include "data/csv_preview.h"

#include "data/csv_reader.h"
#include "data/file_source.h"
#include "data/read_error.h"

#include <QFileInfo>

namespace data {

namespace {

// Keeps the first rows and lets the read go on to find what is wrong further on.
class PreviewSink final : public RowSink {
public:
    PreviewSink(CsvPreview& preview, qsizetype records)
        : m_preview(preview)
        , m_records(records)
    {
    }

    void header(const QStringList& captions, qint64) override { m_preview.captions = captions; }
    bool rows(RowBlock block) override
    {
        for (qsizetype row = 0; row < block.rowCount() && qsizetype(m_preview.rows.size()) < m_records;
             ++row) {
            QStringList fields;
            for (qsizetype column = 0; column < block.width; ++column)
                fields << block.field(row, column);
            m_preview.rows.push_back(fields);
        }
        return true;
    }

private:
    CsvPreview& m_preview;
    qsizetype m_records;
};

} // namespace

CsvPreview previewCsvFile(const QString& path, const ReadOptions& options, qsizetype records)
{
    CsvPreview preview;
    PreviewSink sink(preview, records);
    try {
        // Blocks of one row, so that each good row reaches the sink before a
        // problem further on ends the read; a larger block would be lost with it.
        (void)readCsvStart(path, sink, options, 1, kPreviewBytes);
    } catch (const ReadError& error) {
        // The name is the dialog's title already; the problem is what follows it.
        const QString prefix = cannotOpen(QFileInfo(path).fileName(), {});
        preview.problem
            = error.message().startsWith(prefix) ? error.message().mid(prefix.size()) : error.message();
    }
    return preview;
}

} // namespace data
