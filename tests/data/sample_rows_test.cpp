#include "tests/data/collecting_sink.h"
#include "tests/support/printers.h"

#include "data/sample_rows.h"

#include <gtest/gtest.h>

namespace data {
namespace {

using testing::CollectingSink;

TEST(SampleRows, AreTheGeneratorsSequenceInBlocks)
{
    CollectingSink sink;
    generateSampleRows(10, sink, 4, 7);
    EXPECT_EQ(sink.m_captions, SampleGenerator::captions());
    EXPECT_EQ(sink.m_total, 10);
    ASSERT_EQ(sink.m_blocks.size(), 3u);
    EXPECT_EQ(sink.m_blocks[0].rowCount(), 4);
    EXPECT_EQ(sink.m_blocks[2].rowCount(), 2);
    EXPECT_EQ(sink.m_blocks[1].progress, 8);
    EXPECT_EQ(sink.m_blocks[2].progress, 10);

    SampleGenerator generator(7);
    for (const QStringList& row : sink.rows()) {
        const SampleRecord record = generator.next();
        EXPECT_EQ(row, (QStringList { record.name, record.age, record.birth }));
    }
}

TEST(SampleRows, StopWhenTheSinkAsks)
{
    CollectingSink sink;
    sink.stopAfter(2);
    generateSampleRows(100, sink, 10);
    EXPECT_EQ(sink.m_blocks.size(), 2u);
}

} // namespace
} // namespace data
