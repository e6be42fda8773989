#include "automation/variant.h"
#include "tests/support/printers.h"
#include <gtest/gtest.h>
using namespace automation;
TEST(VariantSmoke, Builds) { EXPECT_EQ(Variant(std::int32_t{40}).toString(), QStringLiteral("40")); }
