#include "report/column_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace report {

namespace {

std::vector<int> shareExactly(int width, const std::vector<double>& weights)
{
    double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    std::vector<double> shares = weights;
    if (!(total > 0)) {
        std::fill(shares.begin(), shares.end(), 1.0);
        total = static_cast<double>(shares.size());
    }
    // Cumulative edges keep the rounding from drifting, so the parts always
    // add up to `width`.
    std::vector<int> parts;
    parts.reserve(shares.size());
    double done = 0;
    int edge = 0;
    for (const double share : shares) {
        done += share;
        const int next = static_cast<int>(std::lround(width * (done / total)));
        parts.push_back(next - edge);
        edge = next;
    }
    return parts;
}

// A part is held at its minimum where its share at the scale s would be
// smaller: where minimum / weight >= s. Each column held lowers s for the
// rest, so that taking the columns from the largest such ratio down, it ends
// at the first whose share clears its minimum. Every column whose ratio
// reaches the scale of the moment is one of those, so each pass holds them
// all at once, in time linear in the columns; the rare layout that needs
// many passes takes the rest in order of ratio. `room` becomes what the
// columns not held share.
std::vector<bool> heldAtMinimum(
    const std::vector<double>& shares, const std::vector<int>& minimums, double& room)
{
    const std::size_t count = shares.size();
    std::vector<double> ratios(count);
    for (std::size_t i = 0; i < count; ++i)
        ratios[i] = shares[i] > 0 ? minimums[i] / shares[i] : std::numeric_limits<double>::infinity();
    double freeWeight = std::accumulate(shares.begin(), shares.end(), 0.0);
    std::vector<bool> held(count, false);
    const auto hold = [&](std::size_t i) {
        held[i] = true;
        room -= minimums[i];
        freeWeight -= shares[i];
    };
    // With no weight left free, every column left is held.
    const auto scale
        = [&] { return freeWeight > 0 ? room / freeWeight : -std::numeric_limits<double>::infinity(); };
    constexpr int kPasses = 8;
    for (int pass = 0; pass < kPasses; ++pass) {
        const double least = scale();
        bool any = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!held[i] && !(ratios[i] < least)) {
                hold(i);
                any = true;
            }
        }
        if (!any)
            return held;
    }
    std::vector<std::size_t> byRatio;
    for (std::size_t i = 0; i < count; ++i) {
        if (!held[i])
            byRatio.push_back(i);
    }
    std::sort(
        byRatio.begin(), byRatio.end(), [&](std::size_t a, std::size_t b) { return ratios[a] > ratios[b]; });
    for (const std::size_t i : byRatio) {
        if (ratios[i] < scale())
            break;
        hold(i);
    }
    return held;
}

} // namespace

std::vector<int> shareOut(int width, const std::vector<double>& weights, const std::vector<int>& minimums)
{
    assert((minimums.empty() || minimums.size() == weights.size()) && "one minimum per column");
    if (minimums.empty())
        return shareExactly(width, weights);
    const std::int64_t least = std::accumulate(minimums.begin(), minimums.end(), std::int64_t { 0 });
    if (least >= width)
        return minimums;
    std::vector<double> shares = weights;
    if (!(std::accumulate(shares.begin(), shares.end(), 0.0) > 0))
        std::fill(shares.begin(), shares.end(), 1.0);
    double room = width;
    const std::vector<bool> held = heldAtMinimum(shares, minimums, room);
    std::vector<double> freeShares;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (!held[i])
            freeShares.push_back(shares[i]);
    }
    const std::vector<int> parts = shareExactly(static_cast<int>(std::lround(room)), freeShares);
    std::vector<int> result;
    result.reserve(shares.size());
    for (std::size_t i = 0, f = 0; i < shares.size(); ++i)
        result.push_back(held[i] ? minimums[i] : parts[f++]);
    return result;
}

std::vector<int> sizesAfterDrag(
    int width, const std::vector<int>& sizes, std::size_t dragged, int size, const std::vector<int>& minimums)
{
    assert(dragged < sizes.size() && minimums.size() == sizes.size() && "dragged column out of range");
    std::vector<int> result = sizes;
    result[dragged] = std::max(size, minimums[dragged]);
    // Columns wider than the view scroll; a drag there moves only the edge
    // the user holds, until they fit the view again.
    if (std::accumulate(sizes.begin(), sizes.end(), std::int64_t { 0 }) > width
        && std::accumulate(result.begin(), result.end(), std::int64_t { 0 }) >= width)
        return result;
    const bool last = dragged + 1 == sizes.size();
    const std::size_t first = last ? 0 : dragged + 1;
    const std::size_t end = last ? dragged : sizes.size();
    // The columns that neither move nor give way keep their size.
    int kept = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i != dragged && (i < first || i >= end))
            kept += result[i];
    }
    const int room = width - kept;
    if (first == end) {
        result[dragged] = std::max(result[dragged], room);
        return result;
    }
    const auto from = std::ptrdiff_t(first);
    const auto to = std::ptrdiff_t(end);
    const std::vector<double> weights(result.begin() + from, result.begin() + to);
    const std::vector<int> least(minimums.begin() + from, minimums.begin() + to);
    const std::vector<int> parts = shareOut(room - result[dragged], weights, least);
    std::copy(parts.begin(), parts.end(), result.begin() + from);
    return result;
}

std::vector<double> weightsOf(const std::vector<int>& sizes, double total)
{
    const double sum = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    const double scale = total > 0 && sum > 0 ? total / sum : 1.0;
    std::vector<double> weights;
    weights.reserve(sizes.size());
    for (const int size : sizes)
        weights.push_back(size * scale);
    return weights;
}

} // namespace report
