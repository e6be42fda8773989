#include "forms/rgb.h"
#include "forms/text_functions.h"

#include "automation/dispatch.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace forms {
namespace {

using automation::Boolean;
using automation::Variant;

struct UCaseCase {
    std::string name;
    Variant value;
    Variant expected;
};

TEST(UCaseTest, ConvertsEachKind)
{
    const std::vector<UCaseCase> cases = {
        { "String", Variant(u"Hollick, Brandt"), Variant(u"HOLLICK, BRANDT") },
        { "NullStaysNull", Variant::null(), Variant::null() },
        { "Int32BecomesItsDigits", Variant(std::int32_t { 40 }), Variant(u"40") },
        { "Int16BecomesItsDigits", Variant(std::int16_t { -7 }), Variant(u"-7") },
        { "BooleanBecomesItsName", Variant(Boolean::True), Variant(u"TRUE") },
        { "EmptyBecomesEmptyString", Variant(), Variant(u"") },
        { "SharpSExpandsAsQtDoes", Variant(u"Straße"), Variant(u"STRASSE") },
        { "AccentedLetter", Variant(u"é"), Variant(u"É") },
    };
    for (const UCaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UCase(c.value), c.expected);
    }
}

TEST(UCaseTest, AsciiShortcutAgreesWithQtsTables)
{
    QString every;
    for (char16_t c = 0; c < 0x80; ++c)
        every.append(QChar(c));
    const QString mixed = u"van Hemmelen, Zoë"_qs;
    for (const QString& text : { every, mixed, u"HOLLICK, 40"_qs, u"dazoza, ?"_qs }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(UCase(Variant(text)), Variant(text.toUpper()));
    }
}

TEST(UCaseTest, ObjectIsATypeMismatch)
{
    class Plain : public automation::Dispatch { };
    const Variant object(automation::RefPtr<automation::Dispatch>::adopt(new Plain));
    EXPECT_RUNTIME_ERROR((void)UCase(object), automation::ErrorCode::TypeMismatch);
}

// RGB is constexpr, so the packing is checked where it is compiled.
static_assert(RGB(150, 150, 20) == 1349270);
static_assert(RGB(0, 0, 0) == 0);
static_assert(RGB(255, 255, 255) == 0x00FFFFFF);
static_assert(RGB(1, 2, 3) == 0x00030201, "red is the low byte, blue the high one");
static_assert(RGB(300, -5, 256) == 0x00FF00FF, "each part is clamped to 0..255");
static_assert(RGB(-1, 1000, -1000) == 0x0000FF00);

} // namespace
} // namespace forms
