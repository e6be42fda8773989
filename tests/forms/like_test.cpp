#include "forms/like.h"
#include "forms/like_collation.h"

#include "automation/dispatch.h"
#include "tests/support/printers.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <random>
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
    {"StarMatchesEmpty", "*", "", Outcome::Match},
    {"StarMatchesARun", "a*c", "abbbc", Outcome::Match},
    {"StarMatchesNothingBetween", "a*c", "ac", Outcome::Match},
    {"StarsInARowAreOne", "a***c", "abc", Outcome::Match},
    {"WholeValueMustMatch", "a*c", "abcd", Outcome::NoMatch},
    {"WholePatternMustMatch", "AN", "HOLLICK, BRANDT", Outcome::NoMatch},
    {"ContainsByStars", "*AN*", "HOLLICK, BRANDT", Outcome::Match},
    {"ContainsFails", "*AN*", "PENDRY, TOBIN", Outcome::NoMatch},
    {"ManyStarsBacktrack", "*A*B*A", "AABBBA", Outcome::Match},
    {"PrefixAndSuffixMayNotOverlap", "AB*BA", "ABA", Outcome::NoMatch},
    {"QuestionIsOneCharacter", "a?c", "abc", Outcome::Match},
    {"QuestionIsNotZero", "a?c", "ac", Outcome::NoMatch},
    {"QuestionIsNotTwo", "a?c", "abbc", Outcome::NoMatch},
    {"QuestionOnEmpty", "?", "", Outcome::NoMatch},
    {"HashIsADigit", "#5", "45", Outcome::Match},
    {"HashIsNotALetter", "#", "a", Outcome::NoMatch},
    {"HashIsOnlyAsciiDigits", "#", "٣", Outcome::NoMatch},
    {"ListMember", "[abc]", "b", Outcome::Match},
    {"ListNonMember", "[abc]", "d", Outcome::NoMatch},
    {"ListIsOneCharacter", "[abc]", "ab", Outcome::NoMatch},
    {"NegatedListNonMember", "[!abc]", "d", Outcome::Match},
    {"NegatedListMember", "[!abc]", "a", Outcome::NoMatch},
    {"NegatedListIsOneCharacter", "[!abc]", "", Outcome::NoMatch},
    {"OtherCharacterIsItself", "Teun", "Teun", Outcome::Match},
    {"OtherCharacterDiffers", "Teun", "Tean", Outcome::NoMatch},
    {"LettersIgnoreCase", "hollick", "HOLLICK", Outcome::Match},
    {"ListIgnoresCase", "[b]", "B", Outcome::Match},
    {"NegatedListIgnoresCase", "[!a]", "A", Outcome::NoMatch},
    {"RangeLetter", "[A-Z]", "q", Outcome::Match},
    {"RangeDigit", "19[0-9][0-9]", "1962", Outcome::Match},
    {"RangeExcludes", "[0-9]", "a", Outcome::NoMatch},
    {"NegatedRange", "[!0-9]", "5", Outcome::NoMatch},
    {"RangeOfOneLetterInEitherCase", "[a-A]", "A", Outcome::Match},
    {"RangesAndMembersTogether", "[a-cx0-2]", "1", Outcome::Match},
    // en_US sorts "*" before "#" although its code point is higher.
    {"RangeFollowsCollation", "[*-#]", "&", Outcome::Match},
    {"RangeFollowsCollationNotCodePoints", "[*-#]", "+", Outcome::NoMatch},
    {"HyphenFirstIsItself", "[-a]", "-", Outcome::Match},
    {"HyphenLastIsItself", "[a-]", "-", Outcome::Match},
    {"HyphenLastIsNotARange", "[a-]", "b", Outcome::NoMatch},
    {"HyphenAloneIsItself", "[-]", "-", Outcome::Match},
    {"HyphenFirstAfterBang", "[!-]", "-", Outcome::NoMatch},
    {"BangOutsideIsItself", "!a", "!A", Outcome::Match},
    {"BangLaterInListIsItself", "[a!]", "!", Outcome::Match},
    {"BangAfterBangIsItself", "[!!]", "!", Outcome::NoMatch},
    {"BangAfterBangNegates", "[!!]", "a", Outcome::Match},
    {"EmptyListMatchesEmpty", "[]", "", Outcome::Match},
    {"EmptyListConsumesNothing", "a[]b", "ab", Outcome::Match},
    {"EmptyListIsNotACharacter", "[]", "a", Outcome::NoMatch},
    {"EmptyListBetweenStars", "*[]*", "x", Outcome::Match},
    {"BangListIsABang", "[!]", "!", Outcome::Match},
    {"BangListIsNotAnyCharacter", "[!]", "a", Outcome::NoMatch},
    {"BangListIsNotEmpty", "[!]", "", Outcome::NoMatch},
    {"CloseBracketOutsideIsItself", "a]", "a]", Outcome::Match},
    {"CloseBracketAfterEmptyList", "[]]", "]", Outcome::Match},
    {"ListQuotesQuestion", "[?]", "?", Outcome::Match},
    {"ListQuotesQuestionOnly", "[?]", "a", Outcome::NoMatch},
    {"ListQuotesStar", "[*]", "*", Outcome::Match},
    {"ListQuotesStarOnly", "[*]", "ab", Outcome::NoMatch},
    {"ListQuotesHash", "[#]", "#", Outcome::Match},
    {"ListQuotesOpenBracket", "[[]", "[", Outcome::Match},
    {"SampleNameWithQuestionMark", "*[?]*", "DAZOZA, ?", Outcome::Match},
    {"DoubleStarMatchesEmpty", "**", "", Outcome::Match},
    {"EmptyPatternMatchesEmpty", "", "", Outcome::Match},
    {"EmptyPatternRejectsText", "", "a", Outcome::NoMatch},
    {"EmptyValueRejectsLiteral", "*a*", "", Outcome::NoMatch},
    {"UnclosedList", "[", "", Outcome::InvalidPattern},
    {"UnclosedListBetweenStars", "*[*", "anything", Outcome::InvalidPattern},
    {"UnclosedNegatedList", "[!", "!", Outcome::InvalidPattern},
    {"UnclosedRange", "[a-", "a", Outcome::InvalidPattern},
    {"UnclosedAfterValidPart", "x*[a", "y", Outcome::InvalidPattern},
    {"RangeHighLow", "[Z-A]", "M", Outcome::InvalidPattern},
    {"RangeHighLowDigits", "*[9-0]*", "5", Outcome::InvalidPattern},
    {"RangeHighLowByCollation", "[#-*]", "#", Outcome::InvalidPattern},
    {"NullValueIsNull", "*", nullptr, Outcome::Null},
    {"NullValueWithInvalidPatternIsNull", "[", nullptr, Outcome::Null},
    {"SurrogatePairIsOneQuestion", "a?b", "a😀b", Outcome::Match},
    {"SurrogatePairIsNotTwoQuestions", "??", "😀", Outcome::NoMatch},
    {"SurrogatePairInList", "[x😀]", "😀", Outcome::Match},
    {"SurrogatePairAsLiteral", "*😀", "smile 😀", Outcome::Match},
    // en_US collation puts É after E and before F, with a secondary difference.
    {"AccentedLetterInLetterRange", "[A-Z]", "É", Outcome::Match},
    {"AccentedLetterAfterItsBase", "[A-E]", "É", Outcome::NoMatch},
    {"AccentedLetterBeforeNext", "[É-F]", "é", Outcome::Match},
    {"AccentedLetterIgnoresCase", "é", "É", Outcome::Match},
    {"AccentIsNotIgnored", "E", "É", Outcome::NoMatch},
    {"CapitalSharpSMatchesSharpS", "ß", "ẞ", Outcome::Match},
};

