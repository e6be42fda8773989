// The FilterText test must agree with Qt's case-insensitive search, which
// defines "ignoring case" for the grid, also where its ASCII scan takes over.

#include "report/text_filter.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace report {
namespace {

using namespace Qt::Literals::StringLiterals;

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
    { "KelvinSignInALongText", u"ok", u"a long text that ends in o\u212A, past two vectors", true },
    { "LongSInALongTextAfterAFalseStart", u"as", u"a long text with a\u017F, past the first vector of it",
        true },
    { "MatchInTheLastUnitOfALongText", u"z", u"Hollick, Brandt-Hollick, Brandt-Z", true },
    { "MatchAcrossTheLastVectors", u"brandtz", u"Hollick, Brandt-Hollick, BrandtZ", true },
    { "Latin1LettersAreNotAsciiCapitals", u"\u00E9", u"\u00C9cole", true },
    { "Latin1LetterIsNotItsAsciiBase", u"e", u"\u00C9", false },
    { "MicroSignIsNotAscii", u"m", u"\u00B5", false },
    { "PairFoldsAsItsCodePoint", u"\U00010400", u"a \U00010428 b", true },
    { "PairFoldsInTheFilterToo", u"x\U00010428", u"X\U00010400", true },
    { "LowSurrogateFirstFoldsWithItsPair",
        u"\xDC00"
        u"b",
        u"\U00010400B", false },
    { "HighSurrogateLastFoldsWithItsPair", u"a\xD801", u"A\U00010428", true },
    { "NonAsciiFilterInALongLatin1Text", u"j\u00FCr", u"a long text of forty bytes or so for J\u00DCrgen",
        true },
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
    // Text the grid keeps as Latin-1 is matched in that form, by the same rule.
    if (QtPrivate::isLatin1(text)) {
        const QByteArray latin1 = text.toLatin1();
        EXPECT_EQ(TextFilter(filter).matches(QLatin1StringView(latin1)), c.expected) << "as Latin-1";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TextFilterRule, ::testing::ValuesIn(kCases),
    [](const auto& info) { return std::string(info.param.name); });

// The scan takes eight or sixteen starts at a time, with a last vector that
// overlaps the one before it: every length and every place of the match, in
// either case, must agree with Qt. The text lies in memory of exactly its
// size, so that the sanitizer build sees any read past its end.
TEST(TextFilterScan, AgreesWithQtAtEveryLengthAndPlace)
{
    for (const char16_t* needle : { u"a", u"an", u"van", u"given5x" }) {
        const QString filter = QString::fromUtf16(needle);
        const TextFilter subject(filter);
        // ASCII or Latin-1 letters around the match; neither folds into the needle.
        for (qsizetype length = 0; length <= 70; ++length) {
            for (qsizetype at = -1; at < length; ++at) {
                for (const char16_t filler : { u'x', u'\u00E1' }) {
                    std::vector<char16_t> text(std::size_t(length), filler);
                    for (qsizetype k = 0; at >= 0 && k < filter.size() && at + k < length; ++k)
                        text[std::size_t(at + k)]
                            = (at + k) % 2 ? filter[k].toUpper().unicode() : filter[k].unicode();
                    const QStringView view(text.data(), length);
                    const bool expected = view.contains(filter, Qt::CaseInsensitive);
                    ASSERT_EQ(subject.matches(view), expected)
                        << "needle " << filter.toStdString() << ", length " << length << ", at " << at;
                    // After the text, the bytes a read-ahead scan may read, holding the
                    // needle over and over: they must never decide.
                    std::vector<char> bytes(static_cast<std::size_t>(length));
                    std::transform(
                        text.begin(), text.end(), bytes.begin(), [](char16_t c) { return char(c); });
                    for (qsizetype k = 0; k < automation::kLatin1ReadAhead; ++k)
                        bytes.push_back(char(filter[k % filter.size()].unicode()));
                    const QLatin1StringView latin1(bytes.data(), length);
                    ASSERT_EQ(subject.matchesReadingAhead(latin1), expected)
                        << "read ahead: needle " << filter.toStdString() << ", length " << length << ", at "
                        << at;
                    ASSERT_EQ(subject.matches(latin1), expected)
                        << "as Latin-1: needle " << filter.toStdString() << ", length " << length << ", at "
                        << at;
                }
            }
        }
    }
}

// Filter texts and texts of a few units each, drawn from the characters that
// fold in unusual ways: beyond ASCII into it, between planes' pairs, lone
// surrogates, and Latin-1 letters that fold out of Latin-1.
// Units drawn from `units` by a seeded generator, the same every run.
class UnitDraws {
public:
    UnitDraws(std::u16string units, std::uint32_t seed)
        : m_units(std::move(units))
        , m_seed(seed)
    {
    }

