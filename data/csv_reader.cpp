#include "data/csv_reader.h"

#include "data/byte_source.h"
#include "data/chunk_transcoder.h"
#include "data/field_counter.h"
#include "data/field_decoder.h"
#include "data/file_kind.h"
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
// DOS ended a text file with Ctrl-Z; spreadsheets drop one after the last line.
constexpr char kEndOfFileMark = '\x1A';

// The caption of the column of row names, which the file leaves empty.
const QString kRowNamesCaption = QStringLiteral("Row");

// Feeds text to a parser, holding back a last Ctrl-Z until more text shows
// that it was not the end.
template <typename Parser> class TextFeed {
public:
    explicit TextFeed(Parser& parser)
        : m_parser(parser)
    {
    }

    bool feed(QByteArrayView text)
    {
        if (text.isEmpty())
            return !m_parser.halted();
        if (std::exchange(m_heldMark, false) && !m_parser.feedWhole(QByteArrayView(&kEndOfFileMark, 1)))
            return false;
        m_heldMark = text.endsWith(kEndOfFileMark);
        return m_parser.feedWhole(m_heldMark ? text.chopped(1) : text);
    }

private:
    Parser& m_parser;
    bool m_heldMark = false;
};

// The widest record of the file, for a read that keeps longer rows' fields
// as added columns. What is wrong in the file is left to the read itself.
qsizetype widestRecord(const QString& path, const FileGuess& guess, RowSink& sink, qint64 maxBytes)
{
    ByteSource source(path);
    FieldCounter counter(0, [&] { return sink.stopRequested(); });
    RecordParser parser(counter, *guess.options.separator, lineRules(guess));
    TextFeed feed(parser);
    ChunkTranscoder transcoder(guess.options.encoding, guess.byteOrderMark);
    qint64 read = 0;
    for (QByteArray chunk; read < maxBytes && !(chunk = source.read(kChunkBytes)).isEmpty();) {
        read += chunk.size();
        if (!feed.feed(transcoder.next(chunk)))
            return counter.widest();
    }
    if (read < maxBytes)
        parser.finish();
    return counter.widest();
}

// A separator as a hint names it: runs of spaces are "spaces".
QString hintedSeparator(char separator)
{
    return separator == ' ' ? QStringLiteral("spaces") : separatorName(separator);
}

// What text a message says a line is not: UTF-16's byte order is no part of it.
QString textName(Encoding encoding)
{
    if (encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian)
        return QStringLiteral("UTF-16");
    return encodingName(encoding);
}

