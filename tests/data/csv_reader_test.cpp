// The reader itself; what files give in the window is tested there.

#include "tests/data/collecting_sink.h"
#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/csv_reader.h"
#include "data/read_error.h"
#include "data/split_parse.h"

#include <QRegularExpression>

#include <limits>

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace data {
namespace {

using testing::CollectingSink;

class CsvReaderTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) { return m_dir.write(name, bytes); }

    testing::ScratchDir m_dir;
};

TEST_F(CsvReaderTest, HandsRowsOnInBlocksWithTheirProgress)
{
    QByteArray bytes = "n,square\n";
    for (int i = 0; i < 10; ++i)
        bytes += QByteArray::number(i) + ',' + QByteArray::number(i * i) + '\n';
    CollectingSink sink;
    readCsvFile(write(u"squares.csv"_qs, bytes), sink, {}, 4);
    EXPECT_EQ(sink.m_headers, 1);
    EXPECT_EQ(sink.m_total, bytes.size());
    ASSERT_EQ(sink.m_blocks.size(), 3u);
    EXPECT_EQ(sink.m_blocks[2].rowCount(), 2);
    EXPECT_EQ(sink.m_blocks.back().progress, bytes.size());
    const std::vector<QStringList> rows = sink.rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[9], (QStringList { u"9"_qs, u"81"_qs }));
}

TEST_F(CsvReaderTest, StopsWithoutAnErrorWhenTheSinkAsks)
{
    QByteArray bytes = "a\n";
    for (int i = 0; i < 100; ++i)
        bytes += "x\n";
    bytes += "\"never closed\n"; // never reached
    CollectingSink sink;
    sink.stopAfter(1);
    EXPECT_NO_THROW(readCsvFile(write(u"long.csv"_qs, bytes), sink, {}, 10));
    EXPECT_EQ(sink.m_blocks.size(), 1u);
}

TEST_F(CsvReaderTest, ErrorAfterSomeBlocksKeepsThemHandedOn)
{
    QByteArray bytes = "a\n";
    for (int i = 0; i < 10; ++i)
        bytes += "x\n";
    bytes += "x,y\n";
    CollectingSink sink;
    try {
        readCsvFile(write(u"late.csv"_qs, bytes), sink, {}, 4);
        ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.message(), u"Cannot open late.csv: line 12 has 2 fields, the header has 1"_qs);
    }
    EXPECT_EQ(sink.rows().size(), 8u);
}

} // namespace
} // namespace data

