#include "data/csv_reader.h"

#include "data/chunk_transcoder.h"
#include "data/field_counter.h"
#include "data/field_decoder.h"
#include "data/file_source.h"
#include "data/read_error.h"
#include "data/read_guess.h"
#include "data/record_parser.h"
#include "data/split_parse.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace data {
namespace {

constexpr qint64 kChunkBytes = 1 << 20;
// The first block's room per row; later blocks take the room the one before grew to.
constexpr qsizetype kCharsPerRowGuess = 64;

LineRules lineRules(const FileGuess& guess)
{
    return { guess.options.skipLines, encodedPrefix(guess.options.commentPrefix, guess.options.encoding) };
}

// The widest record of the file, for a read that keeps longer rows' fields
// as added columns. What is wrong in the file is left to the read itself.
qsizetype widestRecord(const QString& path, const FileGuess& guess, RowSink& sink, qint64 maxBytes)
{
    FileSource file(path);
    FieldCounter counter(0, [&] { return sink.stopRequested(); });
    RecordParser parser(counter, *guess.options.separator, lineRules(guess));
    ChunkTranscoder transcoder(guess.options.encoding, guess.byteOrderMark);
    qint64 read = 0;
    for (QByteArray chunk; read < maxBytes && !(chunk = file.read(kChunkBytes)).isEmpty();) {
        read += chunk.size();
        if (!parser.feed(transcoder.next(chunk)))
            return counter.widest();
    }
    if (read < maxBytes)
        parser.finish();
    return counter.widest();
}

// One pass of libcsv over a file, a chunk at a time, into blocks of rows.
// Callbacks cannot throw through the C library, so the parser notes the
// first problem and the loop raises it once libcsv has returned.
class CsvRead {
public:
    CsvRead(const QString& name, RowSink& sink, const FileGuess& guess, qsizetype blockRows, qsizetype width,
        bool maySplit)
        : m_name(name)
        , m_sink(sink)
        , m_guess(guess)
        , m_blockRows(blockRows)
        , m_width(width)
        , m_decoder(guess.options.encoding == Encoding::Windows1252
                      || guess.options.encoding == Encoding::Iso8859_15
                  ? guess.options.encoding
                  : Encoding::Utf8,
              guess.utf8FromStart ? FieldDecoder::FallBack::ToWindows1252 : FieldDecoder::FallBack::None)
        , m_parser(*this, *guess.options.separator, lineRules(guess))
        , m_splitSizes(splitSizes())
        , m_maySplit(maySplit)
    {
    }

    ReadSummary read(FileSource& file, QByteArray chunk, qint64 maxBytes)
    {
        m_total = file.size();
        ChunkTranscoder transcoder(m_guess.options.encoding, m_guess.byteOrderMark);
        if (!feedAll(file, std::move(chunk), transcoder, maxBytes) || stopRequested())
            return summary();
        file.checkUnchanged();
        transcoder.finish();
        noteTranscoding(transcoder);
        m_parser.finish();
        if (const std::optional<ParseProblem>& problem = m_parser.problem())
            throw ReadError(message(problemText(*problem)), ErrorScope::Text);
        if (!m_hasHeader)
            throw ReadError(message(QStringLiteral("the file is empty; its first line must be the header")));
        flush();
        return summary();
    }

