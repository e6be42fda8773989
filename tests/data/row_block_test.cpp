// A block's field ends are 32-bit: text past its limit is an error in every
// build, never an end that wrapped round. They are handed on as units, two
// an end, without a copy.

#include "data/row_block.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace data {
namespace {

TEST(RowBlock, TextPastTheLimitIsRefused)
{
    static_assert(RowBlock::kMaxTextUnits == 4'294'967'295);
    RowBlock block(2);
    block.textLimit = 5;
    block.append({ u"ab"_qs, u"cde"_qs });
    EXPECT_EQ(block.rowCount(), 1);
    EXPECT_THROW(block.appendField(u"f"_qs), std::length_error);
    EXPECT_EQ(block.field(0, 1), u"cde"_qs) << "the fields before stay as they were";
}

// Ends past 16 bits and past every growth of the list come out as units,
// low half first, ending in a '\0' as a QString's do; the units share the
// list's memory, and appending afterwards leaves what was handed out as it was.
TEST(FieldEndList, EndsGoOutAsSharedUnitsLowHalfFirst)
{
    FieldEndList ends;
    EXPECT_TRUE(ends.units().isEmpty());
    // Memory of the size the list takes, given back full of ones, for the list to be made in.
    {
        const QString dirty(2'048, QChar(0xFFFF));
    }
    ends.reserve(1'024);
    std::vector<std::uint32_t> kept;
    for (std::uint32_t i = 0; i < 1'000; ++i) {
        kept.push_back(i * 70'001u);
        ends.push_back(kept.back());
    }
    const QString units = ends.units();
    ASSERT_EQ(units.size(), 2 * 1'000);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(ends[i], kept[i]);
        ASSERT_EQ(units[qsizetype(2 * i)].unicode(), kept[i] & 0xFFFFu) << "end " << i;
        ASSERT_EQ(units[qsizetype(2 * i + 1)].unicode(), kept[i] >> 16) << "end " << i;
    }
    EXPECT_EQ(units.constData()[units.size()], QChar(0));
    EXPECT_EQ(ends.units().constData(), units.constData());
    ends.push_back(7);
    EXPECT_EQ(ends.back(), 7u);
    EXPECT_EQ(units.size(), 2 * 1'000);
    EXPECT_EQ(units[1'998].unicode(), kept.back() & 0xFFFFu);
    EXPECT_EQ(units.constData()[units.size()], QChar(0));
}

} // namespace
} // namespace data
