// A file split among threads reads as it does on one thread: the same
// captions, rows, encoding and first error, wherever its cuts fall.

#include "tests/data/collecting_sink.h"
#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/csv_reader.h"
#include "data/file_source.h"
#include "data/read_error.h"
#include "data/split_parse.h"

#include <QFile>

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

namespace data {
namespace {

using testing::CollectingSink;

// The sizes every read uses while it lives, then those before.
class ScopedSplitSizes {
public:
    explicit ScopedSplitSizes(const SplitSizes& sizes)
        : m_before(setSplitSizes(sizes))
    {
    }
    ~ScopedSplitSizes() { setSplitSizes(m_before); }
    ScopedSplitSizes(const ScopedSplitSizes&) = delete;
    ScopedSplitSizes& operator=(const ScopedSplitSizes&) = delete;

private:
    SplitSizes m_before;
};

// Reads split right after the header into segments of `segmentBytes` on
// `threads` threads, the first ones from `rampBytes` up where that is not 0.
SplitSizes splitInto(qint64 segmentBytes, unsigned threads, qint64 rampBytes = 0)
{
    return { 1, segmentBytes, 0, threads, rampBytes };
}
const SplitSizes kOneThread { std::numeric_limits<qint64>::max(), 1, 0, 1 };

struct Outcome {
    QStringList captions;
    std::vector<QStringList> rows;
    Encoding encoding = Encoding::Automatic;
    QString error;
    std::size_t blocks = 0;
};

Outcome readWith(const SplitSizes& sizes, const QString& path, const ReadOptions& options = {})
{
    const ScopedSplitSizes scoped(sizes);
    CollectingSink sink;
    Outcome outcome;
    try {
        outcome.encoding = readCsvFile(path, sink, options).encoding;
    } catch (const ReadError& error) {
        outcome.error = error.message();
    }
    outcome.captions = sink.m_captions;
    outcome.rows = sink.rows();
    outcome.blocks = sink.m_blocks.size();
    return outcome;
}

enum class FirstSegments { Even, AlsoSmall };

// Each thread count with even segments, and with FirstSegments::AlsoSmall
// the last also with small first segments of 1, 2, 4… bytes, whose cuts fall elsewhere.
std::vector<std::pair<unsigned, qint64>> threadsAndRamps(
    const std::vector<unsigned>& threadCounts, FirstSegments first)
{
    std::vector<std::pair<unsigned, qint64>> runs;
    for (const unsigned threads : threadCounts)
        runs.emplace_back(threads, 0);
    if (first == FirstSegments::AlsoSmall)
        runs.emplace_back(threadCounts.back(), 1);
    return runs;
}

// Every cut of a file split into segments of each size from 1 to `largest`
// bytes, on a few thread counts, against the one-thread read.
void expectSame(const QString& path, const ReadOptions& options, const std::vector<qint64>& segmentBytes,
    const std::vector<unsigned>& threadCounts = { 2, 3, 7 }, FirstSegments first = FirstSegments::AlsoSmall)
{
    const Outcome alone = readWith(kOneThread, path, options);
    for (const auto& [threads, ramp] : threadsAndRamps(threadCounts, first)) {
        for (const qint64 bytes : segmentBytes) {
            SCOPED_TRACE(::testing::Message()
                << threads << " threads, segments of " << bytes << " bytes, the first from " << ramp);
            const Outcome split = readWith(splitInto(bytes, threads, ramp), path, options);
            EXPECT_EQ(split.error, alone.error);
            EXPECT_EQ(split.captions, alone.captions);
            EXPECT_EQ(split.encoding, alone.encoding);
            if (alone.error.isEmpty()) {
                ASSERT_EQ(split.rows, alone.rows);
                continue;
            }
            // Before an error, blocks end in other places, so either read may have handed on more rows.
            const std::size_t both = std::min(split.rows.size(), alone.rows.size());
            ASSERT_TRUE(std::equal(alone.rows.begin(), alone.rows.begin() + both, split.rows.begin()));
        }
    }
}

void expectSameEverywhere(const QString& path, const ReadOptions& options, qint64 largest)
{
    std::vector<qint64> sizes;
    for (qint64 bytes = 1; bytes <= largest; ++bytes)
        sizes.push_back(bytes);
    expectSame(path, options, sizes);
}

class SplitParseTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) { return m_dir.write(u"split.csv"_qs, bytes); }

    testing::ScratchDir m_dir;
};

