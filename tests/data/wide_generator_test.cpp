// The wide generator's records stand in for real files in the benchmarks:
// eight values a record, each 20 to 120 characters, about one in ten
// holding letters beyond ASCII, and the same records for the same seed.

#include "tests/support/printers.h"

#include "data/wide_generator.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>

namespace data {
namespace {

bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

TEST(WideGenerator, RecordsHaveTheShapeOfRealFiles)
{
    WideGenerator generator;
    constexpr int kRecords = 20'000;
    int foreign = 0;
    int shortest = WideGenerator::kMaxLength;
    int longest = 0;
    for (int i = 0; i < kRecords; ++i) {
        const QStringList record = generator.next();
        ASSERT_EQ(record.size(), WideGenerator::kColumns);
        for (const QString& value : record) {
            shortest = std::min(shortest, int(value.size()));
            longest = std::max(longest, int(value.size()));
            foreign += isAscii(value) ? 0 : 1;
            ASSERT_FALSE(value.startsWith(u' ') || value.endsWith(u' ')) << value.toStdString();
        }
    }
    EXPECT_EQ(shortest, WideGenerator::kMinLength);
    EXPECT_EQ(longest, WideGenerator::kMaxLength);
    const double share = double(foreign) / (kRecords * WideGenerator::kColumns);
    EXPECT_GT(share, 0.09);
    EXPECT_LT(share, 0.11);
    EXPECT_EQ(WideGenerator::captions().size(), WideGenerator::kColumns);
}

TEST(WideGenerator, SameSeedMakesTheSameRecordsAndAnotherSeedOthers)
{
    const auto digestOf = [](std::uint64_t seed) {
        WideGenerator generator(seed);
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (int i = 0; i < 1'000; ++i)
            digest.addData((generator.next().join(u'|') + u'\n').toUtf8());
        return digest.result();
    };
    EXPECT_EQ(digestOf(WideGenerator::kDefaultSeed), digestOf(WideGenerator::kDefaultSeed));
    EXPECT_NE(digestOf(WideGenerator::kDefaultSeed), digestOf(WideGenerator::kDefaultSeed + 1));
}

} // namespace
} // namespace data
