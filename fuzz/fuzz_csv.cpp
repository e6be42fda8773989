// Reads fuzzer input as a file with data/'s CSV reader and checks it against
// the reference reader of fuzz/reference_csv.h:
//
//   printf '\x00a,b\n1,"2\r\n3"\n' > input; build/fuzz/fuzz_csv input
//
// The first byte fixes the read options, so that nothing is left to the
// guess: bits 0-1 the separator (comma, semicolon, tab, "|"), bit 2 no
// header, bit 3 longer rows as added columns, bit 4 the file written
// gzip-compressed, which must read exactly as the plain one; the encoding is
// UTF-8. Bits 5-7 give the size of the segments, 1 to 8 bytes, of a second
// read that splits the file among threads right after its header and must
// end exactly as the first. The rest is the file. Whether the first column holds row names is
// the guess's to say; the reference is told and follows. A file that is no
// table by its first bytes must be refused as such.
//
// On every input both must agree on success or failure, the captions and
// the rows, and on the line the error names; the progress the reader tells
// must never go back nor past the file's size. The same bytes are then read
// once more with every option automatic, where the reference cannot follow
// the guess: that read must end in rows as wide as the captions or in a
// ReadError, with the same rule for progress. Anything else aborts, which the
// fuzzer reports as a finding.

#include "reference_csv.h"

#include "data/csv_reader.h"
#include "data/file_kind.h"
#include "data/read_error.h"
#include "data/read_guess.h"
#include "data/split_parse.h"
#include "tests/data/collecting_sink.h"
#include "tests/data/gzip_bytes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Small blocks, so that every input closes a few.
constexpr qsizetype kBlockRows = 3;

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "fuzz_csv: %s\n%s\n", what, qPrintable(detail));
    std::abort();
}

// Keeps the rows as the suite's sink does, and checks the progress as it comes.
class CheckingSink final : public data::testing::CollectingSink {
public:
    using CollectingSink::rows;

    void header(const QStringList& captions, qint64 total) override
    {
        if (m_headers > 0)
            fail("header() told twice");
        CollectingSink::header(captions, total);
    }
    bool rows(data::RowBlock block) override
    {
        if (m_headers == 0)
            fail("rows before the header");
        progress(block.progress);
        return CollectingSink::rows(std::move(block));
    }
    void advanced(qint64 value) override { progress(value); }

    void expectSize(qint64 size) const
    {
        if (m_headers > 0 && m_total != size)
            fail("the progress total is not the file's size");
        if (m_last > size)
            fail("progress past the file's size");
    }

private:
    void progress(qint64 value)
    {
        if (value < m_last)
            fail("progress went back", QStringLiteral("%1 after %2").arg(value).arg(m_last));
        m_last = value;
    }

    qint64 m_last = 0;
};

QString describe(const QStringList& captions, const std::vector<QStringList>& rows)
{
    QString text = captions.join(u'|');
    for (const QStringList& row : rows)
        text += QStringLiteral("\n  ") + row.join(u'|');
    return text;
}

std::optional<long long> lineOf(const QString& message)
{
    static const QRegularExpression line(QStringLiteral("^Cannot open f\\.csv: line (\\d+) "));
    const QRegularExpressionMatch match = line.match(message);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

const QString& scratchFile()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("f.csv"));
    return path;
}

// The separator, the encoding and the rest found by the guess.
void readGuessed(qint64 size)
{
    CheckingSink sink;
    try {
        data::readCsvFile(scratchFile(), sink, {}, kBlockRows);
    } catch (const data::ReadError&) {
        return sink.expectSize(size);
    }
    sink.expectSize(size);
    for (const QStringList& row : sink.rows())
        if (row.size() != sink.m_captions.size())
            fail("a row is not as wide as the captions", describe(sink.m_captions, sink.rows()));
}

