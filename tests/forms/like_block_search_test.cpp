// A long piece that mixes literals with "?", "#" and lists is searched 64
// starts at a time: it must give the answers of the Shift-And search it
// replaces, take steps linear in the value where every start is a near miss,
// and find the leftmost match when a long value is split among threads.

#include "forms/like.h"
#include "forms/like_block_search.h"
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
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace forms {
namespace {

using namespace Qt::Literals::StringLiterals;
using testsupport::ReferenceLike;

// Lists no two alike: "[aĀ]", "[bā]", "[cĂ]"… each with `between` after it,
// and one of each's letters, the ASCII one in upper case, with `met` after it.
QString manyLists(int count, const QString& between = {}, const QString& negation = {})
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += u'[' + negation + QChar(u'a' + i % 26) + QChar(char16_t(0x100 + i)) + u']' + between;
    return text;
}
QString manyListsMet(int count, const QString& met = {})
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += (i % 2 == 0 ? QChar(u'A' + i % 26) : QChar(char16_t(0x100 + i))) + met;
    return text;
}

// Letters no two alike, each before a "?", and a value that holds them.
QString manyLetters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(char16_t(0x4E00 + i)) + u'?';
    return text;
}
QString manyLettersMet(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(char16_t(0x4E00 + i)) + u'x';
    return text;
}

QString swapped(QString text, qsizetype a, qsizetype b)
{
    std::swap(text[a], text[b]);
    return text;
}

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
        { "PairIsOneQuestion", u'*' + u"a?"_s.repeated(35) + u'*', u"a😀"_s.repeated(35) },
        { "PairIsNotTwoQuestions", u'*' + u"a??"_s.repeated(35) + u'*', u"a😀"_s.repeated(35) },
        { "LoneSurrogateIsOneQuestion", u'*' + u"a?"_s.repeated(35) + u'*',
            u"\xd83d"_s + u"ab"_s.repeated(35) },
        { "LoneHalvesAmongPairs", u'*' + u"a?"_s.repeated(35) + u'*',
            u"\xde00"
            u"a\xd83d"_s
                + u"a😀"_s.repeated(34) + u"\xd83d"_s },
        { "PairAsLiteral", u'*' + u"😀?"_s.repeated(35) + u'*', u"x😀"_s + u"😀b"_s.repeated(35) },
        { "PairAsLiteralMissed", u'*' + u"😀?"_s.repeated(35) + u'*',
            u"😀b"_s.repeated(20) + u"😁b"_s + u"😀b"_s.repeated(14) },
        { "PairInAList", u'*' + u"[😀a]?"_s.repeated(35) + u'*', u"A😀"_s.repeated(18) + u"😀a"_s.repeated(18) },
        { "PairOutsideANegatedList", u'*' + u"[!a-c]#"_s.repeated(35) + u'*', u"😀1"_s.repeated(35) },
        { "PairInANegatedList", u'*' + u"[!😀]#"_s.repeated(35) + u'*',
            u"x1"_s.repeated(20) + u"😀1"_s.repeated(15) },
        { "RangeAmongPairs", u'*' + u"[a-f]?"_s.repeated(35) + u'*', u"😀É😀"_s + u"É😀"_s.repeated(35) },
        { "SharpSAmongPairs", u'*' + u"ß?"_s.repeated(35) + u'*', u"😀"_s + u"\u1E9E😀"_s.repeated(35), true },
        { "DotlessIAmongPairs", u'*' + u"I?"_s.repeated(35) + u'*', u"\u0131😀"_s.repeated(35) },
        { "PairsBetweenAnchoredEnds", u"😀*"_s + u"a?"_s.repeated(35) + u"*😀"_s,
            u"😀"_s + u"a😀"_s.repeated(35) + u"😀"_s },
        { "PairsLeaveNoRoomForTheAnchoredEnd", u"😀*"_s + u"a?"_s.repeated(35) + u"*😀"_s,
            u"😀"_s + u"a😀"_s.repeated(35) },
        { "ManyListsPastTheWords", u'*' + manyLists(70) + u'*', u"q"_s + manyListsMet(70) + u"q"_s },
        { "ManyListsPastTheWordsMissed", u'*' + manyLists(70) + u'*',
            u"q"_s + manyListsMet(70).replace(40, 1, u'q') + u"q"_s },
        { "ManyListsAmongPairs", u'*' + manyLists(70) + u'*', u"😀"_s + manyListsMet(70) + u"😀"_s },
        { "ManyListsAndDigits", u'*' + manyLists(40, u"#"_s) + u'*', u"z"_s + manyListsMet(40, u"7"_s) },
        { "MoreLettersThanABlockHoldsBitmaps", u'*' + manyLetters(300) + u'*', u"q"_s + manyLettersMet(300) },
        { "MoreLettersThanABlockHoldsBitmapsMissed", u'*' + manyLetters(300) + u'*',
            u"q"_s + swapped(manyLettersMet(300), 560, 562) },
        { "ManyNegatedLists", u'*' + manyLists(70, {}, u"!"_s) + u'*', u"😀"_s.repeated(70) },
        { "ManyNegatedListsMissed", u'*' + manyLists(70, {}, u"!"_s) + u'*',
            u"😀"_s.repeated(26) + u"a"_s + u"😀"_s.repeated(43) },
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

