// The filter's pattern "*X*" with one character X is searched for directly:
// each case must agree with the reference matcher, above all where a code
// point beyond Latin-1 stops the search. Like compares letters by their
// folded capital, so the Kelvin sign is a "K" and the long s an "S", where
// the reference, which compares capitals alone, keeps them apart; those rows
// give their answer themselves.

#include "forms/like.h"
#include "forms/like_program.h"

#include "tests/support/printers.h"
#include "tests/support/reference_like.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace forms {
namespace {

using namespace Qt::Literals::StringLiterals;
using testsupport::ReferenceLike;

TEST(LikeSearch, OneCharacterBetweenStarsAgreesWithTheReference)
{
    const struct {
        const char* name;
        QString pattern;
        QString value;
        std::optional<bool> byFolding = std::nullopt; // where the rule parts from the reference
    } cases[] = {
        { "FirstUnit", u"*A*"_s, u"anna"_s },
        { "LastUnit", u"*A*"_s, u"Hollick, Brandta"_s },
        { "Absent", u"*A*"_s, u"Pendry, Tobin"_s },
        { "Empty", u"*A*"_s, u""_s },
        { "AfterWideUnits", u"*A*"_s, u"ĀĀĀĀĀĀĀĀĀĀĀĀa"_s },
        { "WideUnitIsNoMatch", u"*A*"_s, u"ĀĀĀĀĀĀĀĀĀĀĀĀ"_s },
        { "KelvinSign", u"*K*"_s, u"\u212A elvin"_s, true },
        { "KelvinSignLate", u"*k*"_s, u"Temperatur in \u212A"_s, true },
        { "LongS", u"*S*"_s, u"Wa\u017F"_s, true },
        { "KelvinSignIsNoA", u"*A*"_s, u"\u212A\u212A\u212A\u212A\u212A\u212A\u212A\u212A\u212A"_s },
        { "WideLiteral", u"*Ā*"_s, u"xxxxxxxxxxxā"_s },
        { "SurrogatePair", u"*😀*"_s, u"smile 😀 here"_s },
        { "LoneSurrogate", u"*A*"_s, u"\xd83d abc"_s },
        { "Digit", u"*7*"_s, u"18-11-1987"_s },
        { "ListOfOne", u"*[q]*"_s, u"Quinn"_s },
        { "Question", u"*?*"_s, u"x"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<bool> expected
            = c.byFolding ? c.byFolding : ReferenceLike::match(c.pattern, c.value);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(LikePattern(c.pattern).matches(c.value), *expected);
    }
}

TEST(LikeSearch, EveryPlaceInLongerValues)
{
    for (const QString& pattern : { u"*A*"_s, u"*k*"_s }) {
        for (qsizetype size = 1; size <= 24; ++size) {
            for (qsizetype at = 0; at < size; ++at) {
                for (const char16_t unit : { u'a', u'K', u'\x212A', u'\x100' }) {
                    QString value(size, u'm');
                    value[at] = QChar(unit);
                    const bool expected
                        = pattern == u"*A*"_s ? unit == u'a' : (unit == u'K' || unit == u'\x212A');
                    ASSERT_EQ(LikePattern(pattern).matches(value), expected)
                        << pattern.toStdString() << " at " << at << " of " << size << ", unit " << int(unit);
                }
            }
        }
    }
}

// "*text*" of plain ASCII takes a folded search; the general matcher, which
// matches(value, steps) always runs, is the reference. Every length and
// place of the text, in either case, and every character beyond ASCII
// beside it, which must never match by the search alone.
TEST(LikeSearch, ContainedTextAgreesWithTheGeneralMatcher)
{
    const auto general = [](const LikePattern& pattern, QStringView value) {
        std::size_t steps = 0;
        return pattern.matches(value, steps);
    };
    for (const QString& text : { u"AN"_s, u"VAN"_s, u"i"_s, u"1968-"_s, u", S"_s }) {
        const LikePattern pattern(u'*' + text + u'*');
        for (qsizetype size = 0; size <= 40; ++size) {
            for (qsizetype at = -1; at < size; ++at) {
                QString value(size, u'm');
                for (qsizetype k = 0; at >= 0 && k < text.size() && at + k < size; ++k)
                    value[at + k] = (at + k) % 2 ? text[k].toLower() : text[k].toUpper();
                ASSERT_EQ(pattern.matches(value), general(pattern, value))
                    << text.toStdString() << " at " << at << " of " << size;
            }
        }
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            const QString value = u"long enough to take the vector loop "_s + QChar(c) + u" m"_s;
            ASSERT_EQ(pattern.matches(value), general(pattern, value))
                << text.toStdString() << " beside U+" << std::hex << unsigned(c);
        }
    }
}

// A text of letters that no code point beyond ASCII folds to ("AN") is
// judged by the ASCII search alone, for values beyond ASCII too; the
// search knows the code points that do fold to ASCII, and they must be all.
TEST(LikeSearch, OnlyTheDotlessITheLongSAndTheKelvinSignFoldToAscii)
{
    std::vector<char32_t> folding;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (like::caseKey(c) < 0x80)
            folding.push_back(c);
    }
    EXPECT_EQ(folding, (std::vector<char32_t> { 0x131, 0x17F, 0x212A }));
    EXPECT_EQ(like::caseKey(0x131), U'I');
    EXPECT_EQ(like::caseKey(0x17F), U'S');
    EXPECT_EQ(like::caseKey(0x212A), U'K');
}

} // namespace
} // namespace forms