    // The parser's handler.
    void field(QByteArrayView bytes)
    {
        if (!m_hasHeader) {
            QString caption;
            if (!m_decoder.appendTo(caption, bytes))
                return failText();
            m_captions.push_back(caption);
        } else if (m_rowFields++ < m_block.width) {
            const qsizetype units = m_decoder.decode(bytes, m_block.room(bytes.size()));
            if (units < 0)
                return failText();
            m_block.endField(units);
        }
    }
    void endRecord(qsizetype fields)
    {
        m_rowFields = 0;
        if (m_stopped)
            return;
        if (!m_hasHeader)
            return takeHeader();
        const qsizetype width = m_block.width;
        if (fields > width) {
            m_longer = fields;
            const QString of = m_guess.options.header == HeaderLine::First
                ? QStringLiteral("the header")
                : QStringLiteral("the first record");
            return m_parser.fail(ParseProblem::Kind::Fields, m_parser.recordLine(),
                QStringLiteral("has %1 fields, %2 has %3").arg(fields).arg(of).arg(width));
        }
        for (qsizetype missing = fields; missing < width; ++missing)
            m_block.endField();
        if (m_block.rowCount() >= m_blockRows || m_block.usedUnits() >= kBlockUnits)
            flush();
    }
    [[nodiscard]] bool stopRequested()
    {
        m_stopped = m_stopped || m_sink.stopRequested();
        return m_stopped;
    }

private:
    // Feeds the file to the parser a chunk at a time. Returns false when the
    // read ends early at `maxBytes`, with nothing more to say.
    bool feedAll(FileSource& file, QByteArray chunk, ChunkTranscoder& transcoder, qint64 maxBytes)
    {
        while (!chunk.isEmpty() && !stopRequested()) {
            QByteArrayView text = transcoder.next(chunk);
            // Only UTF-16 changes the bytes' count; a byte order mark is dropped at the start.
            if (splitRest(file, text, m_read + chunk.size() - text.size())) {
                chunk = file.read(kChunkBytes);
                continue;
            }
            if (m_parser.feed(text))
                noteTranscoding(transcoder);
            m_read += chunk.size();
            m_sink.advanced(std::min(m_total, m_read));
            if (m_read >= maxBytes)
                return false;
            if (m_parser.halted())
                break;
            chunk = file.read(kChunkBytes);
        }
        return true;
    }

    // Feeds `text`, read at `offset`, up to the first line end past the bytes
    // read alone, and from the first record after it parses the rest of the
    // file on every thread. Returns whether it did, the file then read on
    // where that parse left off; otherwise `text` is what is still to be fed.
    bool splitRest(FileSource& file, QByteArrayView& text, qint64 offset)
    {
        if (!m_maySplit || offset + text.size() <= m_splitSizes.firstBytes)
            return false;
        for (qsizetype from = std::max<qint64>(0, m_splitSizes.firstBytes - offset); from < text.size();) {
            const void* lf = std::memchr(text.data() + from, '\n', std::size_t(text.size() - from));
            if (!lf)
                return false;
            const qsizetype cut = static_cast<const char*>(lf) - text.data() + 1;
            m_parser.feed(text.first(cut));
            text = text.sliced(cut);
            offset += cut;
            from = 0;
            if (m_parser.halted())
                return false;
            if (m_hasHeader && m_parser.betweenRecords()) {
                m_read = offset;
                split(file);
                return true;
            }
        }
        return false;
    }

    void split(FileSource& file)
    {
        m_maySplit = false;
        flush();
        if (m_stopped)
            return;
        const SplitEnd end = parseSplit({ file, *m_guess.options.separator, lineRules(m_guess).commentPrefix,
                                            m_decoder.encoding(), m_block.width, m_blockRows },
            { m_read, m_parser.currentLine(), m_decoder.mayFallBack() }, m_sink);
        m_stopped = end.how == SplitEnd::How::Stopped;
        m_read = end.offset;
        file.seek(end.offset);
        m_parser.resumeAt(end.line);
        if (!end.mayFallBack)
            m_decoder.settle();
    }

    // The converter stops before the first character that is not UTF-16, where the parser has got to.
    void noteTranscoding(const ChunkTranscoder& transcoder)
    {
        if (!m_parser.halted() && transcoder.hasError())
            m_parser.fail(
                ParseProblem::Kind::Text, m_parser.currentLine(), QStringLiteral("is not UTF-16 text"));
    }

    ReadSummary summary() const
    {
        return { m_decoder.encoding() == Encoding::Utf8 ? m_guess.options.encoding : m_decoder.encoding() };
    }

