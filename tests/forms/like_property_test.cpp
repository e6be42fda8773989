// Like against an independent, obviously correct matcher on many generated
// short patterns and values.

#include "forms/like.h"
#include "forms/like_collation.h"

#include "automation/dispatch.h"
#include "tests/support/printers.h"
#include "tests/support/reference_like.h"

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
using testsupport::ReferenceLike;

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
    std::mt19937 m_random { 20240611 };
};

QString toQString(const std::u32string& text)
{
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

class LikeProperty : public testing::TestWithParam<const char32_t*> { };

TEST_P(LikeProperty, AgreesWithReference)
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
INSTANTIATE_TEST_SUITE_P(Alphabet, LikeProperty, testing::Values(U"aA1*?#[]!-", U"aA1*?#[]!-éÉĀā😀"),
    [](const testing::TestParamInfo<const char32_t*>& info) {
        return info.index == 0 ? std::string("Rule") : std::string("BeyondAscii");
    });

} // namespace
} // namespace forms
