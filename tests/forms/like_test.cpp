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
#include <utility>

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

// An obviously correct matcher for short inputs: it tries every length a star
// could take and reads each list where it meets it. It works on code points.
class ReferenceLike {
public:
    explicit ReferenceLike(std::u32string pattern)
        : m_pattern(std::move(pattern))
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    // Nothing when the pattern is invalid.
    std::optional<bool> match(std::u32string value)
    {
        if (!isValid())
            return std::nullopt;
        m_value = std::move(value);
        return matchFrom(0, 0);
    }

private:
    struct List {
        std::u32string body; // the text between "[" and the first "]" after it
        std::size_t next = std::u32string::npos; // just past the "]"
    };

    List listAt(std::size_t open) const
    {
        const std::size_t close = m_pattern.find(U']', open + 1);
        if (close == std::u32string::npos)
            return {};
        return {m_pattern.substr(open + 1, close - open - 1), close + 1};
    }

    bool sortsAfter(char32_t a, char32_t b) const
    {
        return m_collator.compare(QString::fromUcs4(&a, 1), QString::fromUcs4(&b, 1)) > 0;
    }

    bool isValid() const
    {
        for (std::size_t i = 0; i < m_pattern.size(); ++i) {
            if (m_pattern[i] != U'[')
                continue;
            const List list = listAt(i);
            if (list.next == std::u32string::npos)
                return false;
            const std::u32string& b = list.body;
            for (std::size_t k = b.starts_with(U'!') ? 1 : 0; k + 2 < b.size(); ++k) {
                if (b[k + 1] == U'-' && sortsAfter(b[k], b[k + 2]))
                    return false;
                if (b[k + 1] == U'-')
                    k += 2;
            }
            i = list.next - 1;
        }
        return true;
    }

    static bool sameLetter(char32_t a, char32_t b) { return QChar::toUpper(a) == QChar::toUpper(b); }

    bool inList(const std::u32string& body, char32_t c) const
    {
        for (std::size_t k = 0; k < body.size(); ++k) {
            if (k + 2 < body.size() && body[k + 1] == U'-') {
                if (!sortsAfter(body[k], c) && !sortsAfter(c, body[k + 2]))
                    return true;
                k += 2;
            } else if (sameLetter(body[k], c)) {
                return true;
            }
        }
        return false;
    }

    bool matchList(std::size_t p, std::size_t v) const
    {
        const List list = listAt(p);
        if (list.body.empty())
            return matchFrom(list.next, v);
        if (v == m_value.size())
            return false;
        const char32_t x = m_value[v];
        bool ok = false;
        if (list.body == U"!")
            ok = x == U'!';
        else if (list.body.starts_with(U'!'))
            ok = !inList(list.body.substr(1), x);
        else
            ok = inList(list.body, x);
        return ok && matchFrom(list.next, v + 1);
    }

    bool matchFrom(std::size_t p, std::size_t v) const
    {
        if (p == m_pattern.size())
            return v == m_value.size();
        const char32_t c = m_pattern[p];
        if (c == U'*') {
            for (std::size_t k = v; k <= m_value.size(); ++k) {
                if (matchFrom(p + 1, k))
                    return true;
            }
            return false;
        }
        if (c == U'[')
            return matchList(p, v);
        if (v == m_value.size())
            return false;
        const char32_t x = m_value[v];
        const bool ok = c == U'?' || (c == U'#' ? x >= U'0' && x <= U'9' : sameLetter(c, x));
        return ok && matchFrom(p + 1, v + 1);
    }

    std::u32string m_pattern;
    std::u32string m_value;
    QCollator m_collator{QLocale(QLocale::English, QLocale::UnitedStates)};
};

// Short patterns and values over an alphabet rich in the rule's special
// characters. Half of the values are drawn from the pattern itself, so that
// matches are common and not only failures are compared.
class LikeCaseGenerator {
public:
    explicit LikeCaseGenerator(std::u32string alphabet)
        : m_alphabet(std::move(alphabet))
    {
    }

    std::u32string pattern() { return randomText(8); }

    std::u32string valueFor(const std::u32string& pattern)
    {
        if (coin())
            return randomText(12);
        std::u32string text;
        for (const char32_t c : pattern) {
            if (c == U'*')
                text += randomText(3);
            else if (c == U'?' || c == U'[')
                text += letter();
            else if (c == U'#')
                text += U'1';
            else
                text += coin() ? QChar::toLower(c) : c;
        }
        return text;
    }

private:
    bool coin() { return std::uniform_int_distribution(0, 1)(m_random) == 1; }
    char32_t letter()
    {
        return m_alphabet[std::uniform_int_distribution<std::size_t>(0, m_alphabet.size() - 1)(m_random)];
    }
    std::u32string randomText(int most)
    {
        std::u32string text;
        for (int n = std::uniform_int_distribution(0, most)(m_random); n > 0; --n)
            text += letter();
        return text;
    }

    std::u32string m_alphabet;
    std::mt19937 m_random{20240611};
};

QString toQString(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

class LikePropertyTest : public testing::TestWithParam<const char32_t*> { };

TEST_P(LikePropertyTest, AgreesWithAReferenceMatcher)
{
    LikeCaseGenerator generate(GetParam());
    int outcomes[3] = {}; // invalid, no match, match
    for (int n = 0; n < 20000; ++n) {
        const std::u32string pattern = generate.pattern();
        const std::u32string value = generate.valueFor(pattern);
        const QString patternText = toQString(pattern);
        const QString valueText = toQString(value);
        SCOPED_TRACE(("pattern '" + patternText + "' value '" + valueText + "'").toStdString());
        const std::optional<bool> expected = ReferenceLike(pattern).match(value);
        const LikePattern compiled(patternText);
        if (!expected) {
            ++outcomes[0];
            EXPECT_RUNTIME_ERROR((void)compiled.matches(valueText), ErrorCode::InvalidPatternString);
        } else {
            ++outcomes[*expected ? 2 : 1];
            ASSERT_EQ(compiled.matches(valueText), *expected);
        }
    }
    // A generator that stopped producing one kind of outcome would leave that kind untested.
    for (const int count : outcomes)
        EXPECT_GT(count, 2000);
}

// The rule's own characters; then with letters beyond ASCII, one beyond
// Latin-1 and one outside the Basic Multilingual Plane, which take the
// matcher's untabled paths.
INSTANTIATE_TEST_SUITE_P(Alphabet, LikePropertyTest, testing::Values(U"aA1*?#[]!-", U"aA1*?#[]!-éÉĀā😀"),
    [](const testing::TestParamInfo<const char32_t*>& info) {
        return info.index == 0 ? std::string("Rule") : std::string("BeyondAscii");
    });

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