// What random pieces are drawn from: token kinds, beside "?", with a unit
// that each matches (the empty kind is a letter drawn from `letters`), and
// the units that a "?" takes or a change puts in.
struct PieceAlphabet {
    std::vector<QString> tokens;
    std::vector<QString> meets;
    QString letters;
    std::vector<QString> others;
};

// Pieces of 129 to 258 tokens of up to `kindsAPiece` kinds of `alphabet`,
// against values made from the piece itself with a few units changed, so
// that near misses abound; each answer is Shift-And's. Counts the answers.
void checkRandomPieces(
    const PieceAlphabet& alphabet, std::size_t kindsAPiece, std::uint32_t seed, int (&outcomes)[2])
{
    const auto next = [&](std::size_t below) {
        seed = seed * 1664525u + 1013904223u;
        return std::size_t((seed >> 8) % below);
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::size_t> kinds(kindsAPiece);
        for (std::size_t& kind : kinds)
            kind = next(alphabet.tokens.size());
        QString piece;
        QString value;
        for (int i = 129 + int(next(130)); i > 0; --i) {
            const std::size_t t = next(kinds.size() + 1);
            const QChar letter = alphabet.letters[qsizetype(next(std::size_t(alphabet.letters.size())))];
            if (t == kinds.size()) {
                piece += u'?';
                value += alphabet.others[next(alphabet.others.size())];
            } else if (alphabet.tokens[kinds[t]].isEmpty()) {
                piece += letter;
                value += next(2) == 0 ? letter.toLower() : letter.toUpper();
            } else {
                piece += alphabet.tokens[kinds[t]];
                value += alphabet.meets[kinds[t]];
            }
        }
        for (int changes = int(next(3)); changes > 0; --changes) {
            const auto at = qsizetype(next(std::size_t(value.size())));
            value.replace(at, 1, alphabet.others[next(alphabet.others.size())]);
        }
        value = value.repeated(1 + int(next(2)));
        value.insert(
            qsizetype(next(std::size_t(value.size()))), alphabet.others[next(alphabet.others.size())]);
        const QString pattern = u'*' + piece + u'*';
        ASSERT_TRUE(searchesInBlocks(pattern)) << pattern.toStdString();
        const bool expected = matchesByShiftAnd(pattern, value);
        ++outcomes[expected ? 1 : 0];
        ASSERT_EQ(LikePattern(pattern).matches(value), expected)
            << "pattern " << pattern.toStdString() << ", value " << value.toStdString();
    }
}

TEST(LikeBlockSearch, RandomPiecesAgreeWithShiftAnd)
{
    // Lists that differ only in their negation or their range; the empty
    // kind is a letter drawn from many, within the tables and beyond them.
    const PieceAlphabet alphabet {
        { u"a"_s, u"B"_s, u"ß"_s, u"I"_s, u"é"_s, u"#"_s, u"[a-c]"_s, u"[!a-c]"_s, u"[x-z]"_s, u"[!x-z]"_s,
            u"[ßẞ]"_s, QString() },
        { u"A"_s, u"b"_s, u"ẞ"_s, u"ı"_s, u"É"_s, u"5"_s, u"B"_s, u"q"_s, u"Y"_s, u"w"_s, u"ß"_s, QString() },
        u"ÀÉÎÕÜÿĀăĈďĘğĦĭĶĺŁńŌœŘşŦūŴźǅ中文字"_s,
        { u"a"_s, u"B"_s, u"x"_s, u"I"_s, u"5"_s, u"z"_s, u"é"_s, u"ß"_s, u"\u0131"_s, u"\u1E9E"_s, u"q"_s,
            u"ě"_s },
    };
    int outcomes[2] = {};
    checkRandomPieces(alphabet, 3, 64, outcomes);
    // Both answers must be common, or half of the search goes untried.
    EXPECT_GT(outcomes[0], 80);
    EXPECT_GT(outcomes[1], 80);
}