namespace data {
namespace {

// A sink that takes long fields, as the window's loader does.
class LongFieldSink final : public testing::CollectingSink {
public:
    [[nodiscard]] bool takesLongFields() const override { return true; }
};

TEST_F(CsvReaderTest, LongFieldsGoOnApartToASinkThatTakesThem)
{
    const QByteArray longAscii(kLongFieldBytes, 'y');
    const QByteArray longWide = QByteArray(kLongFieldBytes, 'z') + "\xC3\xA9"; // ends in "é"
    const QByteArray shortAscii(kLongFieldBytes - 1, 'x');
    const struct {
        const char* name;
        QByteArray field;
        bool takes;
        bool expectLong;
    } cases[] = {
        { "long_ascii", longAscii, true, true },
        { "long_ascii_to_a_sink_that_takes_none", longAscii, false, false },
        { "long_beyond_ascii", longWide, true, true },
        { "just_short_of_long", shortAscii, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(u"long.csv"_qs, "id,note,after\n1,\"" + c.field + "\",end\n2,short,end\n");
        LongFieldSink taking;
        CollectingSink plain;
        CollectingSink& sink = c.takes ? static_cast<CollectingSink&>(taking) : plain;
        readCsvFile(path, sink);
        const std::vector<QStringList> rows = sink.rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0], (QStringList { u"1"_qs, QString::fromUtf8(c.field), u"end"_qs }));
        EXPECT_EQ(rows[1], (QStringList { u"2"_qs, u"short"_qs, u"end"_qs }));
        std::size_t longFields = 0;
        for (const RowBlock& block : sink.m_blocks)
            longFields += block.longFields.size();
        ASSERT_EQ(longFields, c.expectLong ? 1u : 0u);
        if (!c.expectLong)
            continue;
        const RowBlock& first = sink.m_blocks.front();
        const LongField* held = first.longField(0, 1);
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(first.fieldView(0, 1).isEmpty()) << "the long field is widened into the block's text";
        EXPECT_EQ(held->first(), QString::fromUtf8(c.field));
        const QByteArray& bytes = held->bytes;
        EXPECT_EQ(bytes.first(LongField::kFront), QByteArray(LongField::kFront, '\0'));
        EXPECT_EQ(bytes.last(LongField::kBack), QByteArray(LongField::kBack, '\0'));
        EXPECT_EQ(first.longField(0, 2), nullptr);
    }
}

// The bytes a read hands libcsv at a time.
constexpr qint64 kChunkBytes = qint64 { 1 } << 20;

// Reads on one thread, never split, while it lives.
class OneThreadOnly {
public:
    OneThreadOnly()
        : m_before(setSplitSizes({ kNever, 1, kNever, 1 }))
    {
    }
    ~OneThreadOnly() { setSplitSizes(m_before); }
    OneThreadOnly(const OneThreadOnly&) = delete;
    OneThreadOnly& operator=(const OneThreadOnly&) = delete;

private:
    static constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    SplitSizes m_before;
};

// A file of two-field records after which `tail` starts at byte `offset`, and the line it starts on.
std::pair<QByteArray, qint64> placedAt(qint64 offset, QByteArrayView tail)
{
    QByteArray bytes = "a,b\n";
    bytes.reserve(offset + tail.size());
    qint64 line = 2;
    for (; offset - bytes.size() >= 8; ++line)
        bytes += "x,y\n";
    bytes += "x," + QByteArray(offset - bytes.size() - 3, 'y') + '\n';
    bytes += tail;
    return { bytes, line + 1 };
}

TEST_F(CsvReaderTest, NamesTheRightLineWhereverAChunkEnds)
{
    const struct {
        const char* name;
        qint64 fromEnd; // where the tail starts, from the end of the first chunk
        QByteArrayView tail;
        qint64 line; // of the problem, from the tail's first
        const char* reason;
    } cases[] = {
        { "long_record_begun_before_the_end", -3, "c,d,e\n", 0, "has 3 fields" },
        { "long_record_ending_on_the_end", -5, "c,d,e\n", 0, "has 3 fields" },
        { "long_record_just_before_the_end", -1, "c,d,e\n", 0, "has 3 fields" },
        { "long_record_on_the_end", 0, "c,d,e\n", 0, "has 3 fields" },
        { "long_record_just_after_the_end", 1, "c,d,e\n", 0, "has 3 fields" },
        { "quote_just_before_the_end", -4, "c,d\"e\n", 0, "has a quote out of place" },
        { "quote_on_the_end", -3, "c,d\"e\n", 0, "has a quote out of place" },
        { "quote_just_after_the_end", -2, "c,d\"e\n", 0, "has a quote out of place" },
        { "quoted_lines_across_the_end", -5, "\"p\nq\r\nr\",s\nc,d,e\n", 3, "has 3 fields" },
        { "quoted_lines_then_a_quote", -2, "\"p\r\nq\"r\n", 1, "has a quote out of place" },
        { "crlf_split_by_the_end", -4, "c,d\r\nc,d,e\n", 1, "has 3 fields" },
        { "lone_cr_just_before_the_end", -4, "c,d\rc,d,e\n", 1, "has 3 fields" },
        { "quote_opened_before_the_end", -4, "c,\"d\ne\n", 0, "opens a quote that is never closed" },
    };
    const OneThreadOnly oneThread;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [bytes, tailLine] = placedAt(kChunkBytes + c.fromEnd, c.tail);
        CollectingSink sink;
        try {
            readCsvFile(write(u"chunks.csv"_qs, bytes), sink);
            ADD_FAILURE() << "no error";
        } catch (const ReadError& error) {
            const QRegularExpressionMatch found
                = QRegularExpression(u"^Cannot open chunks.csv: line (\\d+) (.*)$"_qs).match(error.message());
            ASSERT_TRUE(found.hasMatch()) << error.message().toStdString();
            EXPECT_EQ(found.captured(1).toLongLong(), tailLine + c.line);
            EXPECT_TRUE(found.captured(2).startsWith(QLatin1StringView(c.reason)))
                << found.captured(2).toStdString();
        }
    }
}

} // namespace
} // namespace data