// Quoted line breaks of each kind, quotes doubled inside quotes, separators
// in quotes, blank lines and text beyond ASCII: some cut falls inside each.
TEST_F(SplitParseTest, QuotedLineBreaksCrossEveryCut)
{
    const QByteArray bytes = "Name,Note,City\n"
                             "\"Hollick, Brandt\",\"two\nlines\",Lyon\n"
                             "Ann,\"says \"\"hi\"\"\r\nand \"\"bye\"\"\",Köln\r\n"
                             "\n"
                             "\"\n\",\"\r\n\r\n\",\"\"\n"
                             "Zoë,plain,\"São Paulo\"\r"
                             "last,\"no line end\",x";
    const QString path = write(bytes);
    ASSERT_GT(readWith(splitInto(7, 3), path).blocks, 3u) << "the file was not split";
    expectSameEverywhere(path, {}, qint64(bytes.size()));
}

// Every outcome the one-thread read has, reached with cuts before, inside
// and after the record that decides it.
TEST_F(SplitParseTest, EveryOutcomeIsTheOneThreadReadsWhereverTheCutsFall)
{
    ReadOptions comments;
    comments.commentPrefix = u"#"_qs;
    ReadOptions noHeader;
    noHeader.header = HeaderLine::None;
    ReadOptions longer;
    longer.longerRows = LongerRows::AddColumns;
    const QByteArray body = "a,b\n1,2\n\"3\n3\",4\n5,6\n";
    const struct Case {
        const char* name;
        QByteArray bytes;
        ReadOptions options;
    } cases[] = {
        { "too_many_fields_late", body + "7,8\n9,10,11\n12,13\n", {} },
        { "quote_out_of_place", body + "7,8\"x\n9,10\n", {} },
        { "quote_never_closed", body + "7,\"8\n9,10\n", {} },
        { "nul_byte", body + QByteArray("7,\0\n9,10\n", 9), {} },
        { "windows_1252_after_ascii", body + "7,caf\xE9\n9,10\n", {} },
        { "bad_utf8_after_utf8", body + "7,café\n8,caf\xE9\n9,10\n", {} },
        { "comment_with_a_lone_quote", body + "#it\"s\n7,8\n#\"\n9,10\n", comments },
        // The lone quote turns the cuts' quote state over, and one lands inside a record that parses.
        { "comment_quote_then_quoted_break", "a,b\n#\"\n1,\"x\n,\"\"\n\"\n2,3\n", comments },
        { "no_header", body + "7,8\n", noHeader },
        { "longer_rows_add_columns", body + "7,8,9\n10\n", longer },
        { "blank_lines_at_the_end", body + "\n\r\n\n", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameEverywhere(write(c.bytes), c.options, 12);
    }
}

// Past the start the encoding guess saw, the first field beyond ASCII still
// decides between UTF-8 and Windows-1252, in whichever segment it lies.
TEST_F(SplitParseTest, TheFirstFieldBeyondAsciiDecidesTheEncodingInAnySegment)
{
    QByteArray ascii = "a,b\n";
    while (ascii.size() <= (1 << 20) + 64)
        ascii += "1,2\n";
    const struct Case {
        const char* name;
        QByteArray tail;
        Encoding encoding;
    } cases[] = {
        { "utf8", "7,café\n8,9\n", Encoding::Utf8 },
        { "windows_1252", "7,caf\xE9\n8,9\n", Encoding::Windows1252 },
        { "utf8_then_not", "7,café\n" + QByteArray("1,2\n").repeated(200) + "8,caf\xE9\n",
            Encoding::Automatic },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(ascii + c.tail);
        EXPECT_EQ(readWith(kOneThread, path).encoding, c.encoding);
        expectSame(path, {}, { 64, 4096 }, { 4 }, FirstSegments::Even);
    }
}

// A change to the file while its segments are read fails the load, however
// far the segments had got.
TEST_F(SplitParseTest, FileChangedDuringTheSplitReadFails)
{
    QByteArray bytes = "n\n";
    for (int i = 0; i < 2000; ++i)
        bytes += QByteArray::number(i) + '\n';
    const QString path = write(bytes);
    class ChangingSink : public CollectingSink {
    public:
        explicit ChangingSink(QString path)
            : m_path(std::move(path))
        {
        }
        bool rows(RowBlock block) override
        {
            if (m_blocks.size() == 1) {
                QFile file(m_path);
                EXPECT_TRUE(file.open(QIODevice::Append));
                file.write("2000\n");
            }
            return CollectingSink::rows(std::move(block));
        }

    private:
        QString m_path;
    } sink(path);
    const ScopedSplitSizes scoped(splitInto(64, 4));
    try {
        readCsvFile(path, sink, {}, 16);
        ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.message(), u"Cannot open split.csv: the file changed while it was read"_qs);
    }
}

