// The Two-Way search against trying every start, over every needle and text
// of a small alphabet, and its reads of the text counted on the inputs that
// make the naive search quadratic.

#include "automation/two_way_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace automation {
namespace {

qsizetype naiveFind(const std::string& needle, const std::string& text)
{
    const std::string::size_type at = text.find(needle);
    return at == std::string::npos ? -1 : qsizetype(at);
}

struct Search {
    qsizetype found;
    qsizetype reads;
};

Search twoWay(const std::string& needle, const std::string& text)
{
    const auto length = qsizetype(needle.size());
    const TwoWayFactor factor = twoWayFactor(needle.data(), length);
    qsizetype reads = 0;
    const qsizetype found
        = twoWayFind(needle.data(), length, factor, qsizetype(text.size()), [&](qsizetype i) {
              ++reads;
              return text.at(std::size_t(i));
          });
    return { found, reads };
}

// Every string of `length` letters from "ab", or "abc" when `letters` is 3.
std::string spelled(unsigned number, int length, unsigned letters)
{
    std::string s;
    for (int k = 0; k < length; ++k, number /= letters)
        s.push_back(char('a' + number % letters));
    return s;
}

TEST(TwoWaySearch, FindsTheFirstStartOfEveryNeedleInEveryText)
{
    const struct {
        const char* name;
        unsigned letters;
        int longestNeedle;
        int longestText;
    } alphabets[] = { { "TwoLetters", 2, 7, 11 }, { "ThreeLetters", 3, 4, 7 } };
    for (const auto& alphabet : alphabets) {
        SCOPED_TRACE(alphabet.name);
        for (int m = 1; m <= alphabet.longestNeedle; ++m) {
            for (unsigned x = 0; x < unsigned(std::pow(alphabet.letters, m)); ++x) {
                const std::string needle = spelled(x, m, alphabet.letters);
                for (int n = 0; n <= alphabet.longestText; ++n) {
                    for (unsigned y = 0; y < unsigned(std::pow(alphabet.letters, n)); ++y) {
                        const std::string text = spelled(y, n, alphabet.letters);
                        ASSERT_EQ(twoWay(needle, text).found, naiveFind(needle, text))
                            << "needle " << needle << " text " << text;
                    }
                }
            }
        }
    }
}

TEST(TwoWaySearch, ReadsEachPositionOfTheTextAtMostTwice)
{
    const std::string runOfY(200'000, 'y');
    const std::string longRun(30'000, 'y');
    std::string nearMisses;
    for (int k = 0; k < 200; ++k)
        nearMisses += 'a' + std::string(999, 'b') + 'c';
    const struct {
        const char* name;
        std::string needle;
        std::string text;
        qsizetype found;
    } cases[] = {
        { "RunThenOtherLast", longRun + 'z', runOfY, -1 },
        { "OtherFirstThenRun", 'z' + longRun, runOfY, -1 },
        { "OtherInTheMiddle", longRun + 'z' + longRun, runOfY, -1 },
        { "PeriodicNeedle", std::string(6000, 'a') + "b", std::string(100'000, 'a') + "b", 100'000 - 6000 },
        { "RightHalfFailsLate", 'a' + std::string(1000, 'b'), nearMisses, -1 },
        { "FoundAtTheEnd", longRun + 'z', runOfY + 'z', 200'000 - 30'000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Search search = twoWay(c.needle, c.text);
        EXPECT_EQ(search.found, c.found);
        EXPECT_LE(search.reads, 2 * qsizetype(c.text.size()));
    }
}

} // namespace
} // namespace automation
