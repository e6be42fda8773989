// Patterns as long as the filter box holds: a value too short for one is
// refused without being read, and a long run of literals is found in steps
// linear in the value, with the answers the reference matcher gives.

#include "forms/like.h"

#include "automation/shared_text.h"

#include "tests/support/printers.h"
#include "tests/support/reference_like.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace forms {
namespace {

using namespace Qt::Literals::StringLiterals;
using testsupport::ReferenceLike;

QString repeated(QStringView text, qsizetype times)
{
    return text.toString().repeated(times);
}

std::size_t stepsOf(const QString& pattern, const QString& value)
{
    std::size_t steps = 0;
    (void)LikePattern(pattern).matches(value, steps);
    return steps;
}

TEST(LikeLongPattern, KnowsItsShortestAndLongestMatch)
{
    const struct {
        const char* name;
        QString pattern;
        std::size_t shortest;
        std::optional<std::size_t> longest;
    } cases[] = {
        { "Questions", repeated(u"?", 32'767), 32'767, 32'767 },
        { "StarsCountNothing", u"*a**[b-c]*#*"_s, 3, std::nullopt },
        { "EmptyListIsNoCharacter", u"a[]b"_s, 2, 2 },
        { "SurrogatePairIsOne", u"😀?"_s, 2, 2 },
        { "Empty", u""_s, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LikePattern pattern(c.pattern);
        EXPECT_EQ(pattern.shortestMatch(), c.shortest);
        EXPECT_EQ(pattern.longestMatch(), c.longest);
    }
}

// An empty filter text makes the pattern "**", which matches any value: Like
// answers it without reading the value, so a huge Latin-1 one is not widened.
TEST(LikeLongPattern, StarsAloneMatchEveryTextUnread)
{
    const struct {
        const char* name;
        QString pattern;
        bool everyText;
    } cases[] = {
        { "OneStar", u"*"_s, true },
        { "EmptyFilterText", u"**"_s, true },
        { "EmptyListBetweenStars", u"*[]*"_s, true },
        { "Empty", u""_s, false },
        { "EmptyListAlone", u"[]"_s, false },
        { "OneCharacter", u"*?*"_s, false },
        { "Letter", u"*A*"_s, false },
        { "InvalidRaisesStill", u"*[*"_s, false },
    };
    const QByteArray bytes = QByteArray(100'000, 'y');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LikePattern pattern(c.pattern);
        EXPECT_EQ(pattern.matchesEveryText(), c.everyText);
        automation::RefPtr<automation::TextBlock> block = automation::TextBlock::makeBytes(bytes.size());
        std::copy_n(bytes.constData(), bytes.size(), block->bytes());
        const automation::Variant value(automation::SharedText::latin1(block, block->bytes(), bytes.size()));
        if (!c.everyText)
            continue;
        EXPECT_EQ(Like(value, pattern), automation::Variant(automation::Boolean::True));
        EXPECT_TRUE(value.sharedTextOrNull()->isLatin1());
        EXPECT_TRUE(pattern.matches(u""_s));
    }
}

// The walk's own patterns, "*" & UCase(text) & "*", of the box's 32,767
// characters against a name: no more work than a pattern of one.
TEST(LikeLongPattern, AValueShorterThanThePatternIsRefusedUnread)
{
    const QString name = u"HOLLICK, BRANDT"_s;
    const struct {
        const char* name;
        QString pattern;
    } cases[] = {
        { "Questions", u'*' + repeated(u"?", 32'767) + u'*' },
        { "Lists", u'*' + repeated(u"[A-Z]", 6'000) + u'*' },
        { "Digits", u'*' + repeated(u"#", 32'767) + u'*' },
        { "Anchored", repeated(u"H?", 20) },
    };
    const std::size_t oneCharacter = stepsOf(u"*?*"_s, name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(LikePattern(c.pattern).matches(name));
        EXPECT_LE(stepsOf(c.pattern, name), oneCharacter);
    }
}

TEST(LikeLongPattern, LongRunsAgreeWithTheReference)
{
    const QString run = repeated(u"Ab", 40);
    const QString value = u"xx"_s + run.toLower() + u"yy"_s;
    const struct {
        const char* name;
        QString pattern;
        QString value;
        std::optional<bool> byFolding = std::nullopt; // where Like's case keys part from the reference
    } cases[] = {
        { "Inside", u'*' + run + u'*', value },
        { "CutShort", u'*' + run + u'A' + u'*', value },
        { "BetweenAnchoredEnds", u"XX*"_s + run + u"*YY"_s, value },
        { "OverlapsTheAnchoredEnd", u"*"_s + run + u"*BYY"_s, value },
        { "TwoRunsInOrder", u'*' + run + u'*' + run + u'*', value + value },
        { "TwoRunsOverlapping", u'*' + run + u'*' + run + u'*', u"x"_s + run + u"abab"_s },
        { "AfterASurrogatePair", u'*' + run + u'*', u"😀"_s + run },
        { "AfterALoneSurrogate", u'*' + run + u'*', u"\xd83d"_s + run },
        { "RunOfWideLetters", u'*' + repeated(u"Ā", 70) + u'*', u"x"_s + repeated(u"ā", 70) },
        { "RunWithAPairTakesShiftAnd", u'*' + repeated(u"a😀", 40) + u'*', u"b"_s + repeated(u"A😀", 40) },
        { "KelvinSignIsAK", u'*' + repeated(u"k", 70) + u'*', repeated(u"\u212A", 70), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<bool> expected
            = c.byFolding ? c.byFolding : ReferenceLike::match(c.pattern, c.value);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(LikePattern(c.pattern).matches(c.value), *expected);
    }
}

// Runs of two letters in both cases, periodic and not, against values made
// of the run itself with a few letters changed, so that near misses abound.
TEST(LikeLongPattern, RandomRunsAgreeWithTheReference)
{
    std::uint32_t seed = 28;
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const QString letters = u"abAB"_s;
    for (int round = 0; round < 60; ++round) {
        QString run;
        const int period = 1 + int(next(5));
        for (int i = 0; i < 65 + int(next(10)); ++i)
            run += i < period || next(8) == 0 ? letters[next(4)] : run[i - period];
        QString value = run.repeated(1 + int(next(2)));
        for (int changes = int(next(3)); changes > 0; --changes)
            value[next(std::uint32_t(value.size()))] = letters[next(4)];
        value.insert(next(std::uint32_t(value.size())), letters[next(4)]);
        const QString pattern = u'*' + run + u'*';
        const std::optional<bool> expected = ReferenceLike::match(pattern, value);
        ASSERT_TRUE(expected.has_value());
        ASSERT_EQ(LikePattern(pattern).matches(value), *expected)
            << "pattern " << pattern.toStdString() << ", value " << value.toStdString();
    }
}

// Where every start of the value begins a near miss, a run is still found
// or refused in steps linear in the value.
TEST(LikeLongPattern, ARunTakesStepsLinearInTheValue)
{
    const QString cell = repeated(u"Y", 200'000);
    const struct {
        const char* name;
        QString pattern;
        QString value;
        bool matches;
    } cases[] = {
        { "OtherLetterLast", u'*' + repeated(u"Y", 1'000) + u"Z*"_s, cell, false },
        { "OtherLetterFirst", u"*Z"_s + repeated(u"Y", 1'000) + u'*', cell, false },
        { "FoundAtTheEnd", u'*' + repeated(u"Y", 1'000) + u"Z*"_s, cell + u'z', true },
        { "LongestRun", u'*' + repeated(u"y", 32'766) + u"Z*"_s, cell, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t steps = 0;
        EXPECT_EQ(LikePattern(c.pattern).matches(c.value, steps), c.matches);
        EXPECT_LE(steps, 2 * std::size_t(c.value.size()));
    }
}

} // namespace
} // namespace forms