void PrintTo(const LikeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LikeTableTest : public testing::TestWithParam<LikeCase> { };

TEST_P(LikeTableTest, Matches)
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

INSTANTIATE_TEST_SUITE_P(Rule, LikeTableTest, testing::ValuesIn(kLikeCases),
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
    EXPECT_EQ(Like(Variant(std::int32_t{40}), u"4#"_s), Variant(Boolean::True));
    EXPECT_EQ(Like(Variant(std::int16_t{-3}), u"-#"_s), Variant(Boolean::True));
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
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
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

// An obviously correct matcher for short inputs over ASCII: it tries every
// length a star could take and reads each list where it meets it.
class ReferenceLike {
public:
    explicit ReferenceLike(const QString& pattern)
        : m_pattern(pattern)
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    // Nothing when the pattern is invalid.
    std::optional<bool> match(const QString& value)
    {
        if (!isValid())
            return std::nullopt;
        m_value = value;
        return matchFrom(0, 0);
    }

private:
    struct List {
        QString body; // the text between "[" and the first "]" after it
        qsizetype next = -1; // just past the "]", or -1 when there is none
    };

    List listAt(qsizetype open) const
    {
        const qsizetype close = m_pattern.indexOf(u']', open + 1);
        if (close < 0)
            return {};
        return {m_pattern.mid(open + 1, close - open - 1), close + 1};
    }

    bool sortsAfter(QChar a, QChar b) const { return m_collator.compare(QString(a), QString(b)) > 0; }

    bool isValid() const
    {
        for (qsizetype i = 0; i < m_pattern.size(); ++i) {
            if (m_pattern[i] != u'[')
                continue;
            const List list = listAt(i);
            if (list.next < 0)
                return false;
            const QString& b = list.body;
            for (qsizetype k = b.startsWith(u'!') ? 1 : 0; k + 2 < b.size(); ++k) {
                if (b[k + 1] == u'-' && sortsAfter(b[k], b[k + 2]))
                    return false;
                if (b[k + 1] == u'-')
                    k += 2;
            }
            i = list.next - 1;
        }
        return true;
    }

    bool inList(const QString& body, QChar c) const
    {
        for (qsizetype k = 0; k < body.size(); ++k) {
            if (k + 2 < body.size() && body[k + 1] == u'-') {
                if (!sortsAfter(body[k], c) && !sortsAfter(c, body[k + 2]))
                    return true;
                k += 2;
            } else if (body[k].toUpper() == c.toUpper()) {
                return true;
            }
        }
        return false;
    }

    bool matchFrom(qsizetype p, qsizetype v) const
    {
        if (p == m_pattern.size())
            return v == m_value.size();
        const QChar c = m_pattern[p];
        if (c == u'*') {
            for (qsizetype k = v; k <= m_value.size(); ++k) {
                if (matchFrom(p + 1, k))
                    return true;
            }
            return false;
        }
        if (c == u'[') {
            const List list = listAt(p);
            if (list.body.isEmpty())
                return matchFrom(list.next, v);
            if (v == m_value.size())
                return false;
            const QChar x = m_value[v];
            bool ok = false;
            if (list.body == u"!")
                ok = x == u'!';
            else if (list.body.startsWith(u'!'))
                ok = !inList(list.body.mid(1), x);
            else
                ok = inList(list.body, x);
            return ok && matchFrom(list.next, v + 1);
        }
        if (v == m_value.size())
            return false;
        const QChar x = m_value[v];
        const bool ok = c == u'?' || (c == u'#' ? x.isDigit() : c.toUpper() == x.toUpper());
        return ok && matchFrom(p + 1, v + 1);
    }

    QString m_pattern;
    QString m_value;
    QCollator m_collator{QLocale(QLocale::English, QLocale::UnitedStates)};
};

// Short patterns and values over an alphabet rich in the rule's special
// characters. Half of the values are drawn from the pattern itself, so that
// matches are common and not only failures are compared.
class LikeCaseGenerator {
public:
    QString pattern()
    {
        QString text;
        for (int n = length(8); n > 0; --n)
            text += letter();
        return text;
    }

    QString valueFor(const QString& pattern)
    {
        QString text;
        if (std::uniform_int_distribution(0, 1)(m_random) == 0) {
            for (int n = length(8); n > 0; --n)
                text += letter();
            return text;
        }
        for (const QChar c : pattern) {
            if (c == u'*') {
                for (int n = length(2); n > 0; --n)
                    text += letter();
            } else if (c == u'?' || c == u'[') {
                text += letter();
            } else if (c == u'#') {
                text += u'1';
            } else {
                text += std::uniform_int_distribution(0, 1)(m_random) ? c.toLower() : c;
            }
        }
        return text;
    }

private:
    int length(int most) { return std::uniform_int_distribution(0, most)(m_random); }
    QChar letter()
    {
        static const QString alphabet = u"aA1*?#[]!-"_s;
        return alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(m_random)];
    }

    std::mt19937 m_random{20240611};
};

TEST(LikePropertyTest, AgreesWithAReferenceMatcher)
{
    LikeCaseGenerator generate;
    int outcomes[3] = {}; // invalid, no match, match
    for (int n = 0; n < 20000; ++n) {
        const QString pattern = generate.pattern();
        const QString value = generate.valueFor(pattern);
        SCOPED_TRACE(("pattern '" + pattern + "' value '" + value + "'").toStdString());
        const std::optional<bool> expected = ReferenceLike(pattern).match(value);
        const LikePattern compiled(pattern);
        if (!expected) {
            ++outcomes[0];
            EXPECT_RUNTIME_ERROR((void)compiled.matches(value), ErrorCode::InvalidPatternString);
        } else {
            ++outcomes[*expected ? 2 : 1];
            ASSERT_EQ(compiled.matches(value), *expected);
        }
    }
    // A generator that stopped producing one kind of outcome would leave that kind untested.
    for (const int count : outcomes)
        EXPECT_GT(count, 2000);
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
        {"StarsAgainstLetters", stars, letters, false},
        {"StarsAgainstLettersThenBA", stars, lettersThenBA, false},
        {"OpenStarsAgainstLetters", stars + u"*"_s, letters, false},
        {"OpenStarsAgainstLettersThenBA", stars + u"*"_s, lettersThenBA, true},
        {"LongLiteralAtEnd", longLiteral, letters, false},
        {"LongLiteralAtEndFound", longLiteral, lettersThenB, true},
        {"LongLiteralSearched", longLiteral + u"*"_s, letters, false},
        {"LongLiteralSearchedFound", longLiteral + u"*"_s, lettersThenB, true},
        {"ShortLiteralSearched", u"*AAAAAAAAAB*"_s, letters, false},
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
        EXPECT_LE(single, std::size_t{2} * n * static_cast<std::size_t>(c.pattern.size()));
        EXPECT_LE(static_cast<double>(doubled), 2.2 * static_cast<double>(single));
    }
}

} // namespace
} // namespace forms
