#pragma once

// How the grid's shown columns share the view's width: by weight, with the
// parts always adding up to the whole width, and how a width the user drags
// becomes the columns' new weights.
//
//   std::vector<int> sizes = shareOut(600, {250, 250, 500});    // {150, 150, 300}
//   sizes = sizesAfterDrag(600, sizes, 0, 250, 20);             // {250, 117, 233}
//   std::vector<double> weights = weightsOf(sizes, 1000);       // sums to 1000 again

#include <cstddef>
#include <vector>

namespace report {

/// Splits `width` in proportion to `weights`; with no weight at all (or a
/// total of 0), equally. The parts add up to `width` exactly. A part that
/// would be narrower than `minimum` is held at it, room allowing, and the
/// others share what is left.
[[nodiscard]] std::vector<int> shareOut(int width, const std::vector<double>& weights, int minimum = 0);

/// The sizes after the user has dragged column `dragged` of `sizes` (which
/// fill `width`) to `size`. The columns after it take up the rest in
/// proportion to their sizes now, or the columns before it when it is the
/// last, so the columns still fill `width`; none becomes narrower than
/// `minimum`, whatever `size` asked for.
[[nodiscard]] std::vector<int> sizesAfterDrag(
    int width, const std::vector<int>& sizes, std::size_t dragged, int size, int minimum);

/// Weights in the proportions of `sizes` that add up to `total` (to the sum
/// of `sizes` when `total` is 0), so that new columns added with weights in
/// the same units take a fair share.
[[nodiscard]] std::vector<double> weightsOf(const std::vector<int>& sizes, double total);

} // namespace report