    std::uint32_t next(std::uint32_t below)
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return (m_seed >> 8) % below;
    }
    QChar unit() { return QChar(m_units[next(std::uint32_t(m_units.size()))]); }
    QString text(qsizetype length)
    {
        QString out;
        for (qsizetype i = 0; i < length; ++i)
            out += unit();
        return out;
    }

private:
    std::u16string m_units;
    std::uint32_t m_seed;
};

TEST(TextFilterFolding, AgreesWithQtOverTextsOfEveryKind)
{
    UnitDraws draws(u"aAkKsS\u212A\u017F\u00E9\u00C9\u00DF\u1E9E\u00B5\u03BC\u039C"
                    u"\xD801\xDC00\xDC28\xDC01-",
        2027);
    const auto next = [&](std::uint32_t below) { return draws.next(below); };
    const auto draw = [&](qsizetype length) { return draws.text(length); };
    for (int round = 0; round < 20'000; ++round) {
        const QString filter = draw(1 + next(4));
        const QString text = draw(next(14));
        const bool expected = QStringView(text).contains(filter, Qt::CaseInsensitive);
        ASSERT_EQ(TextFilter(filter).matches(text), expected)
            << "filter " << filter.toStdString() << ", text " << text.toStdString();
        if (QtPrivate::isLatin1(text)) {
            const QByteArray latin1 = text.toLatin1();
            ASSERT_EQ(TextFilter(filter).matches(QLatin1StringView(latin1)), expected)
                << "as Latin-1: filter " << filter.toStdString() << ", text " << text.toStdString();
        }
    }
}

// The same over texts long enough, and filter texts long enough, that Qt
// takes its search by skips rather than by hashes: each filter text is a
// piece of the text with a unit or two changed.
TEST(TextFilterFolding, AgreesWithQtOverLongTextsOfEveryKind)
{
    UnitDraws draws(u"aAkKsS\u212A\u017F\u00E9\u00C9\u00DF\u1E9E\u00B5\u03BC\u039C"
                    u"\xD801\xDC00\xDC28\xDC01\xD83D\xDE00-",
        28);
    int found = 0;
    for (int round = 0; round < 2'000; ++round) {
        const QString text = draws.text(600);
        QString filter = text.mid(draws.next(590), 6 + draws.next(10));
        for (int changes = int(draws.next(3)); changes > 0; --changes)
            filter[draws.next(std::uint32_t(filter.size()))] = draws.unit();
        const bool expected = QStringView(text).contains(filter, Qt::CaseInsensitive);
        found += expected ? 1 : 0;
        ASSERT_EQ(TextFilter(filter).matches(text), expected)
            << "filter " << filter.toStdString() << ", text " << text.toStdString();
    }
    EXPECT_GT(found, 400);
    EXPECT_LT(found, 1'600);
}

// Where every start of the text begins a near miss, the search still takes
// compares linear in the text, for each of the filter's paths.
TEST(TextFilterFolding, ComparesLinearInTheText)
{
    const struct {
        const char* name;
        QString filter;
        QString text;
        bool found;
    } cases[] = {
        { "AsciiOtherLast", QString(1'000, u'y') + u'z', QString(200'000, u'Y'), false },
        { "AsciiOtherFirst", u'z' + QString(1'000, u'y'), QString(200'000, u'y'), false },
        { "BeyondAsciiOtherLast", QString(1'000, u'\u00E9') + u'z', QString(200'000, u'\u00C9'), false },
        { "BeyondAsciiOtherFirst", u'z' + QString(1'000, u'\u00E9'), QString(200'000, u'\u00E9'), false },
        { "KelvinSignAtTheEnd", QString(1'000, u'k') + u'z', QString(200'000, u'k') + u"\u212Az"_s, true },
        // A lone half at either end of the filter text, as a paste cut to the box may leave.
        { "PairsEndingInAHighHalf", u"zz"_s + u"y😀"_s.repeated(1'000) + u"y\xD83D"_s,
            u"y😀"_s.repeated(70'000), false },
        { "PairsBeginningWithALowHalf", u"\xDE00y"_s + u"😀y"_s.repeated(1'000) + u'z',
            u"y😀"_s.repeated(70'000), false },
        { "PairsEndingInAHighHalfFound", u"y😀"_s.repeated(1'000) + u"y\xD83D"_s, u"y😀"_s.repeated(70'000),
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t steps = 0;
        EXPECT_EQ(TextFilter(c.filter).matches(c.text, steps), c.found);
        EXPECT_LE(steps, std::size_t(8 * (c.text.size() + c.filter.size())));
        // No search refuses a text without reading a unit in every filter
        // text's length of it, so a count below that missed some of the work.
        EXPECT_GE(steps, std::size_t(c.text.size() / c.filter.size()));
    }
}

} // namespace
} // namespace report
