#include "report/column_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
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

} // namespace

std::vector<int> shareOut(int width, const std::vector<double>& weights, int minimum)
{
    // Where even the minimum does not fit, filling the width comes first.
    if (static_cast<std::int64_t>(minimum) * static_cast<std::int64_t>(weights.size()) > width)
        return shareExactly(width, weights);
    // Each pass holds at least one more part at the minimum, so this ends.
    std::vector<bool> held(weights.size(), false);
    for (;;) {
        std::vector<double> free;
        int rest = width;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (held[i])
                rest -= minimum;
            else
                free.push_back(weights[i]);
        }
        const std::vector<int> parts = shareExactly(rest, free);
        std::vector<int> result;
        bool settled = true;
        for (std::size_t i = 0, f = 0; i < weights.size(); ++i) {
            const int part = held[i] ? minimum : parts[f++];
            if (!held[i] && part < minimum) {
                held[i] = true;
                settled = false;
            }
            result.push_back(part);
        }
        if (settled)
            return result;
    }
}

std::vector<int> sizesAfterDrag(
    int width, const std::vector<int>& sizes, std::size_t dragged, int size, int minimum)
{
    assert(dragged < sizes.size() && "dragged column out of range");
    const bool last = dragged + 1 == sizes.size();
    const std::size_t first = last ? 0 : dragged + 1;
    const std::size_t end = last ? dragged : sizes.size();
    // The columns that neither move nor give way keep their size.
    int kept = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i != dragged && (i < first || i >= end))
            kept += sizes[i];
    }
    const int sharing = static_cast<int>(end - first);
    const int room = width - kept;
    const int upper = std::max(minimum, room - sharing * minimum);
    std::vector<int> result = sizes;
    result[dragged] = std::clamp(size, std::min(minimum, upper), upper);
    if (sharing == 0) {
        result[dragged] = room;
        return result;
    }
    const std::vector<double> weights(
        sizes.begin() + std::ptrdiff_t(first), sizes.begin() + std::ptrdiff_t(end));
    const std::vector<int> parts = shareOut(room - result[dragged], weights, minimum);
    std::copy(parts.begin(), parts.end(), result.begin() + std::ptrdiff_t(first));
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
