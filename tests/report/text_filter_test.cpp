// The FilterText test must agree with Qt's case-insensitive search, which
// defines "ignoring case" for the grid, also where its ASCII scan takes over.

#include "report/text_filter.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace report {
namespace {

struct MatchCase {
    const char* name;
    const char16_t* filter;
    const char16_t* text;
    bool expected;
};

const MatchCase kCases[] = {
    { "EmptyFilterMatchesEmptyText", u"", u"", true },
    { "CapitalsInText", u"brandt", u"Hollick, Brandt", true },
    { "CapitalsInFilter", u"HOLLICK", u"Hollick, Brandt", true },
    { "MatchAtTheEnd", u"968", u"19-10-1968", true },
    { "FilterLongerThanText", u"1968-", u"1968", false },
    { "RestartAfterPartialMatch", u"aab", u"aaab", true },
    { "PunctuationIsLiteral", u"[a]", u"a", false },
    { "KelvinSignFoldsToK", u"k", u"\u212A", true },
    { "LongSFoldsToS", u"s", u"\u017F", true },
    { "NonAsciiFilter", u"\u00C9t\u00E9", u"un \u00E9T\u00C9", true },
    { "SharpSIsNotSs", u"ss", u"Stra\u00DFe", false },
    { "SurrogatePairIsNotAscii", u"a", u"\U0001F600", false },
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextFilterRule : public ::testing::TestWithParam<MatchCase> { };

TEST_P(TextFilterRule, MatchesQt)
{
    const MatchCase& c = GetParam();
    const QString filter = QString::fromUtf16(c.filter);
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(TextFilter(filter).matches(text), c.expected);
    EXPECT_EQ(QStringView(text).contains(filter, Qt::CaseInsensitive), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextFilterRule, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace report