namespace data {
namespace {

// A long value of `piece` repeated past a long field's size, around `middle`.
QString longValue(const QString& piece, const QString& middle = {})
{
    QString half;
    while (half.size() < kLongFieldBytes / 2)
        half += piece;
    return half + middle + half;
}

QByteArray encodedIn(const char* encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    QByteArray bytes = encoder.encode(text);
    return bytes;
}

TEST_F(CsvReaderTest, LongFieldsBeyondAsciiAreTheFilesTextInANarrowFormWhereTheyCanBe)
{
    enum class Form { Latin1, Utf16 };
    const QString latin1 = longValue(u"café crème à ÿ "_qs, u"\u00A0\u00FF"_qs);
    const QString withCjk = longValue(u"plain ascii "_qs, u"日本語"_qs);
    const QString withEuro = longValue(u"prix é "_qs, u"5 €"_qs);
    // The first byte beyond ASCII lies past the part of the file a guess reads.
    const QString lateAccent = QString(2 * kLongFieldBytes, u'a') + u"é"_qs;
    const struct {
        const char* name;
        QByteArray file;
        Encoding encoding;
        QString expected;
        Form form;
        Encoding readAs;
    } cases[] = {
        { "utf8_latin1", "id,note\n1,\"" + latin1.toUtf8() + "\"\n", Encoding::Automatic, latin1,
            Form::Latin1, Encoding::Utf8 },
        { "utf8_cjk", "id,note\n1," + withCjk.toUtf8() + "\n", Encoding::Automatic, withCjk, Form::Utf16,
            Encoding::Utf8 },
        { "windows1252_latin1", "id,note\n1," + latin1.toLatin1() + "\n", Encoding::Windows1252, latin1,
            Form::Latin1, Encoding::Windows1252 },
        { "windows1252_euro", "id,note\n1," + encodedIn("windows-1252", withEuro) + "\n",
            Encoding::Windows1252, withEuro, Form::Utf16, Encoding::Windows1252 },
        { "windows1252_after_ascii_read_as_utf8", "id,note\n1," + lateAccent.toLatin1() + "\n",
            Encoding::Automatic, lateAccent, Form::Latin1, Encoding::Windows1252 },
        { "utf16le_latin1", encodedIn("UTF-16LE", u"id,note\n1,"_qs + latin1 + u"\n"_qs), Encoding::Automatic,
            latin1, Form::Latin1, Encoding::Utf16LittleEndian },
        { "utf16be_cjk", encodedIn("UTF-16BE", u"id,note\n1,"_qs + withCjk + u"\n"_qs), Encoding::Automatic,
            withCjk, Form::Utf16, Encoding::Utf16BigEndian },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadOptions options;
        options.encoding = c.encoding;
        LongFieldSink sink;
        const ReadSummary summary = readCsvFile(write(u"long.csv"_qs, c.file), sink, options);
        EXPECT_EQ(summary.encoding, c.readAs);
        ASSERT_EQ(sink.rows().size(), 1u);
        ASSERT_FALSE(sink.m_blocks.empty());
        const RowBlock& block = sink.m_blocks.front();
        const LongField* held = block.longField(0, 1);
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(block.fieldView(0, 1).isEmpty()) << "the long field is widened into the block's text";
        EXPECT_EQ(block.field(0, 0), u"1"_qs);
        ASSERT_EQ(held->isLatin1(), c.form == Form::Latin1);
        if (held->isLatin1()) {
            EXPECT_TRUE(held->text() == c.expected) << "the Latin-1 text is not the file's";
            EXPECT_EQ(held->bytes.first(LongField::kFront), QByteArray(LongField::kFront, '\0'));
            EXPECT_EQ(held->bytes.last(LongField::kBack), QByteArray(LongField::kBack, '\0'));
        } else {
            EXPECT_TRUE(held->wideText() == c.expected) << "the UTF-16 text is not the file's";
            EXPECT_EQ(QStringView(held->wide).first(LongField::kFrontUnits),
                QString(LongField::kFrontUnits, u'\0'));
            EXPECT_EQ(
                QStringView(held->wide).last(LongField::kBackUnits), QString(LongField::kBackUnits, u'\0'));
        }
    }
}

TEST_F(CsvReaderTest, LongFieldThatIsNotTextInTheEncodingIsRefusedWithItsLine)
{
    // After UTF-8 text beyond ASCII, the file is UTF-8 and a bad byte is a fault.
    const QByteArray bad = QByteArray(kLongFieldBytes, 'x') + "\xE9" + QByteArray(16, 'x');
    const QString path = write(u"bad.csv"_qs, "id,note\n1,caf\xC3\xA9\n2," + bad + "\n");
    LongFieldSink sink;
    try {
        readCsvFile(path, sink);
        FAIL() << "the file was read";
    } catch (const ReadError& error) {
        EXPECT_TRUE(error.message().contains(u"line 3 is not UTF-8 text"_qs))
            << error.message().toStdString();
    }
}

} // namespace
} // namespace data