// The same with pieces of up to 40 kinds, far more lists than their 64ths,
// and values and pieces holding pairs of surrogates and lone halves.
TEST(LikeBlockSearch, RandomPiecesOfManyListsOverPairsAgreeWithShiftAnd)
{
    PieceAlphabet alphabet {
        { u"😀"_s, u"[😀a]"_s, u"[!😀]"_s, u"[!a-c]"_s, u"#"_s, u"ß"_s, u"[a-f]"_s, QString() },
        { u"😀"_s, u"A"_s, u"x"_s, u"😁"_s, u"7"_s, u"ẞ"_s, u"É"_s, QString() },
        u"aBxÉĀ中😀"_s,
        { u"a"_s, u"😀"_s, u"😁"_s, u"\xD83D"_s, u"\xDE00"_s, u"x"_s, u"5"_s, u"ß"_s, u"ı"_s, u"é"_s },
    };
    // Lists no two alike, each of an ASCII letter, a letter beyond Latin-1 and a pair.
    for (int i = 0; i < 60; ++i) {
        const QChar letter(char16_t(0x100 + i));
        const QString pair = QString::fromUcs4(std::u32string(1, char32_t(0x1F600 + i)).data(), 1);
        alphabet.tokens.push_back(u'[' + QChar(u'a' + i % 26) + letter + pair + u']');
        alphabet.meets.push_back(i % 3 == 0 ? QString(letter)
                : i % 3 == 1                ? pair
                                            : QString(QChar(u'A' + i % 26)));
    }
    int outcomes[2] = {};
    checkRandomPieces(alphabet, 40, 28, outcomes);
    EXPECT_GT(outcomes[0], 50);
    EXPECT_GT(outcomes[1], 50);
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
    const QString oneEmoji = ys.first(100'000) + u"😀"_s + ys.first(100'000);
    const QString yEmojis = u"Y😀"_s.repeated(66'666);
    QString distinctLists; // no two alike, each holding "X" and "Y"
    QString distinctListsAndDigits;
    for (int i = 0; i < 6'000; ++i) {
        const QString list = u"[XY"_s + QChar(char16_t(0x4E00 + i)) + u']';
        distinctLists += list;
        distinctListsAndDigits += list + u'#';
    }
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
        { "QuestionsThenALetterOverOneEmoji", u'*' + u"Y?"_s.repeated(16'383) + u"Z*"_s, oneEmoji, false },
        { "LettersAndDigitsOverOneEmoji", u'*' + u"Y#"_s.repeated(16'383) + u'*', oneEmoji, false },
        { "ListsThenALetterOverOneEmoji", u'*' + u"[XY]"_s.repeated(6'000) + u"Z*"_s, oneEmoji, false },
        { "QuestionsThenALetterOverEmojis", u'*' + u"Y?"_s.repeated(16'383) + u"Z*"_s, yEmojis, false },
        { "ListsThenALetterOverEmojis", u'*' + u"[XY]"_s.repeated(6'000) + u"Z*"_s, yEmojis, false },
        { "FoundAtTheEndOfEmojis", u'*' + u"Y?"_s.repeated(16'383) + u"Z*"_s, yEmojis + u'z', true },
        { "DistinctListsThenALetter", u'*' + distinctLists + u"Z*"_s, ys, false },
        { "DistinctListsThenALetterOverPairs", u'*' + distinctLists + u"Z*"_s, yzs, false },
        { "DistinctListsThenALetterOverEmojis", u'*' + distinctLists + u"Z*"_s, yEmojis, false },
        { "DistinctListsAndDigits", u'*' + distinctListsAndDigits + u'*', yzs, false },
        // Every list holds "Y", and the one that ends each start is checked last in the first block.
        { "DistinctListsThenAListOfAllButY", u'*' + distinctLists + u"[!Y]*"_s, ys, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t steps = 0;
        EXPECT_EQ(LikePattern(c.pattern).matches(c.value, steps), c.matches);
        EXPECT_LE(steps, 6 * std::size_t(c.value.size()));
    }
}

// The search in blocks gives the unit after the match, where pairs of
// surrogates lie across the edges of its chunks of 65,536 starts: such a pair
// starts in the chunk that holds its high half, and in no other.
TEST(LikeBlockSearch, EndsTheMatchOnItsUnitWherePairsCrossChunkEdges)
{
    constexpr qsizetype kEdge = 65'536;
    const auto cell
        = [](qsizetype units, std::initializer_list<qsizetype> pairs, std::initializer_list<qsizetype> zs) {
              QString text(units, u'Y');
              for (const qsizetype at : pairs) {
                  text[at] = QChar(0xD83D);
                  text[at + 1] = QChar(0xDE00);
              }
              for (const qsizetype at : zs)
                  text[at] = u'Z';
              return text;
          };
    const QString questions = u"Y?"_s.repeated(40) + u'Z';
    const QString afterAPair = u"😀"_s + questions;
    const QString afterAnyButAPair = u"[!😀]"_s + questions;
    // Pairs every 1,000 units, and in the second one across a late edge that begins a match.
    QString many = cell(3'000'000, {}, { 2'900'200, 2'950'200 });
    for (qsizetype at = 500; at < many.size(); at += 1'000)
        many.replace(at, 2, u"😀"_s);
    QString manyAcross = many;
    manyAcross.replace(41 * kEdge - 1, 2, u"😀"_s);
    manyAcross[41 * kEdge + 81] = u'Z';
    const struct {
        const char* name;
        QString piece;
        QString value;
        qsizetype end; // -1 for no match
    } cases[] = {
        { "StartsOnAPairAcrossTheEdge", afterAPair, cell(3 * kEdge, { kEdge - 1 }, { kEdge + 81 }),
            kEdge + 82 },
        { "AQuestionTakesAPairAcrossTheEdge", questions, cell(3 * kEdge, { kEdge - 1 }, { kEdge + 75 }),
            kEdge + 76 },
        { "TheLowHalfIsNoStart", afterAnyButAPair, cell(3 * kEdge, { kEdge - 1 }, { kEdge + 81 }), -1 },
        { "TheHighHalfStarts", afterAnyButAPair, cell(3 * kEdge, { kEdge - 1 }, { kEdge + 82 }), kEdge + 83 },
        { "SplitAmongThreads", questions, many, 2'900'201 },
        { "SplitAmongThreadsAcrossAnEdge", afterAPair, manyAcross, 41 * kEdge + 82 },
        { "SplitAmongThreadsNoStartAfterAPair", afterAPair, many, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const like::Program program = like::compile(u'*' + c.piece + u'*', QLocale());
        const like::Segment& segment = program.segments[1];
        ASSERT_TRUE(segment.blocks.has_value());
        const auto end = c.value.size();
        std::size_t steps = 0;
        EXPECT_EQ(like::findInBlocks(program, program.blocks[*segment.blocks],
                      like::blockValueOf(QStringView(c.value).utf16(), 0, end), 0, end, steps),
            c.end);
        EXPECT_EQ(matchesByShiftAnd(u'*' + c.piece + u'*', c.value), c.end >= 0);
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

// A range compared with a code point beyond the tables asks the locale's
// collator, which serves the thread that opened it alone: each thread of a
// split search opens its own, or a debug build stops at an assertion.
TEST_F(LikeBlockSearchSplit, EachThreadComparesRangesWithItsOwnCollator)
{
    QString cell = u"Y😀"_s.repeated(kUnits / 3);
    const LikePattern pattern(u'*' + u"[X-Z]?"_s.repeated(40) + u"[U-V]*"_s);
    EXPECT_FALSE(pattern.matches(cell));
    cell[kUnits - 3'000] = u'V'; // a "Y" of the pattern's "Y😀"
    EXPECT_TRUE(pattern.matches(cell));
    EXPECT_FALSE(pattern.matches(cell.first(kUnits - 3'000)));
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
