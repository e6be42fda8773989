// A long piece that mixes literals with "?", "#" and lists is searched 64
// starts at a time: it must give the answers of the Shift-And search it
// replaces, take steps linear in the value where every start is a near miss,
// and find the leftmost match when a long value is split among threads.

#include "forms/like.h"
#include "forms/like_program.h"

#include "tests/support/printers.h"
#include "tests/support/reference_like.h"

#include <QLocale>
#include <QSemaphore>
#include <QString>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace forms {
namespace {

using namespace Qt::Literals::StringLiterals;
using testsupport::ReferenceLike;

// The same pattern matched by Shift-And alone, as before the search in blocks.
bool matchesByShiftAnd(const QString& pattern, const QString& value)
{
    like::Program program = like::compile(pattern, QLocale());
    for (like::Segment& segment : program.segments)
        segment.blocks.reset();
    return like::match(program, value);
}

bool searchesInBlocks(const QString& pattern)
{
    const like::Program program = like::compile(pattern, QLocale());
    for (const like::Segment& segment : program.segments) {
        if (segment.blocks)
            return true;
    }
    return false;
}

TEST(LikeBlockSearch, AgreesWithShiftAndAndTheReference)
{
    const QString mixed = u"A?"_s.repeated(32) + u'B'; // 65 tokens, one past a word
    const QString value = u"xx"_s + u"ab"_s.repeated(32) + u"bzz"_s;
    const struct {
        const char* name;
        QString pattern;
        QString value;
        std::optional<bool> byFolding = std::nullopt; // where Like's case keys part from the reference
    } cases[] = {
        { "OnePastAWord", u'*' + mixed + u'*', value },
        { "OnePastAWordMissed", u'*' + mixed + u'C' + u'*', value },
        { "AWordIsShiftAnd", u'*' + u"A?"_s.repeated(32) + u'*', value },
        { "AtTheVeryEnd", u'*' + mixed + u'*', value.chopped(2) },
        { "BetweenAnchoredEnds", u"XX*"_s + mixed + u"*ZZ"_s, value },
        { "OverlapsTheAnchoredEnd", u'*' + mixed + u"*BZZ"_s, value },
        { "LowerCaseInPattern", u'*' + u"a?"_s.repeated(40) + u'*', u"AB"_s.repeated(41) },
        { "Digits", u'*' + u"#x"_s.repeated(40) + u'*', u"q"_s + u"7X"_s.repeated(40) },
        { "NotADigit", u'*' + u"#x"_s.repeated(40) + u'*',
            u"q"_s + u"7X"_s.repeated(20) + u"yX"_s + u"7X"_s.repeated(19) },
        { "NegatedList", u'*' + u"[!a-c]?"_s.repeated(40) + u'*', u"dA"_s.repeated(39) + u"bA"_s },
        { "NegatedListFits", u'*' + u"[!a-c]?"_s.repeated(40) + u'*', u"b"_s + u"dA"_s.repeated(40) },
        { "RangeByCollation", u'*' + u"[a-f]"_s.repeated(70) + u'*', u"z"_s + u"ÉbC"_s.repeated(24) },
        { "RangeMissed", u'*' + u"[a-f]"_s.repeated(70) + u'*',
            u"z"_s + u"ÉbC"_s.repeated(22) + u"g"_s + u"ÉbC"_s },
        { "SharpSBothCases", u'*' + u"ß?"_s.repeated(35) + u'*', u"\u1E9Ex"_s.repeated(35), true },
        { "DotlessI", u'*' + u"I?"_s.repeated(35) + u'*', u"\u0131y"_s.repeated(35) },
        { "KelvinSign", u'*' + u"K#"_s.repeated(35) + u'*', u"\u212A1"_s.repeated(35), true },
        { "WideLiteral", u'*' + u"Ā?"_s.repeated(35) + u'*', u"ĀĀ"_s + u"āx"_s.repeated(35) },
        { "SurrogatePairTakesShiftAnd", u'*' + u"a?"_s.repeated(35) + u'*', u"a😀"_s.repeated(35) },
        { "LoneSurrogateTakesShiftAnd", u'*' + u"a?"_s.repeated(35) + u'*',
            u"\xd83d"_s + u"ab"_s.repeated(35) },
        { "OnlyQuestions", u"*a"_s + u"?"_s.repeated(80) + u'*', u"a"_s + u"b"_s.repeated(80) },
        { "TooShortForQuestions", u"*a"_s + u"?"_s.repeated(80) + u'*', u"a"_s + u"b"_s.repeated(79) },
        { "NoRoomAfterTheLetter", u"*a"_s + u"?"_s.repeated(80) + u'*',
            u"b"_s.repeated(30) + u"a"_s + u"b"_s.repeated(55) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<bool> expected
            = c.byFolding ? c.byFolding : ReferenceLike::match(c.pattern, c.value);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(matchesByShiftAnd(c.pattern, c.value), *expected);
        EXPECT_EQ(LikePattern(c.pattern).matches(c.value), *expected);
    }
    // The reference takes too long over three stars; these give their answers themselves.
    const struct {
        const char* name;
        QString value;
        bool expected;
    } twoPieces[] = {
        { "InOrder", value + value, true },
        { "NoRoomForTheSecond", u"x"_s + u"ab"_s.repeated(32) + u"b"_s + u"ab"_s.repeated(31) + u"b"_s,
            false },
        { "Apart", u"x"_s + u"ab"_s.repeated(32) + u"bz"_s + u"ab"_s.repeated(32) + u"b"_s, true },
    };
    for (const auto& c : twoPieces) {
        SCOPED_TRACE(c.name);
        const QString pattern = u'*' + mixed + u'*' + mixed + u'*';
        EXPECT_EQ(matchesByShiftAnd(pattern, c.value), c.expected);
        EXPECT_EQ(LikePattern(pattern).matches(c.value), c.expected);
    }
    EXPECT_TRUE(searchesInBlocks(u'*' + mixed + u'*'));
    EXPECT_FALSE(searchesInBlocks(u'*' + u"A?"_s.repeated(32) + u'*'));
}

// Pieces of 129 to 258 tokens of up to three kinds drawn from every kind,
// beside "?", against values made from the piece itself with a few units
// changed, so that near misses abound, some beyond Latin-1.
TEST(LikeBlockSearch, RandomPiecesAgreeWithShiftAnd)
{
    std::uint32_t seed = 64;
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    // Lists that differ only in their negation or their range; the empty
    // kind is a letter drawn from many, within the tables and beyond them.
    const std::vector<QString> tokens { u"a"_s, u"B"_s, u"ß"_s, u"I"_s, u"é"_s, u"#"_s, u"[a-c]"_s,
        u"[!a-c]"_s, u"[x-z]"_s, u"[!x-z]"_s, u"[ßẞ]"_s, QString() };
    // A unit that each token above matches, then some that they may not.
    const std::vector<QString> meets { u"A"_s, u"b"_s, u"ẞ"_s, u"ı"_s, u"É"_s, u"5"_s, u"B"_s, u"q"_s, u"Y"_s,
        u"w"_s, u"ß"_s, QString() };
    const QString letters = u"ÀÉÎÕÜÿĀăĈďĘğĦĭĶĺŁńŌœŘşŦūŴźǅ中文字"_s;
    const QString others = u"aBxI5zéß\u0131\u1E9Eqě"_s;
    int outcomes[2] = {};
    for (int round = 0; round < 400; ++round) {
        const auto kindCount = std::uint32_t(tokens.size());
        const std::uint32_t kinds[] = { next(kindCount), next(kindCount), next(kindCount) };
        QString piece;
        QString value;
        for (int i = 129 + int(next(130)); i > 0; --i) {
            const std::uint32_t t = next(4);
            const QChar letter = letters[next(std::uint32_t(letters.size()))];
            if (t == 3) {
                piece += u'?';
                value += others[next(std::uint32_t(others.size()))];
            } else if (tokens[kinds[t]].isEmpty()) {
                piece += letter;
                value += next(2) == 0 ? letter.toLower() : letter.toUpper();
            } else {
                piece += tokens[kinds[t]];
                value += meets[kinds[t]][0];
            }
        }
        for (int changes = int(next(3)); changes > 0; --changes)
            value[next(std::uint32_t(value.size()))] = others[next(std::uint32_t(others.size()))];
        value = value.repeated(1 + int(next(2)));
        value.insert(next(std::uint32_t(value.size())), others[next(std::uint32_t(others.size()))]);
        const QString pattern = u'*' + piece + u'*';
        ASSERT_TRUE(searchesInBlocks(pattern)) << pattern.toStdString();
        const bool expected = matchesByShiftAnd(pattern, value);
        ++outcomes[expected ? 1 : 0];
        ASSERT_EQ(LikePattern(pattern).matches(value), expected)
            << "pattern " << pattern.toStdString() << ", value " << value.toStdString();
    }
    // Both answers must be common, or half of the search goes untried.
    EXPECT_GT(outcomes[0], 80);
    EXPECT_GT(outcomes[1], 80);
}

// The box's longest patterns, where each start of the cell begins a near
// miss: a step or two for 64 starts, where Shift-And takes 512 words a unit.
TEST(LikeBlockSearch, NearMissesTakeStepsLinearInTheValue)
{
    const QString ys = u"Y"_s.repeated(200'000);
    const QString yzs = u"YZ"_s.repeated(100'000);
    QString manyLetters; // of more letters than Shift-And takes words
    for (int i = 0; i < 16'383; ++i)
        manyLetters += QChar(char16_t(0x4E00 + i % 2'000)) + u'?';
    QString sparseXs = ys; // an "X" every 999 units, so that starts end in many places
    for (qsizetype i = 998; i < sparseXs.size(); i += 999)
        sparseXs[i] = u'X';
    const struct {
        const char* name;
        QString pattern;
        QString value;
        bool matches;
    } cases[] = {
        { "QuestionsThenALetter", u'*' + u"Y?"_s.repeated(16'383) + u"Z*"_s, ys, false },
        { "QuestionsThenALetterOverPairs", u'*' + u"Y?"_s.repeated(16'383) + u"Z*"_s, yzs, false },
        { "LettersAndDigits", u'*' + u"Y#"_s.repeated(16'383) + u'*', ys, false },
        { "LettersAndDigitsOverPairs", u'*' + u"Y#"_s.repeated(16'383) + u'*', yzs, false },
        { "ListsThenALetter", u'*' + u"[XY]"_s.repeated(6'000) + u"Z*"_s, ys, false },
        { "ListsThenALetterOverPairs", u'*' + u"[XY]"_s.repeated(6'000) + u"Z*"_s, yzs, false },
        { "QuestionsAndLettersOverSparseXs", u'*' + u"Y?"_s.repeated(16'383) + u"Y*"_s, sparseXs, false },
        { "ManyLettersBetweenQuestions", u'*' + manyLetters + u'*', ys, false },
        { "ManyLettersOverThemselves", u'*' + manyLetters + u"Z*"_s, manyLetters.repeated(6), false },
        { "FoundAtTheEnd", u'*' + u"Y?"_s.repeated(16'383) + u"Z*"_s, ys + u'z', true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t steps = 0;
        EXPECT_EQ(LikePattern(c.pattern).matches(c.value, steps), c.matches);
        EXPECT_LE(steps, 6 * std::size_t(c.value.size()));
    }
}

// A value of millions of starts is searched in chunks on several threads.
class LikeBlockSearchSplit : public testing::Test {
protected:
    static constexpr qsizetype kUnits = 3'000'000;
    static constexpr qsizetype kChunk = 65'536; // the starts of a chunk, for a piece this short

    // 81 tokens: "Y" at every other place, then "Z".
    static QString first() { return u"Y?"_s.repeated(40) + u'Z'; }
    static QString second() { return u"[XW]?"_s.repeated(40) + u'V'; }

    // The cell with the first piece's "Z" planted so that the piece starts at `start`.
    static void plantFirst(QString& cell, qsizetype start) { cell[start + 80] = u'Z'; }
    static void plantSecond(QString& cell, qsizetype start)
    {
        for (qsizetype k = 0; k < 80; k += 2)
            cell[start + k] = u'X';
        cell[start + 80] = u'V';
    }

    QString m_cell = u"Y"_s.repeated(kUnits);
};

TEST_F(LikeBlockSearchSplit, FindsTheLeftmostOfMatchesInManyChunks)
{
    // Every chunk after the fourth holds a match of the first piece late in
    // it, so their threads end after the fourth's: any of those matches
    // leaves no room for the second piece, and the leftmost leaves it.
    plantFirst(m_cell, 3 * kChunk + 7);
    plantSecond(m_cell, 3 * kChunk + 300);
    for (qsizetype chunk = 4; (chunk + 1) * kChunk < kUnits; ++chunk)
        plantFirst(m_cell, chunk * kChunk + kChunk - 500);
    const LikePattern pattern(u'*' + first() + u'*' + second() + u'*');
    EXPECT_TRUE(pattern.matches(m_cell));
    m_cell[3 * kChunk + 7 + 80] = u'Y';
    EXPECT_FALSE(pattern.matches(m_cell));
}

TEST_F(LikeBlockSearchSplit, FindsAMatchAcrossTwoChunks)
{
    plantFirst(m_cell, 12 * kChunk - 1);
    EXPECT_TRUE(LikePattern(u'*' + first() + u'*').matches(m_cell));
}

// A search called from every thread of the pool at once takes its own
// share, and so ends though no thread is left to help it.
TEST_F(LikeBlockSearchSplit, EndsWhenCalledFromEveryThreadOfThePool)
{
    plantFirst(m_cell, kUnits - 200);
    const LikePattern pattern(u'*' + first() + u'*');
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(2);
    QSemaphore done;
    std::atomic<int> found = 0;
    for (int t = 0; t < 2; ++t) {
        pool.start([&] {
            found += pattern.matches(m_cell) ? 1 : 0;
            done.release();
        });
    }
    done.acquire(2);
    pool.setMaxThreadCount(threads);
    EXPECT_EQ(found, 2);
}

} // namespace
} // namespace forms
