#include "forms/rgb.h"
#include "forms/text_functions.h"

#include "automation/dispatch.h"
#include "automation/shared_text.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// `text` held as the grid holds Latin-1 text, a byte a unit.
Variant latin1Text(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const automation::RefPtr<automation::TextBlock> block
        = automation::TextBlock::makeBytes(bytes.size() + 1);
    std::copy_n(bytes.constData(), bytes.size() + 1, block->bytes());
    return automation::SharedText::latin1(block, block->bytes(), bytes.size());
}

// A long text beyond ASCII is upper-cased by the program's own tables, an
// ASCII run of a few hundred units at a time: it must be Qt's answer for the
// whole, also where a pair or a letter whose capital is longer meets a run's
// edge, and for the lone surrogates that Qt keeps or replaces.
TEST(UCaseTest, LongTextsBeyondAsciiAgreeWithQtsTables)
{
    const QString ys(10'000, u'y');
    const auto at
        = [&](qsizetype where, const QString& what) { return QString(ys).replace(where, what.size(), what); };
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        { "OneEmoji", at(5'000, u"😀"_qs) },
        { "PairAcrossARun", at(4'095, u"\U00010428"_qs) }, // the Deseret small letter, which has a capital
        { "LoneHalves", at(4'095, u"\xD801"_qs) + u"\xDC28"_qs },
        { "LoneHalvesBeforeAnyChange", u"Y"_qs.repeated(9'000) + u"\xD801Y\xDC28ÿ"_qs + ys },
        { "HighHalvesThatEndTheText", ys + u"\xD801\xD801"_qs },
        { "HighHalvesThatEndNoText", ys + u"\xD801\xD801Z"_qs },
        { "SharpSBeforeARun", at(4'095, u"ß"_qs) },
        { "SharpSAfterARun", at(4'096, u"ß"_qs) },
        { "LongerCapitalsThroughout", u"ßŉﬃΐ"_qs.repeated(3'000) },
        { "EveryPieceBeyondAscii", u"aé😀ßz"_qs.repeated(3'000) },
        { "DotlessIAndFinalSigma", at(9'000, u"ıς"_qs) },
        { "LatinOneBeyondAscii", u"ÿµßàé"_qs.repeated(3'000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UCase(Variant(c.text)), Variant(c.text.toUpper()));
        if (QString::fromLatin1(c.text.toLatin1()) == c.text) {
            EXPECT_EQ(UCase(latin1Text(c.text)), Variant(c.text.toUpper()));
        }
    }
}

// Every code point, with a letter beyond ASCII first so that the program's
// tables take the text: the tables and the capitals of the planes beyond the
// first must be Qt's, wherever they stand.
TEST(UCaseTest, EveryCodePointAgreesWithQtsTables)
{
    QString every = u"é"_qs;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!QChar::isSurrogate(c))
            every.append(QString::fromUcs4(&c, 1));
    }
    const QString expected = every.toUpper();
    const QString upper = UCase(Variant(every)).toString();
    ASSERT_EQ(upper.size(), expected.size());
    for (qsizetype i = 0; i < upper.size(); ++i)
        ASSERT_EQ(upper[i].unicode(), expected[i].unicode()) << "at unit " << i;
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
