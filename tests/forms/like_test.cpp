#include "forms/like.h"
#include "forms/like_collation.h"

#include "automation/dispatch.h"
#include "tests/support/printers.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace forms {
namespace {

using namespace Qt::Literals::StringLiterals;
using automation::Boolean;
using automation::ErrorCode;
using automation::Variant;

enum class Outcome { Match, NoMatch, Null, InvalidPattern };

struct LikeCase {
    const char* name;
    const char* pattern;
    const char* value; // nullptr for a null value
    Outcome expected;
};

// Every row of the wildcard rule and of its list rules, in the pinned en_US locale.
const LikeCase kLikeCases[] = {
    { "StarMatchesEmpty", "*", "", Outcome::Match },
    { "StarMatchesARun", "a*c", "abbbc", Outcome::Match },
    { "StarMatchesNothingBetween", "a*c", "ac", Outcome::Match },
    { "StarsInARowAreOne", "a***c", "abc", Outcome::Match },
    { "WholeValueMustMatch", "a*c", "abcd", Outcome::NoMatch },
    { "WholePatternMustMatch", "AN", "HOLLICK, BRANDT", Outcome::NoMatch },
    { "ContainsByStars", "*AN*", "HOLLICK, BRANDT", Outcome::Match },
    { "ContainsFails", "*AN*", "PENDRY, TOBIN", Outcome::NoMatch },
    { "ManyStarsBacktrack", "*A*B*A", "AABBBA", Outcome::Match },
    { "PrefixAndSuffixMayNotOverlap", "AB*BA", "ABA", Outcome::NoMatch },
    { "QuestionIsOneCharacter", "a?c", "abc", Outcome::Match },
    { "QuestionIsNotZero", "a?c", "ac", Outcome::NoMatch },
    { "QuestionIsNotTwo", "a?c", "abbc", Outcome::NoMatch },
    { "QuestionOnEmpty", "?", "", Outcome::NoMatch },
    { "HashIsADigit", "#5", "45", Outcome::Match },
    { "HashIsNotALetter", "#", "a", Outcome::NoMatch },
    { "HashIsOnlyAsciiDigits", "#", "٣", Outcome::NoMatch },
    { "ListMember", "[abc]", "b", Outcome::Match },
    { "ListNonMember", "[abc]", "d", Outcome::NoMatch },
    { "ListIsOneCharacter", "[abc]", "ab", Outcome::NoMatch },
    { "NegatedListNonMember", "[!abc]", "d", Outcome::Match },
    { "NegatedListMember", "[!abc]", "a", Outcome::NoMatch },
    { "NegatedListIsOneCharacter", "[!abc]", "", Outcome::NoMatch },
    { "OtherCharacterIsItself", "Teun", "Teun", Outcome::Match },
    { "OtherCharacterDiffers", "Teun", "Tean", Outcome::NoMatch },
    { "LettersIgnoreCase", "hollick", "HOLLICK", Outcome::Match },
    { "ListIgnoresCase", "[b]", "B", Outcome::Match },
    { "NegatedListIgnoresCase", "[!a]", "A", Outcome::NoMatch },
    { "RangeLetter", "[A-Z]", "q", Outcome::Match },
    { "RangeDigit", "19[0-9][0-9]", "1962", Outcome::Match },
    { "RangeExcludes", "[0-9]", "a", Outcome::NoMatch },
    { "NegatedRange", "[!0-9]", "5", Outcome::NoMatch },
    { "RangeOfOneLetterInEitherCase", "[a-A]", "A", Outcome::Match },
    { "RangesAndMembersTogether", "[a-cx0-2]", "1", Outcome::Match },
    // en_US sorts "*" before "#" although its code point is higher.
    { "RangeFollowsCollation", "[*-#]", "&", Outcome::Match },
    { "RangeFollowsCollationNotCodePoints", "[*-#]", "+", Outcome::NoMatch },
    { "HyphenFirstIsItself", "[-a]", "-", Outcome::Match },
    { "HyphenLastIsItself", "[a-]", "-", Outcome::Match },
    { "HyphenLastIsNotARange", "[a-]", "b", Outcome::NoMatch },
    { "HyphenAloneIsItself", "[-]", "-", Outcome::Match },
    { "HyphenFirstAfterBang", "[!-]", "-", Outcome::NoMatch },
    { "BangOutsideIsItself", "!a", "!A", Outcome::Match },
    { "BangLaterInListIsItself", "[a!]", "!", Outcome::Match },
    { "BangAfterBangIsItself", "[!!]", "!", Outcome::NoMatch },
    { "BangAfterBangNegates", "[!!]", "a", Outcome::Match },
    { "EmptyListMatchesEmpty", "[]", "", Outcome::Match },
    { "EmptyListConsumesNothing", "a[]b", "ab", Outcome::Match },
    { "EmptyListIsNotACharacter", "[]", "a", Outcome::NoMatch },
    { "EmptyListBetweenStars", "*[]*", "x", Outcome::Match },
    { "BangListIsABang", "[!]", "!", Outcome::Match },
    { "BangListIsNotAnyCharacter", "[!]", "a", Outcome::NoMatch },
    { "BangListIsNotEmpty", "[!]", "", Outcome::NoMatch },
    { "CloseBracketOutsideIsItself", "a]", "a]", Outcome::Match },
    { "CloseBracketAfterEmptyList", "[]]", "]", Outcome::Match },
    { "ListQuotesQuestion", "[?]", "?", Outcome::Match },
    { "ListQuotesQuestionOnly", "[?]", "a", Outcome::NoMatch },
    { "ListQuotesStar", "[*]", "*", Outcome::Match },
    { "ListQuotesStarOnly", "[*]", "ab", Outcome::NoMatch },
    { "ListQuotesHash", "[#]", "#", Outcome::Match },
    { "ListQuotesOpenBracket", "[[]", "[", Outcome::Match },
    { "SampleNameWithQuestionMark", "*[?]*", "DAZOZA, ?", Outcome::Match },
    { "DoubleStarMatchesEmpty", "**", "", Outcome::Match },
    { "EmptyPatternMatchesEmpty", "", "", Outcome::Match },
    { "EmptyPatternRejectsText", "", "a", Outcome::NoMatch },
    { "EmptyValueRejectsLiteral", "*a*", "", Outcome::NoMatch },
    { "UnclosedList", "[", "", Outcome::InvalidPattern },
    { "UnclosedListBetweenStars", "*[*", "anything", Outcome::InvalidPattern },
    { "UnclosedNegatedList", "[!", "!", Outcome::InvalidPattern },
    { "UnclosedRange", "[a-", "a", Outcome::InvalidPattern },
    { "UnclosedAfterValidPart", "x*[a", "y", Outcome::InvalidPattern },
    { "RangeHighLow", "[Z-A]", "M", Outcome::InvalidPattern },
    { "RangeHighLowDigits", "*[9-0]*", "5", Outcome::InvalidPattern },
    { "RangeHighLowByCollation", "[#-*]", "#", Outcome::InvalidPattern },
    { "NullValueIsNull", "*", nullptr, Outcome::Null },
    { "NullValueWithInvalidPatternIsNull", "[", nullptr, Outcome::Null },
    { "SurrogatePairIsOneQuestion", "a?b", "a😀b", Outcome::Match },
    { "SurrogatePairIsNotTwoQuestions", "??", "😀", Outcome::NoMatch },
    { "SurrogatePairInList", "[x😀]", "😀", Outcome::Match },
    { "SurrogatePairAsLiteral", "*😀", "smile 😀", Outcome::Match },
    // en_US collation puts É after E and before F, with a secondary difference.
    { "AccentedLetterInLetterRange", "[A-Z]", "É", Outcome::Match },
    { "AccentedLetterAfterItsBase", "[A-E]", "É", Outcome::NoMatch },
    { "AccentedLetterBeforeNext", "[É-F]", "é", Outcome::Match },
    { "AccentedLetterIgnoresCase", "é", "É", Outcome::Match },
    { "AccentIsNotIgnored", "E", "É", Outcome::NoMatch },
    { "CapitalSharpSMatchesSharpS", "ß", "ẞ", Outcome::Match },
};

void PrintTo(const LikeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LikeTable : public testing::TestWithParam<LikeCase> { };

TEST_P(LikeTable, Matches)
{
    const LikeCase& c = GetParam();
    const LikePattern pattern(QString::fromUtf8(c.pattern));
    const Variant value = c.value ? Variant(QString::fromUtf8(c.value)) : Variant::null();
    switch (c.expected) {
    case Outcome::Match: EXPECT_EQ(Like(value, pattern), Variant(Boolean::True)); break;
    case Outcome::NoMatch: EXPECT_EQ(Like(value, pattern), Variant(Boolean::False)); break;
    case Outcome::Null: EXPECT_EQ(Like(value, pattern), Variant::null()); break;
    case Outcome::InvalidPattern:
        EXPECT_RUNTIME_ERROR((void)Like(value, pattern), ErrorCode::InvalidPatternString);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rule, LikeTable, testing::ValuesIn(kLikeCases),
    [](const testing::TestParamInfo<LikeCase>& info) { return std::string(info.param.name); });

TEST(LikeTest, InvalidPatternRaisesOnlyWhenMatched)
{
    std::optional<LikePattern> pattern;
    ASSERT_NO_THROW(pattern.emplace(u"*[*"));
    EXPECT_RUNTIME_ERROR((void)pattern->matches(u"x"), ErrorCode::InvalidPatternString);
    EXPECT_RUNTIME_ERROR((void)pattern->matches(u"y"), ErrorCode::InvalidPatternString);
}

TEST(LikeTest, OtherKindsMatchTheirString)
{
    EXPECT_EQ(Like(Variant(std::int32_t { 40 }), u"4#"_s), Variant(Boolean::True));
    EXPECT_EQ(Like(Variant(std::int16_t { -3 }), u"-#"_s), Variant(Boolean::True));
    EXPECT_EQ(Like(Variant(Boolean::False), u"false"_s), Variant(Boolean::True));
    EXPECT_EQ(Like(Variant(), u""_s), Variant(Boolean::True));
    EXPECT_EQ(Like(Variant(), u"?*"_s), Variant(Boolean::False));
    class Plain : public automation::Dispatch { };
    const Variant object(automation::RefPtr<automation::Dispatch>::adopt(new Plain));
    EXPECT_RUNTIME_ERROR((void)Like(object, u"*"_s), ErrorCode::TypeMismatch);
}

// The rank table must give the collator's own answer for every ASCII pair.
TEST(LikeCollationTest, AsciiTableAgreesWithTheCollator)
{
    for (const QLocale& locale : { QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c() }) {
        SCOPED_TRACE(locale.name().toStdString());
        const LikeCollation collation(locale);
        for (char32_t a = 0; a < 128; ++a) {
            for (char32_t b = 0; b < 128; ++b) {
                const int fast = collation.compare(a, b);
                const int slow = collation.collatorCompare(a, b);
                ASSERT_EQ(fast < 0, slow < 0) << int(a) << " vs " << int(b);
                ASSERT_EQ(fast == 0, slow == 0) << int(a) << " vs " << int(b);
            }
        }
    }
}

// Restores the suite's pinned locale after a test that changes it.
class LikeLocaleTest : public testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_F(LikeLocaleTest, RangesFollowTheLocaleOfCompilation)
{
    // The C locale orders by code point, ignoring case by folding.
    QLocale::setDefault(QLocale::c());
    const LikePattern punctuation(u"[#-*]");
    const LikePattern letters(u"[A-Z]");
    EXPECT_TRUE(punctuation.matches(u"&"));
    EXPECT_FALSE(letters.matches(u"É"));
    EXPECT_FALSE(letters.matches(u"_"));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(LikePattern(u"[A-Z]").matches(u"É"));
    EXPECT_RUNTIME_ERROR((void)LikePattern(u"[#-*]").matches(u"&"), ErrorCode::InvalidPatternString);
    // A pattern keeps the order it was compiled with.
    EXPECT_FALSE(letters.matches(u"É"));
}

// The search reads several units at a time, so a hit must be found at every
// offset of every length, with units beyond Latin-1 anywhere before it.
TEST(LikeTest, FindsASegmentAtEveryOffset)
{
    const LikePattern pattern(u"*AN*");
    for (qsizetype length = 2; length <= 40; ++length) {
        for (qsizetype at = 0; at + 2 <= length; ++at) {
            SCOPED_TRACE(std::to_string(length) + " units, hit at " + std::to_string(at));
            QString value(length, u'x');
            EXPECT_FALSE(pattern.matches(value));
            value.replace(at, 1, u"a"_s);
            EXPECT_FALSE(pattern.matches(value));
            value.replace(at + 1, 1, u"n"_s);
            EXPECT_TRUE(pattern.matches(value));
            if (at > 0)
                value.replace(at / 2, 1, u"Ā"_s);
            EXPECT_TRUE(pattern.matches(value));
        }
    }
}

TEST(LikeTest, LongSegmentsSpanSeveralWords)
{
    // 150 tokens between two stars, so the search runs over three 64-bit words.
    const LikePattern pattern(u"*"_s + u"A?[0-9]"_s.repeated(50) + u"*"_s);
    const QString body = u"AB5"_s.repeated(50);
    EXPECT_TRUE(pattern.matches(u"xx"_s + body + u"yy"_s));
    EXPECT_TRUE(pattern.matches(u"AB"_s + body));
    EXPECT_FALSE(pattern.matches(body.left(body.size() - 1) + u"x"_s));
    QString wide = body;
    wide.replace(3 * 40 + 1, 1, u"😀"_s);
    EXPECT_TRUE(pattern.matches(u"é"_s + wide + u"é"_s));
    wide.replace(3 * 10 + 2, 1, u"é"_s);
    EXPECT_FALSE(pattern.matches(wide));
}

struct GrowthCase {
    const char* name;
    QString pattern;
    QString (*value)(int n);
    bool expected;
};

QString letters(int n)
{
    return QString(n, u'A');
}
QString lettersThenBA(int n)
{
    return QString(n - 2, u'A') + u"BA"_s;
}
QString lettersThenB(int n)
{
    return QString(n - 1, u'A') + u"B"_s;
}

// Steps grow at most linearly in the value, for the inputs that make naive
// matchers backtrack without end.
TEST(LikeGrowthTest, StepsGrowLinearlyOnAdversarialInputs)
{
    const QString stars = u"*A"_s.repeated(9) + u"*B"_s;
    const QString longLiteral = u"*"_s + QString(1000, u'A') + u"B"_s;
    const GrowthCase cases[] = {
        { "StarsAgainstLetters", stars, letters, false },
        { "StarsAgainstLettersThenBA", stars, lettersThenBA, false },
        { "OpenStarsAgainstLetters", stars + u"*"_s, letters, false },
        { "OpenStarsAgainstLettersThenBA", stars + u"*"_s, lettersThenBA, true },
        { "LongLiteralAtEnd", longLiteral, letters, false },
        { "LongLiteralAtEndFound", longLiteral, lettersThenB, true },
        { "LongLiteralSearched", longLiteral + u"*"_s, letters, false },
        { "LongLiteralSearchedFound", longLiteral + u"*"_s, lettersThenB, true },
        { "ShortLiteralSearched", u"*AAAAAAAAAB*"_s, letters, false },
    };
    constexpr int n = 10000;
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LikePattern pattern(c.pattern);
        std::size_t single = 0;
        std::size_t doubled = 0;
        EXPECT_EQ(pattern.matches(c.value(n), single), c.expected);
        EXPECT_EQ(pattern.matches(c.value(2 * n), doubled), c.expected);
        EXPECT_GT(single, 0u);
        EXPECT_LE(single, std::size_t { 2 } * n * static_cast<std::size_t>(c.pattern.size()));
        EXPECT_LE(static_cast<double>(doubled), 2.2 * static_cast<double>(single));
    }
}

} // namespace
} // namespace forms
