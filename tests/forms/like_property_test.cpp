// Like against an independent, obviously correct matcher on many generated
// short patterns and values.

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