// A read split among threads, cuts everywhere, ends as the one-thread read
// did: the same message, or the same captions and rows.
void checkSplit(std::uint8_t first, const data::ReadOptions& options, const QString& error,
    const data::testing::CollectingSink& alone)
{
    // Now and then the first segments are small ones, from a byte each twice the one before.
    const data::SplitSizes sizes = data::setSplitSizes({ 1, 1 + (first >> 5), 0, 3, (first & 0x10) ? 1 : 0 });
    CheckingSink sink;
    QString splitError;
    try {
        data::readCsvFile(scratchFile(), sink, options, kBlockRows);
    } catch (const data::ReadError& failure) {
        splitError = failure.message();
    }
    data::setSplitSizes(sizes);
    if (splitError != error)
        fail("the split read ends otherwise", splitError + QStringLiteral("\n  on one thread: ") + error);
    if (error.isEmpty() && (sink.m_captions != alone.m_captions || sink.rows() != alone.rows()))
        fail("the split read's captions or rows differ",
            describe(sink.m_captions, sink.rows()) + QStringLiteral("\non one thread:\n")
                + describe(alone.m_captions, alone.rows()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr char kSeparators[] = { ',', ';', '\t', '|' };
    const fuzzref::ReferenceOptions reference { kSeparators[data[0] & 3],
        (data[0] & 4) ? fuzzref::HeaderLine::None : fuzzref::HeaderLine::First,
        (data[0] & 8) ? fuzzref::LongerRows::AddColumns : fuzzref::LongerRows::Refuse };
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray stored = (data[0] & 16) ? data::testing::gzipped(bytes) : bytes;
    {
        QFile file(scratchFile());
        if (!file.open(QIODevice::WriteOnly) || file.write(stored) != stored.size())
            fail("cannot write the scratch file");
    }
    data::ReadOptions options;
    options.separator = reference.separator;
    options.encoding = data::Encoding::Utf8;
    options.header
        = reference.header == fuzzref::HeaderLine::None ? data::HeaderLine::None : data::HeaderLine::First;
    options.longerRows = reference.longer == fuzzref::LongerRows::AddColumns ? data::LongerRows::AddColumns
                                                                             : data::LongerRows::Refuse;

    CheckingSink sink;
    bool ok = true;
    QString error;
    data::ErrorScope scope = data::ErrorScope::Text;
    try {
        data::readCsvFile(scratchFile(), sink, options, kBlockRows);
    } catch (const data::ReadError& failure) {
        ok = false;
        error = failure.message();
        scope = failure.scope();
    }
    sink.expectSize(stored.size());
    checkSplit(data[0], options, error, sink);
    // Bytes that start as gzip's are a compressed file, damaged as a rule,
    // which the reference knows nothing of: the guessed read's rules still hold.
    if (bytes.startsWith("\x1F\x8B")) {
        readGuessed(stored.size());
        return 0;
    }
    const QByteArrayView start = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 1 << 20));
    if (const std::optional<QString> reason = data::notATable(start)) {
        if (ok || scope != data::ErrorScope::File || !error.endsWith(*reason))
            fail("a file that is no table was not refused as one", error);
        readGuessed(stored.size());
        return 0;
    }
    fuzzref::ReferenceOptions told = reference;
    told.rowNames = data::guessFromStart(start, scratchFile(), options, bytes.size() < (1 << 20)).rowNames;
    const fuzzref::ReferenceResult expected = fuzzref::referenceRead(bytes, told);
    if (ok != expected.ok)
        fail(
            ok ? "the reader read what the reference refuses" : "the reader refused what the reference reads",
            error + u'\n' + describe(expected.captions, expected.rows));
    if (!ok && lineOf(error) != expected.errorLine)
        fail("the error names another line",
            error + QStringLiteral("\n  the reference: line %1").arg(expected.errorLine.value_or(-1)));
    if (ok && (sink.m_captions != expected.captions || sink.rows() != expected.rows))
        fail("captions or rows differ",
            describe(sink.m_captions, sink.rows()) + QStringLiteral("\nthe reference:\n")
                + describe(expected.captions, expected.rows));
    readGuessed(stored.size());
    return 0;
}