    void failText()
    {
        m_parser.fail(ParseProblem::Kind::Text, m_parser.recordLine(),
            QStringLiteral("is not %1 text").arg(encodingName(m_decoder.encoding())));
    }

    void takeHeader()
    {
        const qsizetype given = m_captions.size();
        const qsizetype width = std::max(m_width, given);
        QStringList captions;
        if (m_guess.options.header == HeaderLine::First)
            captions = m_captions;
        while (captions.size() < width)
            captions << numberedCaption(captions.size() + 1);
        m_block = RowBlock(width);
        m_block.reserve(m_blockRows, kCharsPerRowGuess);
        m_hasHeader = true;
        m_sink.header(captions, m_total);
        if (m_guess.options.header == HeaderLine::None) {
            // With no header, the first record is a row like the others.
            for (const QString& field : std::as_const(m_captions))
                m_block.appendField(field);
            endRecord(given);
        }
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

    // The problem, then the likely cause where the file's start shows one.
    QString problemText(const ParseProblem& problem) const
    {
        QString text = QStringLiteral("line %1 %2").arg(problem.line).arg(problem.reason);
        if (problem.kind == ParseProblem::Kind::Fields) {
            if (m_guess.otherSeparator)
                text += QStringLiteral(" · the fields seem to be separated by %1")
                            .arg(separatorName(*m_guess.otherSeparator));
            else if (m_guess.options.header == HeaderLine::First && m_guess.countAfterFirst == m_longer)
                text += QStringLiteral(" · the first line may not be the header");
        }
        if (problem.kind == ParseProblem::Kind::Text && m_guess.options.encoding == Encoding::Utf8)
            text += QStringLiteral(" · the text may be in another encoding");
        if (m_guess.startsWithHash && problem.kind != ParseProblem::Kind::Nul)
            text += QStringLiteral(" · the lines that start with \"#\" may be comments");
        return text;
    }

    QString message(const QString& reason) const { return cannotOpen(m_name, reason); }

    QString m_name;
    RowSink& m_sink;
    const FileGuess& m_guess;
    qsizetype m_blockRows;
    qsizetype m_width;
    FieldDecoder m_decoder;
    RecordParser<CsvRead> m_parser;
    QStringList m_captions;
    RowBlock m_block;
    qsizetype m_rowFields = 0; // fields of the record being parsed, kept or not
    qsizetype m_longer = 0; // the fields of the record longer than the header
    SplitSizes m_splitSizes;
    qint64 m_total = 0;
    qint64 m_read = 0;
    bool m_maySplit;
    bool m_hasHeader = false;
    bool m_stopped = false;
};

} // namespace

ReadSummary readCsvFile(const QString& path, RowSink& sink, const ReadOptions& options, qsizetype blockRows)
{
    return readCsvStart(path, sink, options, blockRows, std::numeric_limits<qint64>::max());
}

ReadSummary readCsvStart(
    const QString& path, RowSink& sink, const ReadOptions& options, qsizetype blockRows, qint64 maxBytes)
{
    FileSource file(path);
    try {
        QByteArray first = file.read(kChunkBytes);
        const FileGuess guess = guessFromStart(first, path, options, first.size() >= file.size());
        const qsizetype width
            = options.longerRows == LongerRows::AddColumns ? widestRecord(path, guess, sink, maxBytes) : 0;
        const Encoding encoding = guess.options.encoding;
        const bool maySplit = maxBytes == std::numeric_limits<qint64>::max()
            && encoding != Encoding::Utf16LittleEndian && encoding != Encoding::Utf16BigEndian;
        return CsvRead(file.name(), sink, guess, blockRows, width, maySplit)
            .read(file, std::move(first), maxBytes);
    } catch (const std::bad_alloc&) {
        throw ReadError(cannotOpen(file.name(), QStringLiteral("not enough memory")));
    }
}

} // namespace data
