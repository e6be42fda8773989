// UCase writes into one reused buffer on the filter walk's path; whatever it
// returns must be what QString::toUpper gives, and must stay so while held.

#include "forms/text_functions.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

using automation::Variant;

TEST(UCaseBuffer, EqualsQtUpperCaseForEveryKindOfText)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        { "Empty", QString() },
        { "Lower", u"hollick, brandt"_qs },
        { "Mixed", u"Teun, van Hemmelen"_qs },
        { "NoLowerCase", u"DAZOZA, ?"_qs },
        { "Digits", u"18-11-1983"_qs },
        { "NonAscii", u"straße, ærø"_qs },
        { "LowerAtTheEnd", u"ABCDEFGHIJKLMNOPQRSTUVWXYz"_qs },
        { "Long", QString(5000, u'q') + u"Ä"_qs },
        { "LongAscii", QString(3000, u'q') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant upper = UCase(Variant(c.text));
        ASSERT_TRUE(upper.isString());
        EXPECT_EQ(upper.stringRef(), c.text.toUpper());
        EXPECT_EQ(upper.stringRef().utf16()[upper.stringRef().size()], u'\0');
    }
}

TEST(UCaseBuffer, ResultsHeldStayAsTheyWere)
{
    // The walk drops each result before the next call; a caller that keeps
    // them must still see each one unchanged.
    std::vector<Variant> held;
    const QString inputs[] = { u"pendry, tobin"_qs, u"ab"_qs, u"some, member"_qs, u"x"_qs };
    for (int round = 0; round < 3; ++round) {
        for (const QString& input : inputs)
            held.push_back(UCase(Variant(input)));
        (void)UCase(Variant(u"dropped at once"_qs));
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(held[i].stringRef(), inputs[i % 4].toUpper());
    }
    // Upper-casing a result again reads it while the buffer is rewritten.
    const Variant once = UCase(Variant(u"walk on"_qs));
    EXPECT_EQ(UCase(once).stringRef(), u"WALK ON"_qs);
    EXPECT_EQ(once.stringRef(), u"WALK ON"_qs);
}

TEST(UCaseBuffer, TextWithNoLowerCaseIsSharedNotCopied)
{
    const QString text = u"HOLLICK, BRANDT 1968"_qs;
    const Variant upper = UCase(Variant(text));
    EXPECT_EQ(upper.stringRef().constData(), text.constData());
}

} // namespace
} // namespace forms