FieldDecoder decoderFor(const FileGuess& guess)
{
    const Encoding encoding = guess.options.encoding;
    return FieldDecoder(encodingForm(encoding) == EncodingForm::SingleByte ? encoding : Encoding::Utf8,
        guess.utf8FromStart ? FieldDecoder::FallBack::ToWindows1252 : FieldDecoder::FallBack::None);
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
        , m_decoder(decoderFor(guess))
        , m_parser(*this, *guess.options.separator, lineRules(guess))
        , m_splitSizes(splitSizes())
        , m_maySplit(maySplit)
        , m_takesLongFields(sink.takesLongFields())
    {
    }

    ReadSummary read(ByteSource& source, QByteArray chunk, qint64 maxBytes)
    {
        m_source = &source;
        ChunkTranscoder transcoder(m_guess.options.encoding, m_guess.byteOrderMark);
        if (!feedAll(std::move(chunk), transcoder, maxBytes) || stopRequested())
            return summary();
        if (m_parser.halted()) {
            // The read stopped on a problem before the file's end: only a
            // change of its size or time says the file itself changed.
            source.checkStatus();
        } else {
            source.checkUnchanged();
            transcoder.finish();
            noteTranscoding(transcoder);
            m_parser.finish();
        }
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
            if (isLongField(bytes))
                return appendLongField(bytes);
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
        if (fields > width)
            return failLonger(fields, width);
        for (qsizetype missing = fields; missing < width; ++missing)
            m_block.endField();
        // A long field goes on at once, so that no block gathers them.
        if (m_block.rowCount() >= m_blockRows || m_block.usedUnits() >= kBlockUnits || m_block.longBytes > 0)
            flush();
    }
    [[nodiscard]] bool stopRequested()
    {
        m_stopped = m_stopped || m_sink.stopRequested();
        return m_stopped;
    }

private:
    [[nodiscard]] bool isLongField(QByteArrayView bytes) const
    {
        return m_takesLongFields && bytes.size() >= kLongFieldBytes;
    }
    // Decoded here, on the reader's thread, into a buffer of its own that
    // the grid keeps as it is, never widened where it is Latin-1.
    void appendLongField(QByteArrayView bytes)
    {
        LongField held;
        if (!m_decoder.decodeLong(bytes, held))
            return failText();
        m_block.appendLongField(std::move(held));
    }

    // Feeds the file to the parser a chunk at a time. Returns false when the
    // read ends early at `maxBytes`, with nothing more to say.
    bool feedAll(QByteArray chunk, ChunkTranscoder& transcoder, qint64 maxBytes)
    {
        TextFeed feed(m_parser);
        while (!chunk.isEmpty() && !stopRequested()) {
            QByteArrayView text = transcoder.next(chunk);
            // Text split off is not converted: its bytes are the file's, but for a byte order mark at the
            // start.
            if (splitRest(feed, text, m_read + chunk.size() - text.size())) {
                chunk = m_source->read(kChunkBytes);
                continue;
            }
            if (feed.feed(text))
                noteTranscoding(transcoder);
            m_read += chunk.size();
            m_sink.advanced(progress());
            if (m_read >= maxBytes)
                return false;
            if (m_parser.halted())
                break;
            chunk = m_source->read(kChunkBytes);
        }
        return true;
    }

    // Feeds `text`, read at `offset`, up to the first line end past the bytes
    // read alone, and from the first record after it parses the rest of the
    // file on every thread. Returns whether it did, the file then read on
    // where that parse left off; otherwise `text` is what is still to be fed.
    bool splitRest(TextFeed<RecordParser<CsvRead>>& feed, QByteArrayView& text, qint64 offset)
    {
        if (!m_maySplit || offset + text.size() <= m_splitSizes.firstBytes)
            return false;
        for (qsizetype from = std::max<qint64>(0, m_splitSizes.firstBytes - offset); from < text.size();) {
            const void* lf = std::memchr(text.data() + from, '\n', std::size_t(text.size() - from));
            if (!lf)
                return false;
            const qsizetype cut = static_cast<const char*>(lf) - text.data() + 1;
            feed.feed(text.first(cut));
            text = text.sliced(cut);
            offset += cut;
            from = 0;
            if (m_parser.halted())
                return false;
            if (m_hasHeader && m_parser.betweenRecords()) {
                split(offset);
                return true;
            }
        }
        return false;
    }

    void split(qint64 offset)
    {
        m_maySplit = false;
        FileSource& file = *m_source->plainFile();
        m_read = offset;
        flush();
        if (m_stopped)
            return;
        const SplitEnd end = parseSplit({ file, *m_guess.options.separator, lineRules(m_guess).commentPrefix,
                                            m_decoder.encoding(), m_block.width, m_blockRows },
            { offset, m_parser.currentLine(), m_decoder.hasReadBeyondAscii(), m_progressShown }, m_sink);
        m_stopped = end.how == SplitEnd::How::Stopped;
        m_progressShown = end.progress;
        m_read = end.offset;
        m_source->seek(end.offset);
        m_parser.resumeAt(end.line);
        if (end.beyondAscii)
            m_decoder.noteBeyondAscii();
    }

    // The file's bytes as stored, so that a compressed file's bar moves with its reads.
    // Never less than told before: a split read goes back to where it cut.
    [[nodiscard]] qint64 progress()
    {
        const qint64 total = m_source->progressTotal();
        m_progressShown = std::max(
            m_progressShown, total > 0 ? std::min(total, m_source->progress()) : m_source->progress());
        return m_progressShown;
    }

    // The converter stops before the first character it cannot read, where the parser has got to.
    void noteTranscoding(const ChunkTranscoder& transcoder)
    {
        if (!m_parser.halted() && transcoder.hasError())
            m_parser.fail(ParseProblem::Kind::Text, m_parser.currentLine(),
                QStringLiteral("is not %1 text").arg(textName(m_guess.options.encoding)));
    }

    ReadSummary summary() const
    {
        ReadSummary summary;
        summary.encoding
            = m_decoder.encoding() == Encoding::Utf8 ? m_guess.options.encoding : m_decoder.encoding();
        summary.form = { *m_guess.options.separator, summary.encoding, m_guess.lineEnd,
            m_guess.byteOrderMark > 0, m_guess.separatorLine };
        summary.rowNames = m_guess.rowNames;
        summary.utf16ByZeros = m_guess.utf16ByZeros;
        summary.compressed = m_source && m_source->isCompressed();
        if (m_block.width == 1)
            summary.unlistedSeparator = m_guess.unlistedSeparator;
        return summary;
    }

    void failText()
    {
        // After UTF-8 text beyond ASCII, the file is UTF-8 with a fault, not another encoding.
        const bool afterUtf8 = m_decoder.encoding() == Encoding::Utf8 && m_decoder.hasReadBeyondAscii()
            && m_guess.byteOrderMark == 0;
        m_parser.failRecord(ParseProblem::Kind::Text,
            QStringLiteral("is not %1 text%2")
                .arg(encodingName(m_decoder.encoding()),
                    afterUtf8 ? QStringLiteral(", though the lines before it are") : QString()));
        m_utf8Fault = afterUtf8;
    }

    void failLonger(qsizetype fields, qsizetype width)
    {
        m_longer = fields;
        const QString of = m_guess.options.header == HeaderLine::First ? QStringLiteral("the header")
                                                                       : QStringLiteral("the first record");
        m_parser.failRecord(ParseProblem::Kind::Fields,
            QStringLiteral("has %1 fields, %2 has %3").arg(fields).arg(of).arg(width));
    }

    void takeHeader()
    {
        const bool first = m_guess.options.header == HeaderLine::First;
        QStringList captions;
        if (first && m_guess.rowNames)
            captions << kRowNamesCaption;
        if (first)
            captions << m_captions;
        const qsizetype width = std::max({ m_width, qsizetype(captions.size()), m_captions.size() });
        while (captions.size() < width)
            captions << numberedCaption(captions.size() + 1);
        m_block = RowBlock(captions.size());
        m_block.reserve(m_blockRows, kCharsPerRowGuess);
        m_hasHeader = true;
        m_sink.header(captions, m_source->progressTotal());
        if (!first) {
            // With no header, the first record is a row like the others.
            for (const QString& field : std::as_const(m_captions))
                m_block.appendField(field);
            endRecord(m_captions.size());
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
        next.progress = progress();
        m_stopped = !m_sink.rows(std::move(next));
    }

    // The problem, then the likely cause where the file's start shows one.
    QString problemText(const ParseProblem& problem) const
    {
        QString text = QStringLiteral("line %1 %2").arg(problem.line).arg(problem.reason);
        if (problem.kind == ParseProblem::Kind::Fields) {
            if (const std::optional<char> other
                = m_guess.otherSeparator ? m_guess.otherSeparator : m_guess.unlistedSeparator)
                text += QStringLiteral(" · the fields seem to be separated by %1")
                            .arg(hintedSeparator(*other));
            else if (m_guess.options.header == HeaderLine::First && m_guess.countAfterFirst == m_longer)
                text += QStringLiteral(" · the first line may not be the header");
        }
        if (problem.kind == ParseProblem::Kind::Text && m_guess.options.encoding == Encoding::Utf8
            && !m_utf8Fault)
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
    ByteSource* m_source = nullptr;
    QStringList m_captions;
    RowBlock m_block;
    qsizetype m_rowFields = 0; // fields of the record being parsed, kept or not
    qsizetype m_longer = 0; // the fields of the record longer than the header
    SplitSizes m_splitSizes;
    qint64 m_read = 0;
    qint64 m_progressShown = 0;
    bool m_maySplit;
    bool m_takesLongFields;
    bool m_hasHeader = false;
    bool m_stopped = false;
    bool m_utf8Fault = false;
};

} // namespace

QString ReadSummary::unlistedSeparatorName() const
{
    return unlistedSeparator ? hintedSeparator(*unlistedSeparator) : QString();
}

ReadSummary readCsvFile(const QString& path, RowSink& sink, const ReadOptions& options, qsizetype blockRows)
{
    return readCsvStart(path, sink, options, blockRows, std::numeric_limits<qint64>::max());
}

ReadSummary readCsvStart(
    const QString& path, RowSink& sink, const ReadOptions& options, qsizetype blockRows, qint64 maxBytes)
{
    ByteSource source(path);
    try {
        QByteArray first = source.read(kChunkBytes);
        if (const std::optional<QString> reason = notATable(first))
            throw ReadError(cannotOpen(source.name(), *reason));
        const FileGuess guess = guessFromStart(first, path, options, first.size() < kChunkBytes);
        const qsizetype width
            = options.longerRows == LongerRows::AddColumns ? widestRecord(path, guess, sink, maxBytes) : 0;
        const bool maySplit = maxBytes == std::numeric_limits<qint64>::max() && source.plainFile()
            && encodingForm(guess.options.encoding) != EncodingForm::Converted;
        return CsvRead(source.name(), sink, guess, blockRows, width, maySplit)
            .read(source, std::move(first), maxBytes);
    } catch (const std::bad_alloc&) {
        throw ReadError(cannotOpen(source.name(), QStringLiteral("not enough memory")));
    }
}

} // namespace data
