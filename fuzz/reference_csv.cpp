#include "reference_csv.h"

#include <QString>

#include <algorithm>

namespace fuzzref {

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QString text;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int more = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (lead < 0x80) {
            text += QChar(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, min = 0x80, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, min = 0x800, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, min = 0x10000, code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + more >= bytes.size())
            return std::nullopt;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        // By hand: Qt's own conversions drop a leading byte order mark.
        if (code < 0x10000) {
            text += QChar(char16_t(code));
        } else {
            text += QChar(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            text += QChar(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        i += more + 1;
    }
    return text;
}

namespace {

enum class State { BetweenRecords, FieldStart, Unquoted, Quoted, AfterQuote };

// What the reader does with each field and record as the scan finds them:
// the header first, then rows, and the first failure ends it.
class Records {
public:
    explicit Records(const ReferenceOptions& options, qsizetype widest)
        : m_options(options)
        , m_widest(widest)
    {
    }

    void field(const QByteArray& bytes, long long recordLine)
    {
        if (m_failed)
            return;
        const bool kept = !m_hasHeader || qsizetype(m_record.size()) < m_width;
        ++m_fields;
        if (!kept)
            return;
        const std::optional<QString> text = decodeUtf8(bytes);
        if (!text)
            return fail(recordLine);
        m_record << *text;
    }
    void record(long long recordLine)
    {
        const qsizetype fields = std::exchange(m_fields, 0);
        QStringList record = std::exchange(m_record, {});
        if (m_failed)
            return;
        if (!m_hasHeader)
            return header(record);
        if (fields > m_width)
            return fail(recordLine);
        while (record.size() < m_width)
            record << QString();
        m_result.rows.push_back(record);
    }
    void fail(std::optional<long long> line)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_result.errorLine = line;
    }
    [[nodiscard]] bool failed() const { return m_failed; }
    ReferenceResult finish()
    {
        if (!m_failed && !m_hasHeader)
            fail(std::nullopt);
        m_result.ok = !m_failed;
        return m_result;
    }

private:
    void header(const QStringList& record)
    {
        m_hasHeader = true;
        const bool rowNames = m_options.rowNames && m_options.header == HeaderLine::First;
        m_width = std::max(
            record.size() + (rowNames ? 1 : 0), m_options.longer == LongerRows::AddColumns ? m_widest : 0);
        if (rowNames)
            m_result.captions << QStringLiteral("Row");
        if (m_options.header == HeaderLine::First)
            m_result.captions << record;
        while (m_result.captions.size() < m_width)
            m_result.captions << QStringLiteral("Column %1").arg(m_result.captions.size() + 1);
        if (m_options.header == HeaderLine::None) {
            QStringList row = record;
            while (row.size() < m_width)
                row << QString();
            m_result.rows.push_back(row);
        }
    }

    ReferenceOptions m_options;
    qsizetype m_widest;
    ReferenceResult m_result;
    QStringList m_record;
    qsizetype m_fields = 0;
    qsizetype m_width = 0;
    bool m_hasHeader = false;
    bool m_failed = false;
};

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Scans a text a byte at a time and hands each field and record to a sink,
// counting lines and failing on structure.
template <typename Sink> class Scanner {
public:
    Scanner(char separator, Sink& sink, long long firstLine)
        : m_separator(separator)
        , m_sink(sink)
        , m_line(firstLine)
        , m_recordLine(firstLine)
    {
    }

    /// Scans `text`; returns the widest record it saw.
    qsizetype scan(QByteArrayView text)
    {
        qsizetype i = 0;
        while (i < text.size() && !m_sink.failed()) {
            // One physical line, with its end.
            qsizetype end = i;
            while (end < text.size() && !isLineEnd(text[end]))
                ++end;
            if (end < text.size())
                end += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
            line(text.sliced(i, end - i));
            i = end;
        }
        if (m_sink.failed())
            return m_widest;
        if (m_state == State::Quoted)
            m_sink.fail(m_recordLine);
        else if (m_state != State::BetweenRecords)
            endRecord();
        return m_widest;
    }

private:
    void line(QByteArrayView piece)
    {
        const bool blank = std::all_of(piece.begin(), piece.end(), isLineEnd);
        if (!(m_state == State::BetweenRecords && blank)) {
            if (piece.contains('\0'))
                return m_sink.fail(m_line);
            if (m_state == State::BetweenRecords) {
                m_recordLine = m_line;
                m_state = State::FieldStart;
            }
            for (qsizetype k = 0; k < piece.size() && !m_sink.failed(); ++k)
                step(piece[k]);
        }
        if (!piece.isEmpty() && isLineEnd(piece.back()))
            ++m_line;
    }

    void step(char c)
    {
        const bool ends = isLineEnd(c);
        switch (m_state) {
        case State::BetweenRecords: return; // the LF of a CRLF that ended the record
        case State::FieldStart:
            if (c == '"')
                m_state = State::Quoted;
            else if (c == m_separator || ends)
                separate(ends);
            else
                m_field += c, m_state = State::Unquoted;
            return;
        case State::Unquoted:
            if (c == m_separator || ends)
                separate(ends);
            else if (c == '"')
                m_sink.fail(m_line);
            else
                m_field += c;
            return;
        case State::Quoted:
            if (c == '"')
                m_state = State::AfterQuote;
            else
                m_field += c;
            return;
        case State::AfterQuote:
            if (c == '"')
                m_field += c, m_state = State::Quoted;
            else if (c == m_separator || ends)
                separate(ends);
            else
                m_sink.fail(m_line);
            return;
        }
    }

    // A separator ends the field; a line end ends the record too.
    void separate(bool lineEnd)
    {
        if (lineEnd)
            return endRecord();
        endField();
        m_state = State::FieldStart;
    }
    void endField()
    {
        m_sink.field(m_field, m_recordLine);
        m_field.clear();
        ++m_fields;
    }
    void endRecord()
    {
        endField();
        m_sink.record(m_recordLine);
        m_widest = std::max(m_widest, m_fields);
        m_fields = 0;
        m_state = State::BetweenRecords;
    }

    char m_separator;
    Sink& m_sink;
    State m_state = State::BetweenRecords;
    QByteArray m_field;
    qsizetype m_fields = 0;
    qsizetype m_widest = 0;
    long long m_line;
    long long m_recordLine;
};

// Counts only: the widths a read that adds columns needs first.
struct Widths {
    void field(const QByteArray&, long long) { }
    void record(long long) { }
    void fail(std::optional<long long>) { m_failed = true; }
    [[nodiscard]] bool failed() const { return m_failed; }
    bool m_failed = false;
};

} // namespace

// The length of an Excel "sep=X" first line, its end included; 0 for none.
qsizetype separatorLineLength(QByteArrayView text)
{
    if (text.size() < 5 || !text.startsWith("sep="))
        return 0;
    const char named = text[4];
    if (named != '\t' && (named < ' ' || named > '~' || named == '"'))
        return 0;
    if (text.size() == 5)
        return 5;
    if (text.sliced(5).startsWith("\r\n"))
        return 7;
    return isLineEnd(text[5]) ? 6 : 0;
}

ReferenceResult referenceRead(QByteArrayView bytes, const ReferenceOptions& options)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // The first line is judged before a Ctrl-Z after it goes: "sep=;" and a Ctrl-Z is a header.
    const qsizetype separatorLine = separatorLineLength(bytes);
    if (bytes.endsWith('\x1A'))
        bytes.chop(1);
    const long long firstLine = separatorLine > 0 ? 2 : 1;
    bytes = bytes.sliced(separatorLine);
    Widths widths;
    const qsizetype widest = Scanner(options.separator, widths, firstLine).scan(bytes);
    Records records(options, widest);
    Scanner(options.separator, records, firstLine).scan(bytes);
    return records.finish();
}

} // namespace fuzzref
