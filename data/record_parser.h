#pragma once

// libcsv over a file's text, fed a chunk at a time, telling a handler each
// field and the end of each record. It counts lines as an editor does (LF,
// CRLF and a lone CR each end one), passes over the lines to skip and the
// comment lines, and keeps the first problem with the line it was found on.
// feed() gives libcsv a line at a time and asks the handler whether to stop
// before each, for a handler that wants only the first few records;
// feedWhole() gives it the chunk, which a read of the whole file wants.
//
//   struct Counter {
//       void field(QByteArrayView) { ++fields; }
//       void endRecord(qsizetype) { ++records; }
//       bool stopRequested() { return false; }
//       qsizetype fields = 0, records = 0;
//   } counter;
//   RecordParser parser(counter, ',', {});
//   parser.feed("a,b\r\nc,d");
//   parser.finish();                // counter: 4 fields, 2 records
//
// A template, so that libcsv's callbacks reach the handler without a
// virtual call per field. Only data/ includes it.

#include "data/read_options.h"
#include "data/record_lines.h"

#include "threads/released_pages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <csv.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

namespace data {

/// What stopped a parse: a line, counted from 1, and what is wrong on it.
struct ParseProblem {
    enum class Kind { Quote, Nul, Text, Fields };
    Kind kind;
    qint64 line;
    QString reason; // "has a quote out of place"
};

/// What the parser needs of a read beyond its separator: lines to skip and
/// comment lines, as bytes of the text it is fed.
struct LineRules {
    int skipLines = 0;
    QByteArray commentPrefix;
};

template <typename Handler> class RecordParser {
public:
    RecordParser(Handler& handler, char separator, LineRules rules)
        : m_handler(handler)
        , m_rules(std::move(rules))
    {
        if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
            throw std::bad_alloc();
        csv_set_space_func(&m_parser, noSpaces);
        csv_set_delim(&m_parser, static_cast<unsigned char>(separator));
    }
    ~RecordParser()
    {
        threads::releasePagesBeforeFree(m_parser.entry_buf, m_parser.entry_size);
        csv_free(&m_parser);
    }
    RecordParser(const RecordParser&) = delete;
    RecordParser& operator=(const RecordParser&) = delete;

    /// Parses `bytes`, which follow those of the call before. Returns false
    /// once there is a problem or the handler has asked to stop; rethrows
    /// what the handler threw.
    bool feed(QByteArrayView bytes)
    {
        if (bytes.isEmpty()) // memchr must not see the null of an empty view
            return !halted();
        const bool mayHoldNul = std::memchr(bytes.data(), '\0', std::size_t(bytes.size())) != nullptr;
        // Files with LF alone are the common case; only a chunk with a CR needs the slower split.
        const bool hasCr = std::memchr(bytes.data(), '\r', std::size_t(bytes.size())) != nullptr;
        if (m_afterCr && bytes.startsWith('\n')) {
            // The LF of a CRLF that the chunks split: the line was counted at its CR.
            parse(bytes.first(1));
            bytes = bytes.sliced(1);
        }
        m_afterCr = false;
        while (!bytes.isEmpty() && !halted()) {
            const qsizetype end = hasCr ? lineEnd(bytes) : lfEnd(bytes);
            const QByteArrayView piece = end < 0 ? bytes : bytes.first(end + 1);
            line(piece, mayHoldNul);
            bytes = bytes.sliced(piece.size());
            if (end >= 0) {
                ++m_line;
                m_afterCr = piece.endsWith('\r');
            }
        }
        rethrow();
        return !halted();
    }

    /// As feed(), but libcsv takes the text whole rather than a line at a
    /// time, and the handler is asked whether to stop once a call, not once
    /// a line. Where a problem is found is worked out from where libcsv had
    /// got to. Text with a NUL, lines to skip or comments to pass over still
    /// goes a line at a time.
    bool feedWhole(QByteArrayView bytes)
    {
        if (bytes.isEmpty() || !m_rules.commentPrefix.isEmpty() || m_line <= m_rules.skipLines
            || std::memchr(bytes.data(), '\0', std::size_t(bytes.size())))
            return feed(bytes);
        m_stopped = m_stopped || m_handler.stopRequested();
        if (halted())
            return false;
        const TextStart start { m_line, m_recordStart, m_afterCr, m_betweenRecords, insideQuotes() };
        m_wholeFrom = m_recordsEnded;
        const std::size_t parsed = parse(bytes);
        const qint64 ended = m_recordsEnded - std::exchange(m_wholeFrom, -1);
        m_line += lineEnds(bytes, m_afterCr);
        m_afterCr = bytes.endsWith('\r');
        m_betweenRecords = m_parser.pstate == kRowNotBegun;
        if (m_problemRecord)
            m_problem->line = recordStartLine(bytes, start, *std::exchange(m_problemRecord, std::nullopt));
        if (parsed != std::size_t(bytes.size()))
            fail(ParseProblem::Kind::Quote,
                start.line + lineEnds(bytes.first(qsizetype(parsed)), start.afterCr),
                QStringLiteral("has a quote out of place"));
        else if (!m_betweenRecords && (start.betweenRecords || ended > 0))
            m_recordStart = openRecordLine(bytes, start);
        rethrow();
        return !halted();
    }

    /// Ends the text: the last record ends, or a quote still open is a problem.
    void finish()
    {
        if (halted())
            return;
        if (csv_fini(&m_parser, onField, onRecord, this) != 0)
            fail(ParseProblem::Kind::Quote, m_recordStart,
                QStringLiteral("opens a quote that is never closed"));
        rethrow();
    }

    /// Notes a problem the handler found; the first one stays.
    void fail(ParseProblem::Kind kind, qint64 line, const QString& reason)
    {
        if (!m_problem)
            m_problem = ParseProblem { kind, line, reason };
    }
    /// As fail(), on the line the record being parsed began on.
    void failRecord(ParseProblem::Kind kind, const QString& reason)
    {
        if (m_problem)
            return;
        m_problem = ParseProblem { kind, m_recordStart, reason };
        // Inside text parsed whole, the record is found once libcsv has returned.
        if (m_wholeFrom >= 0)
            m_problemRecord = m_recordsEnded - m_wholeFrom;
    }
    [[nodiscard]] const std::optional<ParseProblem>& problem() const { return m_problem; }
    /// The line the parser has got to.
    [[nodiscard]] qint64 currentLine() const { return m_line; }
    [[nodiscard]] bool halted() const { return m_problem || m_stopped; }
    /// Whether the text fed so far ends between records, as it does after a
    /// record's line end, a blank line or a comment line.
    [[nodiscard]] bool betweenRecords() const { return m_betweenRecords; }
    /// Goes on, between records, at line `line` of text that is fed from
    /// somewhere after where the parser has got to.
    void resumeAt(qint64 line)
    {
        m_line = line;
        m_afterCr = false;
    }

private:
    // libcsv's states, which its header leaves out.
    static constexpr int kRowNotBegun = 0;
    static constexpr int kFieldBegun = 2;

    [[nodiscard]] bool insideQuotes() const { return m_parser.pstate == kFieldBegun && m_parser.quoted; }

    // The line the record left open at the end of `bytes`, parsed whole from `start`, began on.
    [[nodiscard]] qint64 openRecordLine(QByteArrayView bytes, const TextStart& start) const
    {
        const qsizetype at = lastRecordStart(bytes, insideQuotes());
        return at < 0 ? start.line : m_line - lineEnds(bytes.sliced(at), false);
    }

    // libcsv trims spaces around unquoted fields by default; RFC 4180 keeps them.
    static int noSpaces(unsigned char) { return 0; }

    // Where the line at the start of `bytes`, whose lines end in LF alone,
    // ends: the index of its LF, or -1. memchr itself, as a line costs one
    // search and QByteArrayView's indexOf would add a call of its own.
    static qsizetype lfEnd(QByteArrayView bytes)
    {
        const void* end = std::memchr(bytes.data(), '\n', std::size_t(bytes.size()));
        return end ? static_cast<const char*>(end) - bytes.data() : -1;
    }

    // Where the line at the start of `bytes` ends: the index of its last byte, or -1.
    static qsizetype lineEnd(QByteArrayView bytes)
    {
        const auto* end
            = std::find_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; });
        if (end == bytes.end())
            return -1;
        const qsizetype at = end - bytes.begin();
        return *end == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? at + 1 : at;
    }

    static bool isBlank(QByteArrayView piece)
    {
        return std::all_of(piece.begin(), piece.end(), [](char c) { return c == '\r' || c == '\n'; });
    }

    void line(QByteArrayView piece, bool mayHoldNul)
    {
        m_stopped = m_stopped || m_handler.stopRequested();
        if (m_stopped || m_line <= m_rules.skipLines)
            return;
        if (m_betweenRecords) {
            // libcsv passes over blank lines between records by itself.
            if (isBlank(piece)
                || (!m_rules.commentPrefix.isEmpty() && piece.startsWith(m_rules.commentPrefix)))
                return;
            m_recordStart = m_line;
            m_betweenRecords = false;
        }
        if (mayHoldNul && std::memchr(piece.data(), '\0', std::size_t(piece.size())))
            return fail(ParseProblem::Kind::Nul, m_line,
                QStringLiteral("holds a NUL byte, so this is not a text file"));
        if (parse(piece) != std::size_t(piece.size()))
            fail(ParseProblem::Kind::Quote, m_line, QStringLiteral("has a quote out of place"));
    }

    std::size_t parse(QByteArrayView piece)
    {
        // libcsv grows a field's buffer by a fixed block, a copy each time;
        // a block as large as the buffer already is makes a long field's growth geometric.
        csv_set_blk_size(&m_parser, std::max<std::size_t>(m_parser.entry_size, kFieldBlockBytes));
        const std::size_t parsed
            = csv_parse(&m_parser, piece.data(), std::size_t(piece.size()), onField, onRecord, this);
        releaseFieldBuffer();
        return parsed;
    }

    // A long field's buffer is given back once the field has gone to the
    // handler, so that the reader does not hold the field's size twice for
    // the rest of the file; libcsv makes a new one when it next needs one.
    void releaseFieldBuffer()
    {
        if (m_parser.entry_pos == 0)
            dropLargeFieldBuffer();
    }
    // Also called while libcsv runs, just after a field: it reads the buffer
    // afresh from the parser at every character, and starts a new one where
    // there is none.
    void dropLargeFieldBuffer()
    {
        if (m_parser.entry_size < kKeptFieldBufferBytes)
            return;
        threads::releasePagesBeforeFree(m_parser.entry_buf, m_parser.entry_size);
        if (m_parser.free_func)
            m_parser.free_func(m_parser.entry_buf);
        else
            std::free(m_parser.entry_buf);
        m_parser.entry_buf = nullptr;
        m_parser.entry_size = 0;
        csv_set_blk_size(&m_parser, kFieldBlockBytes);
    }

    // No exception may unwind through libcsv's C frames: the callbacks keep
    // the first one, and feed() raises it once libcsv has returned.
    static void onField(void* bytes, std::size_t size, void* self)
    {
        auto* parser = static_cast<RecordParser*>(self);
        parser->guarded([&] {
            ++parser->m_fields;
            parser->m_handler.field(QByteArrayView(static_cast<const char*>(bytes), qsizetype(size)));
        });
        // A text parsed whole may hold many records after a long field.
        if (size >= kKeptFieldBufferBytes)
            parser->dropLargeFieldBuffer();
    }
    static void onRecord(int, void* self)
    {
        auto* parser = static_cast<RecordParser*>(self);
        parser->m_betweenRecords = true;
        const qsizetype fields = std::exchange(parser->m_fields, 0);
        parser->guarded([&] { parser->m_handler.endRecord(fields); });
        ++parser->m_recordsEnded;
    }
    template <typename Step> void guarded(const Step& step) noexcept
    {
        if (m_exception || m_problem)
            return;
        try {
            step();
        } catch (...) {
            m_exception = std::current_exception();
        }
    }
    void rethrow() const
    {
        if (m_exception)
            std::rethrow_exception(m_exception);
    }

    static constexpr std::size_t kFieldBlockBytes = 128; // libcsv's own
    static constexpr std::size_t kKeptFieldBufferBytes = std::size_t { 1 } << 20;

    Handler& m_handler;
    LineRules m_rules;
    csv_parser m_parser {};
    std::optional<ParseProblem> m_problem;
    std::exception_ptr m_exception;
    qsizetype m_fields = 0; // fields of the record being parsed
    qint64 m_line = 1;
    qint64 m_recordStart = 1;
    qint64 m_recordsEnded = 0;
    qint64 m_wholeFrom = -1; // m_recordsEnded where the text being parsed whole began; -1 otherwise
    std::optional<qint64> m_problemRecord; // the records ended in that text before the problem's
    bool m_betweenRecords = true;
    bool m_afterCr = false;
    bool m_stopped = false;
};

} // namespace data
