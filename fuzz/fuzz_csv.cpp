// Reads fuzzer input as a file with data/'s CSV reader and checks it against
// the reference reader of fuzz/reference_csv.h:
//
//   printf '\x00a,b\n1,"2\r\n3"\n' > input; build/fuzz/fuzz_csv input
//
// The first byte fixes the read options, so that nothing is left to the
// guess: bits 0-1 the separator (comma, semicolon, tab, "|"), bit 2 no
// header, bit 3 longer rows as added columns; the encoding is UTF-8. Bits
// 4-7 give the size of the segments, 1 to 16 bytes, of a second read that
// splits the file among threads right after its header. The rest is the file.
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
#include "data/split_parse.h"
#include "tests/data/collecting_sink.h"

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

struct Outcome {
    bool ok = true;
    QString error;
    QStringList captions;
    std::vector<QStringList> rows;
};

// One read of the scratch file with `options`, its progress checked.
Outcome readWith(const QByteArray& bytes, const data::ReadOptions& options)
{
    CheckingSink sink;
    Outcome outcome;
    try {
        data::readCsvFile(scratchFile(), sink, options, kBlockRows);
    } catch (const data::ReadError& failure) {
        outcome.ok = false;
        outcome.error = failure.message();
    }
    sink.expectSize(bytes.size());
    outcome.captions = sink.m_captions;
    outcome.rows = sink.rows();
    return outcome;
}

void checkAgainstReference(const Outcome& read, const fuzzref::ReferenceResult& expected)
{
    if (read.ok != expected.ok)
        fail(read.ok ? "the reader read what the reference refuses"
                     : "the reader refused what the reference reads",
            read.error + u'\n' + describe(expected.captions, expected.rows));
    if (!read.ok && lineOf(read.error) != expected.errorLine)
        fail("the error names another line",
            read.error + QStringLiteral("\n  the reference: line %1").arg(expected.errorLine.value_or(-1)));
    if (read.ok && (read.captions != expected.captions || read.rows != expected.rows))
        fail("captions or rows differ",
            describe(read.captions, read.rows) + QStringLiteral("\nthe reference:\n")
                + describe(expected.captions, expected.rows));
}

// A read split among threads ends as the one-thread read does: the same
// message, or the same captions and rows.
void checkSplit(const Outcome& split, const Outcome& alone)
{
    if (split.ok != alone.ok || split.error != alone.error)
        fail("the split read ends otherwise",
            split.error + QStringLiteral("\n  on one thread: ") + alone.error);
    if (split.ok && (split.captions != alone.captions || split.rows != alone.rows))
        fail("the split read's captions or rows differ",
            describe(split.captions, split.rows) + QStringLiteral("\non one thread:\n")
                + describe(alone.captions, alone.rows));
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
    // A start that marks another kind of file (a PDF, a workbook) is refused
    // before any parse, which the reference does not follow.
    if (data::notATable(bytes))
        return 0;
    {
        QFile file(scratchFile());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fail("cannot write the scratch file");
    }
    data::ReadOptions options;
    options.separator = reference.separator;
    options.encoding = data::Encoding::Utf8;
    options.header
        = reference.header == fuzzref::HeaderLine::None ? data::HeaderLine::None : data::HeaderLine::First;
    options.longerRows = reference.longer == fuzzref::LongerRows::AddColumns ? data::LongerRows::AddColumns
                                                                             : data::LongerRows::Refuse;

    const Outcome alone = readWith(bytes, options);
    // Cuts everywhere, on three threads.
    const data::SplitSizes sizes = data::setSplitSizes({ 1, 1 + (data[0] >> 4), 0, 3 });
    const Outcome split = readWith(bytes, options);
    data::setSplitSizes(sizes);
    checkSplit(split, alone);
    checkAgainstReference(alone, fuzzref::referenceRead(bytes, reference));
    readGuessed(bytes.size());
    return 0;
}
