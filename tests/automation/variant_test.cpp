#include "automation/automation_error.h"
#include "automation/dispatch.h"
#include "automation/variant.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace automation {
namespace {

// A value never changes kind by accident.
static_assert(!std::is_convertible_v<Variant, bool>);
static_assert(!std::is_constructible_v<bool, Variant>);
static_assert(!std::is_constructible_v<Variant, bool>);
static_assert(!std::is_constructible_v<Variant, double>);
static_assert(!std::is_constructible_v<Variant, long long>);
static_assert(!std::is_constructible_v<Variant, unsigned>);
static_assert(std::is_constructible_v<Variant, std::int16_t>);
static_assert(std::is_constructible_v<Variant, Boolean>);

class Dummy : public Dispatch { };

enum class Target { Int32, Int16, String, Boolean };

struct ConversionCase {
    const char* name;
    Variant input;
    Target target;
    Variant expected; // empty when an error is expected
    int error = 0;
};

Variant convert(const Variant& input, Target target)
{
    switch (target) {
    case Target::Int32: return input.toInt32();
    case Target::Int16: return input.toInt16();
    case Target::String: return input.toString();
    case Target::Boolean: return input.toBoolean();
    }
    return {};
}

RefPtr<Dispatch> object()
{
    return makeRef<Dummy>();
}

const ConversionCase kConversions[] = {
    { "int32_from_int32", std::int32_t { 250 }, Target::Int32, std::int32_t { 250 } },
    { "int32_from_int16", std::int16_t { -7 }, Target::Int32, std::int32_t { -7 } },
    { "int32_from_true", Boolean::True, Target::Int32, std::int32_t { -1 } },
    { "int32_from_empty", Variant(), Target::Int32, std::int32_t { 0 } },
    { "int32_from_numeric_string", u"40", Target::Int32, std::int32_t { 40 } },
    { "int32_rounds_half_to_even", 2.5f, Target::Int32, std::int32_t { 2 } },
    { "int32_rounds_half_up_to_even", 3.5f, Target::Int32, std::int32_t { 4 } },
    { "int32_rounds_negative_half_to_even", -2.5f, Target::Int32, std::int32_t { -2 } },
    { "int32_rounds_negative_half_away_to_even", -3.5f, Target::Int32, std::int32_t { -4 } },
    { "int16_rounds_half_to_even", 3.5f, Target::Int16, std::int16_t { 4 } },
    { "int32_from_word", u"forty", Target::Int32, {}, 13 },
    { "int32_from_null", Variant::null(), Target::Int32, {}, 94 },
    { "int32_from_object", object(), Target::Int32, {}, 13 },
    { "int32_overflow", 3e9f, Target::Int32, {}, 6 },
    { "int16_from_int32", std::int32_t { 2 }, Target::Int16, std::int16_t { 2 } },
    { "int16_upper_bound", std::int32_t { 32767 }, Target::Int16, std::int16_t { 32767 } },
    { "int16_overflow", std::int32_t { 32768 }, Target::Int16, {}, 6 },
    { "int16_negative_overflow", std::int32_t { -32769 }, Target::Int16, {}, 6 },
    { "int16_from_object", object(), Target::Int16, {}, 13 },
    { "string_from_int32", std::int32_t { 40 }, Target::String, u"40" },
    { "string_from_int16", std::int16_t { -1 }, Target::String, u"-1" },
    { "string_from_single", 1.5f, Target::String, u"1.5" },
    { "string_from_empty", Variant(), Target::String, u"" },
    { "string_from_boolean", Boolean::False, Target::String, u"False" },
    { "string_from_string", u"Dazoza, ?", Target::String, u"Dazoza, ?" },
    { "string_from_null", Variant::null(), Target::String, {}, 94 },
    { "string_from_object", object(), Target::String, {}, 13 },
    { "boolean_from_boolean", Boolean::True, Target::Boolean, Boolean::True },
    { "boolean_from_nonzero", std::int32_t { 5 }, Target::Boolean, Boolean::True },
    { "boolean_from_zero", std::int16_t { 0 }, Target::Boolean, Boolean::False },
    { "boolean_from_word", u"true", Target::Boolean, Boolean::True },
    { "boolean_from_empty", Variant(), Target::Boolean, Boolean::False },
    { "boolean_from_other_word", u"maybe", Target::Boolean, {}, 13 },
    { "boolean_from_object", object(), Target::Boolean, {}, 13 },
};

TEST(Variant, ConvertsAsThePlatformDoes)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(c.name);
        if (c.error != 0) {
            EXPECT_RUNTIME_ERROR(convert(c.input, c.target), c.error);
        } else {
            EXPECT_EQ(convert(c.input, c.target), c.expected);
        }
    }
}

TEST(Variant, KindsStayDistinct)
{
    EXPECT_EQ(Variant(Boolean::True).kind(), VariantKind::Boolean);
    EXPECT_NE(Variant(Boolean::True), Variant(std::int16_t { -1 }));
    EXPECT_NE(Variant(std::int16_t { 4 }), Variant(std::int32_t { 4 }));
    EXPECT_NE(Variant(u"40"), Variant(std::int32_t { 40 }));
    EXPECT_EQ(static_cast<std::int16_t>(Boolean::True), -1);
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_TRUE(Variant(RefPtr<Dispatch>()).isEmpty()) << "a null reference is no object";
}

TEST(Variant, ObjectConversionHandsOutANewReference)
{
    const auto dummy = makeRef<Dummy>();
    const Variant held(dummy);
    EXPECT_EQ(held.toObject().get(), dummy.get());
    EXPECT_EQ(dummy->referenceCount(), 2);
    EXPECT_RUNTIME_ERROR((void)Variant(u"Name").toObject(), 13);
}

} // namespace
} // namespace automation
