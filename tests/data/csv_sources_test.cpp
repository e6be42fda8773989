// Where a file's bytes come from: gzip-compressed files, files whose size
// the system does not know, and big files whose problems lie before their end.

#include "tests/data/collecting_sink.h"
#include "tests/data/gzip_bytes.h"
#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/csv_preview.h"
#include "data/csv_reader.h"
#include "data/read_error.h"
#include "data/read_guess.h"

#include <gtest/gtest.h>

namespace data {
namespace {

using testing::CollectingSink;
using testing::gzipped;
using testing::ScratchDir;
using Rows = std::vector<QStringList>;

struct Failure {
    QString message;
    ErrorScope scope = ErrorScope::File;
};

Failure failureOf(const QString& path, const ReadOptions& options = {})
{
    CollectingSink sink;
    try {
        readCsvFile(path, sink, options);
    } catch (const ReadError& error) {
        return { error.message(), error.scope() };
    }
    return {};
}

// Records of numbers, enough for a file of about `bytes`.
QByteArray numberRows(qsizetype bytes)
{
    QByteArray rows;
    rows.reserve(bytes + 16);
    for (int i = 0; rows.size() < bytes; ++i)
        rows += QByteArray::number(i) + ",x\n";
    return rows;
}

TEST(CompressedFile, ReadsAsTheTextItHoldsWithTheGuessAndProgressByCompressedBytes)
{
    ScratchDir dir;
    const QByteArray text = "Name;Stadt\nM\xFC"
                            "ller;K\xF6ln\nAnna;Z\xFC"
                            "rich\n";
    const QByteArray compressed = gzipped(text);
    CollectingSink sink;
    // The name says nothing of the compression: the bytes do.
    const ReadSummary summary = readCsvFile(dir.write(u"kunden.csv"_qs, compressed), sink);
    EXPECT_EQ(sink.m_captions, (QStringList { u"Name"_qs, u"Stadt"_qs }));
    EXPECT_EQ(sink.rows(), (Rows { { u"Müller"_qs, u"Köln"_qs }, { u"Anna"_qs, u"Zürich"_qs } }));
    EXPECT_EQ(summary.encoding, Encoding::Windows1252);
    EXPECT_TRUE(summary.compressed);
    EXPECT_EQ(sink.m_total, compressed.size());
    EXPECT_EQ(sink.m_blocks.back().progress, compressed.size());
}

TEST(CompressedFile, ReadsEveryMemberOfAConcatenatedFileAndAFileOfManyChunks)
{
    ScratchDir dir;
    const QByteArray many = "n,x\n" + numberRows(3 << 20);
    CollectingSink sink;
    readCsvFile(dir.write(u"big.gz"_qs,
                    gzipped(many.first(many.indexOf('\n', 1 << 20) + 1))
                        + gzipped(many.sliced(many.indexOf('\n', 1 << 20) + 1))),
        sink);
    const Rows rows = sink.rows();
    ASSERT_EQ(qsizetype(rows.size()), many.count('\n') - 1);
    EXPECT_EQ(rows.back().front(), QString::number(qsizetype(rows.size()) - 1));
}

TEST(CompressedFile, CountsLinesAsThePlainFileAndTakesEveryOption)
{
    ScratchDir dir;
    const QByteArray text = "# made by hand\nmeta\na;b\n1;2\n\n3;4;5\n";
    ReadOptions options;
    options.commentPrefix = u"#"_qs;
    options.skipLines = 2;
    EXPECT_EQ(failureOf(dir.write(u"f.csv.gz"_qs, gzipped(text)), options).message,
        u"Cannot open f.csv.gz: line 6 has 3 fields, the header has 2"_qs);
    const CsvPreview preview = previewCsvFile(dir.write(u"p.csv.gz"_qs, gzipped(text)), options);
    EXPECT_EQ(preview.captions, (QStringList { u"a"_qs, u"b"_qs }));
    EXPECT_EQ(preview.rows, (Rows { { u"1"_qs, u"2"_qs } }));
    EXPECT_EQ(preview.problem, u"line 6 has 3 fields, the header has 2"_qs);
    EXPECT_EQ(guessReadOptions(dir.write(u"g.gz"_qs, gzipped(text)), options).separator, ';');
}

TEST(CompressedFile, DamagedOrCutShortSaysSoAsAProblemOfTheFile)
{
    ScratchDir dir;
    const QByteArray whole = gzipped("a,b\n" + numberRows(100000));
    QByteArray damaged = whole;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    damaged[damaged.size() / 2 + 1] = char(damaged[damaged.size() / 2 + 1] ^ 0x55);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        { "cut", whole.first(whole.size() / 2), "the compressed file is cut short" },
        { "damaged", damaged, "the compressed data is damaged" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Failure failure = failureOf(dir.write(u"d.gz"_qs, c.bytes));
        EXPECT_EQ(failure.message, u"Cannot open d.gz: "_qs + QString::fromLatin1(c.reason));
        EXPECT_EQ(failure.scope, ErrorScope::File);
    }
}

TEST(CompressedFile, CancelsBetweenChunks)
{
    ScratchDir dir;
    CollectingSink sink;
    sink.stopAfter(1);
    EXPECT_NO_THROW(readCsvFile(dir.write(u"c.gz"_qs, gzipped("n,x\n" + numberRows(4 << 20))), sink, {}, 10));
    EXPECT_EQ(sink.m_blocks.size(), 1u);
}

// A big file's problem is told as a small file's: the line and what is
// wrong, never that the file changed, wherever in the file it lies.
TEST(BigFile, NamesAProblemBeforeItsLastMebibyteByItsLine)
{
    const qsizetype size = 5 << 20;
    const QByteArray rows = numberRows(size);
    struct Case {
        const char* name;
        qsizetype at; // where the bad line goes
        QByteArray line;
        const char* reason;
    };
    const Case cases[] = {
        { "fields_in_the_first_mebibyte", 4096, "1,2,3\n", "has 3 fields, the header has 2" },
        { "quote_in_the_middle", size / 2, "x\"y,1\n", "has a quote out of place" },
        { "nul_in_the_middle", size / 2, QByteArray("z\0,1\n", 5),
            "holds a NUL byte, so this is not a text file" },
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype at = rows.indexOf('\n', c.at) + 1;
        const QByteArray bytes = "n,x\n" + rows.first(at) + c.line + rows.sliced(at);
        const qint64 line = rows.first(at).count('\n') + 2;
        const QString expected = QStringLiteral("line %1 %2").arg(line).arg(QString::fromLatin1(c.reason));
        EXPECT_EQ(failureOf(dir.write(u"big.csv"_qs, bytes)).message, u"Cannot open big.csv: "_qs + expected);
        // The same inside a compressed copy, whose inflation runs ahead on a thread of its own.
        EXPECT_EQ(failureOf(dir.write(u"big.gz"_qs, gzipped(bytes))).message,
            u"Cannot open big.gz: "_qs + expected);
    }
}

// The kernel's files give 0 or a page as their size; they are read to their end.
TEST(UnknownSize, AFileInProcIsReadToItsEnd)
{
    QFile limits(u"/proc/self/limits"_qs);
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const qsizetype lines = limits.readAll().count('\n');
    ASSERT_EQ(QFileInfo(limits).size(), 0);
    CollectingSink sink;
    readCsvFile(u"/proc/self/limits"_qs, sink);
    EXPECT_TRUE(sink.m_captions.front().startsWith(u"Limit"_qs));
    EXPECT_EQ(qsizetype(sink.rows().size()), lines - 1);
    EXPECT_EQ(sink.m_total, 0) << "a stream's progress has no total";
}

} // namespace
} // namespace data
