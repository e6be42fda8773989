#include "data/csv_reader.h"

#include "data/file_source.h"
#include "data/read_error.h"

#include <QStringDecoder>

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace data {
namespace {

constexpr qint64 kChunkBytes = 1 << 20;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// The first block's room per row; later blocks take the room the one before grew to.
constexpr qsizetype kCharsPerRowGuess = 64;

// libcsv trims spaces around unquoted fields by default; RFC 4180 keeps them.
int noSpaces(unsigned char)
{
    return 0;
}

bool isAscii(QByteArrayView bytes)
{
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

bool isBlank(QByteArrayView piece)
{
    for (const char c : piece)
        if (c != '\r' && c != '\n')
            return false;
    return true;
}

// One pass of libcsv over a file. The input is fed a line at a time, so that
// every callback knows the line it was called on; libcsv itself counts none.
// Callbacks cannot throw through the C library, so they note the first error
// and the feeding loop raises it.
class CsvParse {
public:
    CsvParse(const QString& path, const QString& name, RowSink& sink, qsizetype blockRows)
        : m_name(name)
        , m_sink(sink)
        , m_blockRows(blockRows)
    {
        if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
            fail(QStringLiteral("out of memory"));
        csv_set_space_func(&m_parser, noSpaces);
        csv_set_delim(&m_parser, separatorFor(path) == Separator::Tab ? CSV_TAB : CSV_COMMA);
    }
    ~CsvParse() { csv_free(&m_parser); }
    CsvParse(const CsvParse&) = delete;
    CsvParse& operator=(const CsvParse&) = delete;

    void read(FileSource& file)
    {
        m_total = file.size();
        QByteArray chunk;
        bool first = true;
        while (!stopping()) {
            chunk = file.read(kChunkBytes);
            if (chunk.isEmpty())
                break;
            QByteArrayView view(chunk);
            if (first && view.startsWith(kByteOrderMark))
                view = view.sliced(3);
            first = false;
            // A NUL is looked for line by line, to name its line, only in a chunk that holds one.
            feedLines(view, std::memchr(view.data(), '\0', std::size_t(view.size())) != nullptr);
            m_read += chunk.size();
            m_sink.advanced(std::min(m_total, m_read));
        }
        if (stopping())
            return;
        file.checkUnchanged();
        if (csv_fini(&m_parser, onField, onRecord, this) != 0 && m_error.isEmpty())
            failAt(m_recordStart, QStringLiteral("opens a quote that is never closed"));
        raiseNoted();
        if (!m_hasHeader)
            fail(QStringLiteral("the file is empty; its first line must be the header"));
        flush();
    }

private:
    // No exception may unwind through libcsv's C frames: the callbacks keep
    // the first one, and the feeding loop raises it once libcsv has returned.
    static void onField(void* bytes, std::size_t size, void* self)
    {
        auto* parse = static_cast<CsvParse*>(self);
        parse->guarded([&] { parse->field(QByteArrayView(static_cast<const char*>(bytes), qsizetype(size))); });
    }
    static void onRecord(int, void* self)
    {
        auto* parse = static_cast<CsvParse*>(self);
        parse->guarded([&] { parse->endRecord(); });
    }
    template <typename Step>
    void guarded(const Step& step) noexcept
    {
        if (m_exception)
            return;
        try {
            step();
        } catch (...) {
            m_exception = std::current_exception();
        }
    }
    [[nodiscard]] bool stopping()
    {
        m_stopped = m_stopped || m_sink.stopRequested();
        return m_stopped;
    }

    void feedLines(QByteArrayView view, bool mayHoldNul)
    {
        while (!view.isEmpty() && !stopping()) {
            const qsizetype end = view.indexOf('\n');
            const QByteArrayView piece = end < 0 ? view : view.first(end + 1);
            feed(piece, mayHoldNul);
            view = view.sliced(piece.size());
            if (end >= 0)
                ++m_line;
        }
    }

    void feed(QByteArrayView piece, bool mayHoldNul)
    {
        if (m_betweenRecords && !isBlank(piece)) {
            m_recordStart = m_line;
            m_betweenRecords = false;
        }
        if (mayHoldNul && std::memchr(piece.data(), '\0', std::size_t(piece.size())))
            failAt(m_line, QStringLiteral("holds a NUL byte, so this is not a text file"));
        else if (csv_parse(&m_parser, piece.data(), std::size_t(piece.size()), onField, onRecord, this)
            != std::size_t(piece.size()))
            failAt(m_line, QStringLiteral("has a quote out of place"));
        raiseNoted();
    }

    void field(QByteArrayView bytes)
    {
        if (!m_error.isEmpty())
            return;
        if (!m_hasHeader) {
            m_captions.push_back(m_decoder.decode(bytes));
        } else if (m_rowFields++ < m_block.width) {
            // Decoded straight into the block: UTF-8 never has fewer bytes than UTF-16 has units.
            QString& text = m_block.text;
            const qsizetype start = text.size();
            text.resize(start + bytes.size());
            QChar* out = text.data() + start;
            // Most fields are ASCII, valid UTF-8 as they stand, and widen without the decoder.
            if (isAscii(bytes))
                std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char16_t*>(out));
            else
                text.resize(m_decoder.appendToBuffer(out, bytes) - text.constData());
            m_block.endField();
        }
        if (m_decoder.hasError())
            failAt(m_recordStart, QStringLiteral("is not UTF-8 text"));
    }

    void endRecord()
    {
        m_betweenRecords = true;
        const qsizetype fields = std::exchange(m_rowFields, 0);
        if (!m_error.isEmpty() || m_stopped)
            return;
        if (!m_hasHeader)
            return takeHeader();
        const qsizetype width = m_block.width;
        if (fields > width) {
            m_error = message(QStringLiteral("line %1 has %2 fields, the header has %3")
                                  .arg(m_recordStart)
                                  .arg(fields)
                                  .arg(width));
            return;
        }
        for (qsizetype missing = fields; missing < width; ++missing)
            m_block.endField();
        if (m_block.rowCount() >= m_blockRows || m_block.text.size() >= kBlockUnits)
            flush();
    }

    void takeHeader()
    {
        m_block = RowBlock(m_captions.size());
        m_block.reserve(m_blockRows, kCharsPerRowGuess);
        m_hasHeader = true;
        m_sink.header(m_captions, m_total);
    }

    void flush()
    {
        if (m_stopped)
            return;
        RowBlock next(m_block.width);
        next.reserve(m_blockRows, m_block.text.capacity() / std::max<qsizetype>(1, m_blockRows));
        std::swap(next, m_block);
        // The line being parsed is read up to its end; the chunk's bytes count once it is all parsed.
        next.progress = std::min(m_total, m_read);
        m_stopped = !m_sink.rows(std::move(next));
    }

    QString message(const QString& reason) const { return cannotOpen(m_name, reason); }
    void failAt(qint64 line, const QString& reason)
    {
        if (m_error.isEmpty())
            m_error = message(QStringLiteral("line %1 %2").arg(line).arg(reason));
    }
    [[noreturn]] void fail(const QString& reason) const { throw ReadError(message(reason)); }
    void raiseNoted() const
    {
        if (m_exception)
            std::rethrow_exception(m_exception);
        if (!m_error.isEmpty())
            throw ReadError(m_error);
    }

    QString m_name;
    RowSink& m_sink;
    qsizetype m_blockRows;
    csv_parser m_parser {};
    // The byte order mark is the file's, dropped once at its start; in a field it is text.
    QStringDecoder m_decoder { QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom };
    QStringList m_captions;
    RowBlock m_block;
    qsizetype m_rowFields = 0; // fields of the record being parsed, kept or not
    QString m_error;
    std::exception_ptr m_exception;
    qint64 m_line = 1;
    qint64 m_recordStart = 1;
    qint64 m_total = 0;
    qint64 m_read = 0;
    bool m_betweenRecords = true;
    bool m_hasHeader = false;
    bool m_stopped = false;
};

} // namespace

Separator separatorFor(const QString& path)
{
    return path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive) ? Separator::Tab : Separator::Comma;
}

void readCsvFile(const QString& path, RowSink& sink, qsizetype blockRows)
{
    FileSource file(path);
    try {
        CsvParse(path, file.name(), sink, blockRows).read(file);
    } catch (const std::bad_alloc&) {
        throw ReadError(cannotOpen(file.name(), QStringLiteral("not enough memory")));
    }
}

} // namespace data
