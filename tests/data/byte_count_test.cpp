// Counting a byte sixteen at a time gives std::count's answer, also where
// every byte matches for longer than a lane can count alone.

#include "data/byte_count.h"

#include <QByteArray>

#include <algorithm>

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(CountByte, AgreesWithCountingOneByOne)
{
    for (const qsizetype size :
        { 0, 1, 15, 16, 17, 255 * 16 - 1, 255 * 16, 255 * 16 + 1, 256 * 16, 5000 * 16 + 7 }) {
        const QByteArray every(size, '\n');
        QByteArray mixed(size, 'x');
        for (qsizetype i = 0; i < size; i += 3)
            mixed[i] = '\n';
        for (const QByteArray& bytes : { every, mixed }) {
            SCOPED_TRACE(::testing::Message() << size << " bytes");
            EXPECT_EQ(countByte(bytes, '\n'), std::count(bytes.begin(), bytes.end(), '\n'));
            EXPECT_EQ(countByte(bytes.sliced(std::min<qsizetype>(size, 1)), 'x'),
                std::count(bytes.begin() + std::min<qsizetype>(size, 1), bytes.end(), 'x'));
        }
    }
}

} // namespace
} // namespace data
