// The reader itself; what files give in the window is tested there.

#include "tests/data/collecting_sink.h"
#include "tests/data/scratch_dir.h"
#include "tests/support/printers.h"

#include "data/csv_reader.h"
#include "data/read_error.h"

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

TEST_F(CsvReaderTest, LongAsciiFieldsGoOnAsTheirBytesToASinkThatTakesThem)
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
        { "long_beyond_ascii", longWide, true, false },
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
        EXPECT_EQ(held->text(), QLatin1StringView(c.field));
        const QByteArray& bytes = held->bytes;
        EXPECT_EQ(bytes.first(LongField::kFront), QByteArray(LongField::kFront, '\0'));
        EXPECT_EQ(bytes.last(LongField::kBack), QByteArray(LongField::kBack, '\0'));
        EXPECT_EQ(first.longField(0, 2), nullptr);
    }
}

} // namespace
} // namespace data
