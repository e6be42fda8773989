// LikeUpperCased, the filter walk's test of a row, matches the value as it
// stands wherever upper-casing cannot change the answer: each case must give
// what Like(UCase(value)) gives, a raised error included, for a value held
// a byte a unit as the grid holds it and for the same value as UTF-16.

#include "automation/automation_error.h"
#include "automation/shared_text.h"
#include "forms/like.h"
#include "forms/text_functions.h"

#include "tests/support/printers.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace forms {
namespace {

using automation::RefPtr;
using automation::SharedText;
using automation::TextBlock;
using automation::Variant;
using namespace Qt::Literals::StringLiterals;

// The value as the grid keeps text that is all Latin-1.
Variant latin1Value(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    RefPtr<TextBlock> block = TextBlock::makeBytes(bytes.size());
    char* at = block->bytes();
    std::copy(bytes.begin(), bytes.end(), at);
    return SharedText::latin1(std::move(block), at, bytes.size());
}

// The answer, or the number of the error raised.
struct Outcome {
    std::optional<Variant> value;
    int error = 0;
};

template <typename Match> Outcome outcomeOf(Match match)
{
    try {
        return { match(), 0 };
    } catch (const automation::AutomationError& error) {
        return { std::nullopt, error.number() };
    }
}

void expectAsUpperCasedFirst(const Variant& value, const QString& pattern)
{
    const LikePattern compiled(pattern);
    const Outcome expected = outcomeOf([&] { return Like(UCase(value), compiled); });
    const Outcome got = outcomeOf([&] { return LikeUpperCased(value, compiled); });
    EXPECT_EQ(got.error, expected.error) << value.debugString().toStdString();
    EXPECT_EQ(got.value, expected.value) << value.debugString().toStdString();
}

TEST(LikeUpperCased, GivesWhatUpperCasingFirstGives)
{
    const QString patterns[] = { u"*A*"_s, u"*AN*"_s, u"*SS*"_s, u"*K*"_s, u"*I*"_s, u"*BRANDT*"_s, u"*E*"_s,
        u"*"_s, u"**"_s, u"*A?*"_s, u"H*"_s, u"*[*"_s };
    const QString texts[] = { u""_s, u"Hollick, Brandt"_s, u"Pendry, Tobin"_s, u"an"_s, u"stra\u00DFe"_s,
        u"\u00E9t\u00E9"_s, u"caf\u00C9"_s, u"\u00FF\u00B5"_s, u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx brandt"_s };
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        for (const QString& text : texts) {
            expectAsUpperCasedFirst(latin1Value(text), pattern);
            expectAsUpperCasedFirst(Variant(text), pattern);
        }
        // Text beyond Latin-1, whose upper case Qt's tables give, and other kinds.
        for (const QString& text : { u"\u212Aelvin"_s, u"Wa\u017F"_s, u"\u0131ron"_s, u"\u0101\u0101"_s })
            expectAsUpperCasedFirst(Variant(text), pattern);
        expectAsUpperCasedFirst(Variant::null(), pattern);
        expectAsUpperCasedFirst(Variant(std::int32_t { 1955 }), pattern);
        expectAsUpperCasedFirst(Variant(automation::Boolean::False), pattern);
    }
}

// A value whose only character beyond ASCII is a sharp s becomes "SS" when
// upper-cased, which the value as it stands does not hold: wherever that
// character lies, at every length the vector checks split differently, the
// value must not be judged as ASCII.
TEST(LikeUpperCased, SeesABeyondAsciiCharacterAnywhere)
{
    for (qsizetype length = 1; length <= 40; ++length) {
        for (qsizetype at = 0; at < length; ++at) {
            QString text(length, u'x');
            text[at] = u'\u00DF';
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(
                LikeUpperCased(latin1Value(text), LikePattern(u"*SS*")), Variant(automation::Boolean::True));
            EXPECT_EQ(
                LikeUpperCased(Variant(text), LikePattern(u"*SS*")), Variant(automation::Boolean::True));
        }
    }
}

} // namespace
} // namespace forms
