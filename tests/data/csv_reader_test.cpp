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