// Progress never goes back, though the rows before the cut were handed on
// with the whole first chunk read, and each segment tells its own.
TEST_F(SplitParseTest, ProgressNeverGoesBackAcrossTheCut)
{
    QByteArray bytes = "n\n";
    for (int i = 0; i < 500; ++i)
        bytes += QByteArray::number(i) + '\n';
    class ProgressSink : public CollectingSink {
    public:
        using CollectingSink::rows;
        bool rows(RowBlock block) override
        {
            told.push_back(block.progress);
            return CollectingSink::rows(std::move(block));
        }
        void advanced(qint64 progress) override { told.push_back(progress); }
        std::vector<qint64> told;
    } sink;
    const ScopedSplitSizes scoped({ 1, 64, 200, 3 });
    readCsvFile(write(bytes), sink, {}, 8);
    ASSERT_GT(sink.m_blocks.size(), 10u);
    EXPECT_TRUE(std::is_sorted(sink.told.begin(), sink.told.end()));
    EXPECT_EQ(sink.told.back(), bytes.size());
    EXPECT_EQ(sink.rows().size(), 500u);
}

// The sink's stop ends the split read at once, without an error, with the
// rows handed on before it in order.
TEST_F(SplitParseTest, SinkStopsTheSplitRead)
{
    QByteArray bytes = "n\n";
    for (int i = 0; i < 5000; ++i)
        bytes += QByteArray::number(i) + '\n';
    CollectingSink sink;
    sink.stopAfter(3);
    const ScopedSplitSizes scoped(splitInto(256, 4));
    EXPECT_NO_THROW(readCsvFile(write(bytes), sink, {}, 16));
    EXPECT_EQ(sink.m_blocks.size(), 3u);
    const std::vector<QStringList> rows = sink.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], QStringList { QString::number(i) });
}

// The first segments are small, each twice the one before, so that the
// first rows come soon; the rest are cut evenly. Each segment starts a
// record where the one before ends.
TEST_F(SplitParseTest, FirstSegmentsGrowTwofoldThenTheRestAreEven)
{
    constexpr qint64 kLine = 10;
    const QByteArray bytes = "n\n" + QByteArray("123456789\n").repeated(100'000);
    const FileSource file(write(bytes));
    const ScopedSplitSizes scoped(splitInto(qint64 { 1 } << 20, 4, 1000));
    const std::vector<SplitRange> ranges = splitRanges(file, 2);

    // An even segment is a quarter of the rest; the ramp stops at half of it.
    const std::vector<qint64> ramp { 1000, 2000, 4000, 8000, 16000, 32000, 64000 };
    ASSERT_EQ(ranges.size(), ramp.size() + 4);
    qint64 at = 2;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ranges[k].begin, at);
        EXPECT_EQ((ranges[k].begin - 2) % kLine, 0) << "not at a record's start";
        at = ranges[k].end;
        const qint64 size = ranges[k].end - ranges[k].begin;
        const qint64 expected = k < ramp.size() ? ramp[k] : (bytes.size() - 2 - 127'000) / 4;
        EXPECT_NEAR(double(size), double(expected), double(kLine));
    }
    EXPECT_EQ(at, bytes.size());
}

TEST(QuoteState, LineEndsOutsideQuotes)
{
    const struct Case {
        const char* name;
        QByteArrayView bytes;
        bool insideAtStart;
        qsizetype end;
        bool insideAtEnd;
    } cases[] = {
        { "plain_line", "ab\ncd", false, 2, false },
        { "lone_cr", "ab\rcd", false, 2, false },
        { "break_in_quotes_passed_over", "\"a\nb\"\n", false, 5, false },
        { "starting_inside_a_quote", "a\nb\",c\n", true, 6, false },
        { "doubled_quote_stays_inside", "\"\"\"\n", false, -1, true },
        { "none", "abc", false, -1, false },
    };
    for (const Case& c : cases) {
        bool inside = c.insideAtStart;
        EXPECT_EQ(lineEndOutsideQuotes(c.bytes, inside), c.end) << c.name;
        if (c.end < 0) {
            EXPECT_EQ(inside, c.insideAtEnd) << c.name;
        }
    }
    EXPECT_TRUE(hasOddQuotes("a\"b\"\"c"));
    EXPECT_FALSE(hasOddQuotes("\"\"x"));
}

} // namespace
} // namespace data
