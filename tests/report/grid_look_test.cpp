// The grid's pure parts of its look: how columns share the width, and the
// colours it paints with, checked against the contrast rule itself.

#include "report/column_layout.h"
#include "report/grid_colors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>

namespace report {
namespace {

int sum(const std::vector<int>& parts)
{
    return std::accumulate(parts.begin(), parts.end(), 0);
}

struct ShareCase {
    const char* name;
    int width;
    std::vector<double> weights;
    std::vector<int> parts;
};
void PrintTo(const ShareCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareOut : public ::testing::TestWithParam<ShareCase> { };

TEST_P(ShareOut, Splits)
{
    const ShareCase& c = GetParam();
    EXPECT_EQ(shareOut(c.width, c.weights), c.parts);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShareOut,
    ::testing::Values(ShareCase { "Equal", 600, { 250, 250, 250 }, { 200, 200, 200 } },
        ShareCase { "ByWeight", 600, { 250, 250, 500 }, { 150, 150, 300 } },
        ShareCase { "RoundingStillFills", 100, { 1, 1, 1 }, { 33, 34, 33 } },
        ShareCase { "NoWeightIsEqual", 90, { 0, 0, 0 }, { 30, 30, 30 } },
        ShareCase { "ZeroWeightGetsNothing", 90, { 0, 1, 2 }, { 0, 30, 60 } },
        ShareCase { "NoColumns", 90, {}, {} }),
    [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
    const char* name;
    int width; // 0: the sum of the sizes
    std::vector<int> sizes;
    std::size_t dragged;
    int size;
    std::vector<int> expected;
};
void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class AfterDrag : public ::testing::TestWithParam<DragCase> { };

TEST_P(AfterDrag, RestGiveWay)
{
    const DragCase& c = GetParam();
    const int width = c.width > 0 ? c.width : sum(c.sizes);
    const std::vector<int> minimums(c.sizes.size(), 20);
    const std::vector<int> sizes = sizesAfterDrag(width, c.sizes, c.dragged, c.size, minimums);
    EXPECT_EQ(sizes, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Drags, AfterDrag,
    ::testing::Values(DragCase { "FirstWiderFromTheRest", 0, { 150, 150, 300 }, 0, 250, { 250, 117, 233 } },
        DragCase { "MiddleTakesFromTheRightOnly", 0, { 200, 200, 200 }, 1, 300, { 200, 300, 100 } },
        DragCase { "LastTakesFromTheLeft", 0, { 200, 200, 200 }, 2, 300, { 150, 150, 300 } },
        DragCase { "TooWideGoesPastTheView", 0, { 200, 200, 200 }, 0, 900, { 900, 20, 20 } },
        DragCase { "TooNarrowIsTheMinimum", 0, { 200, 200, 200 }, 1, 5, { 200, 20, 380 } },
        DragCase { "SmallGiverHeldAtMinimum", 0, { 100, 25, 475 }, 0, 300, { 300, 20, 280 } },
        DragCase { "OnlyColumnFillsAll", 0, { 600 }, 0, 100, { 600 } },
        DragCase { "OnlyColumnGoesPastTheView", 0, { 600 }, 0, 700, { 700 } },
        DragCase { "PastTheViewOnlyTheEdgeMoves", 600, { 400, 300, 100 }, 1, 350, { 400, 350, 100 } },
        DragCase { "NarrowedBackIntoTheViewFillsIt", 600, { 400, 300, 100 }, 0, 100, { 100, 375, 125 } }),
    [](const auto& info) { return std::string(info.param.name); });

struct FloorCase {
    const char* name;
    int width;
    std::vector<double> weights;
    std::vector<int> minimums;
    std::vector<int> parts;
};
void PrintTo(const FloorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShareOutWithMinimums : public ::testing::TestWithParam<FloorCase> { };

TEST_P(ShareOutWithMinimums, HoldsEachAtItsOwn)
{
    const FloorCase& c = GetParam();
    EXPECT_EQ(shareOut(c.width, c.weights, c.minimums), c.parts);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShareOutWithMinimums,
    ::testing::Values(FloorCase { "NoneBinds", 600, { 250, 250, 500 }, { 20, 20, 20 }, { 150, 150, 300 } },
        FloorCase { "OneHeldRestByWeight", 600, { 250, 250, 500 }, { 200, 20, 20 }, { 200, 133, 267 } },
        FloorCase { "HoldingOneHoldsTheNext", 300, { 10, 100, 100 }, { 100, 100, 20 }, { 100, 100, 100 } },
        FloorCase { "TooManyToFitScroll", 100, { 1, 1, 1 }, { 40, 50, 60 }, { 40, 50, 60 } },
        FloorCase { "ZeroWeightAtItsMinimum", 90, { 0, 1, 2 }, { 10, 10, 10 }, { 10, 27, 53 } },
        // Each column held lowers the scale just enough to hold the next, and no more.
        FloorCase { "EachHeldHoldsOneMore", 4194304, { 2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 2 },
            { 3145728, 786432, 196608, 49152, 12288, 3072, 768, 192, 48, 12, 3, 0 },
            { 3145728, 786432, 196608, 49152, 12288, 3072, 768, 192, 48, 12, 3, 1 } }),
    [](const auto& info) { return std::string(info.param.name); });

// The rule itself, a column at a time: while the column with the largest
// minimum / weight would get less than its minimum at the scale of what is
// left, it is held at its minimum.
std::vector<int> heldOneByOne(int width, std::vector<double> shares, const std::vector<int>& minimums)
{
    if (std::accumulate(minimums.begin(), minimums.end(), std::int64_t { 0 }) >= width)
        return minimums;
    if (!(std::accumulate(shares.begin(), shares.end(), 0.0) > 0))
        std::fill(shares.begin(), shares.end(), 1.0);
    const auto ratio = [&](std::size_t i) {
        return shares[i] > 0 ? minimums[i] / shares[i] : std::numeric_limits<double>::infinity();
    };
    std::vector<std::size_t> order(shares.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ratio(a) > ratio(b); });
    double room = width;
    double freeWeight = std::accumulate(shares.begin(), shares.end(), 0.0);
    std::vector<bool> held(shares.size(), false);
    for (const std::size_t i : order) {
        if (freeWeight > 0 && ratio(i) < room / freeWeight)
            break;
        held[i] = true;
        room -= minimums[i];
        freeWeight -= shares[i];
    }
    std::vector<double> free;
    std::vector<std::size_t> freeAt;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (!held[i]) {
            free.push_back(shares[i]);
            freeAt.push_back(i);
        }
    }
    std::vector<int> parts(minimums);
    const std::vector<int> shared = shareOut(static_cast<int>(std::lround(room)), free);
    for (std::size_t f = 0; f < freeAt.size(); ++f)
        parts[freeAt[f]] = shared[f];
    return parts;
}

// Wide files lay out a million columns at once, so the held ones are found in
// passes rather than in order; the parts are the rule's to the pixel, also
// where minimums spread over orders of magnitude make many passes.
TEST(ShareOutWithMinimums, ManyColumnsGetWhatTheRuleGivesThem)
{
    const struct {
        const char* name;
        int columns;
        int minimumSpread; // minimums up to 2^spread
        bool tight; // the width barely more than the minimums
        bool fractionalWeights;
    } cases[] = {
        { "AlikeAndRoomy", 5000, 1, false, false },
        { "AlikeAndTight", 5000, 1, true, false },
        { "SpreadAndTight", 5000, 14, true, false },
        { "SpreadDraggedWeights", 5000, 10, true, true },
        { "FewSpread", 12, 8, true, true },
    };
    std::mt19937 random(28);
    for (const auto& c : cases) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            std::vector<double> weights;
            std::vector<int> minimums;
            for (int i = 0; i < c.columns; ++i) {
                const int weight = int(random() % 600);
                weights.push_back(c.fractionalWeights ? weight / 7.0 : weight);
                minimums.push_back(1 << (random() % (c.minimumSpread + 1)));
            }
            const std::int64_t least = std::accumulate(minimums.begin(), minimums.end(), std::int64_t { 0 });
            const int width = int(c.tight ? least + least / 50 + int(random() % 100) : least * 4);
            const std::vector<int> parts = shareOut(width, weights, minimums);
            ASSERT_EQ(parts, heldOneByOne(width, weights, minimums));
            EXPECT_EQ(sum(parts), width);
        }
    }
}

TEST(ColumnWeights, KeepTheGridsUnitsAndTheProportions)
{
    const std::vector<double> weights = weightsOf({ 250, 117, 233 }, 750);
    ASSERT_EQ(weights.size(), 3U);
    EXPECT_DOUBLE_EQ(weights[0] + weights[1] + weights[2], 750);
    EXPECT_DOUBLE_EQ(weights[0], 312.5);
    EXPECT_EQ(shareOut(600, weights), (std::vector<int> { 250, 117, 233 }));
    EXPECT_EQ(weightsOf({ 10, 30 }, 0), (std::vector<double> { 10, 30 }));
}

struct TextCase {
    const char* name;
    QColor background;
    QColor text;
};
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadableText : public ::testing::TestWithParam<TextCase> { };

TEST_P(ReadableText, Picks)
{
    const TextCase& c = GetParam();
    const QColor text = readableTextOn(c.background);
    EXPECT_EQ(text, c.text);
    const QColor other = text == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    EXPECT_GE(contrastRatio(text, c.background), contrastRatio(other, c.background));
    EXPECT_GE(contrastRatio(text, alternateShadeOf(c.background)), 4.5) << "alternate rows";
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, ReadableText,
    ::testing::Values(TextCase { "White", QColor(255, 255, 255), QColor(0, 0, 0) },
        TextCase { "Black", QColor(0, 0, 0), QColor(255, 255, 255) },
        TextCase { "Navy", QColor(0, 0, 128), QColor(255, 255, 255) },
        TextCase { "Yellow", QColor(255, 255, 0), QColor(0, 0, 0) },
        TextCase { "MidGreyReadsBlack", QColor(128, 128, 128), QColor(0, 0, 0) },
        TextCase { "PureRedReadsBlack", QColor(255, 0, 0), QColor(0, 0, 0) },
        TextCase { "DarkGreyReadsWhite", QColor(80, 80, 80), QColor(255, 255, 255) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridColors, PackedSettingsAreRedInTheLowByte)
{
    EXPECT_EQ(colorFromPacked(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromPacked(0x804020), QColor(0x20, 0x40, 0x80));
    EXPECT_EQ(colorFromPacked(static_cast<PackedColor>(0xFF00FF00)), QColor(0, 255, 0));
}

TEST(GridColors, EveryMarkTintKeepsItsTextReadable)
{
    for (std::int16_t mark = 0; mark < 16; ++mark) {
        SCOPED_TRACE(testing::Message() << "mark " << mark);
        EXPECT_EQ(markTint(mark), markTint(static_cast<std::int16_t>(mark % 8)));
        EXPECT_GE(contrastRatio(readableTextOn(markTint(mark)), markTint(mark)), 4.5);
    }
    EXPECT_NE(markTint(0), markTint(1));
}

} // namespace
} // namespace report
