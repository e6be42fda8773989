// A block's field ends are 32-bit: text past its limit is an error in every
// build, never an end that wrapped round.

#include "data/row_block.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

} // namespace
} // namespace data
