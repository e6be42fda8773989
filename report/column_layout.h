#pragma once

// How the grid's shown columns share the view's width: by weight, each at
// least its own minimum, with the parts adding up to the whole width where
// the minimums fit in it and the view scrolling sideways where they do not;
// and how a width the user drags becomes the columns' new weights.
//
//   std::vector<int> sizes = shareOut(600, {250, 250, 500});          // {150, 150, 300}
//   sizes = shareOut(600, {250, 250, 500}, {200, 20, 20});            // {200, 133, 267}
//   sizes = sizesAfterDrag(600, sizes, 0, 250, {20, 20, 20});         // {250, 117, 233}
//   std::vector<double> weights = weightsOf(sizes, 1000);             // sums to 1000 again

#include <cstddef>
#include <vector>

namespace report {

/// Splits `width` in proportion to `weights`; with no weight at all (or a
/// total of 0), equally. A part is never smaller than its entry in
/// `minimums` (none when `minimums` is empty); the others share what is
/// left. The parts add up to `width` exactly, unless the minimums alone are
/// more, when the parts are the minimums.
[[nodiscard]] std::vector<int> shareOut(
    int width, const std::vector<double>& weights, const std::vector<int>& minimums = {});

/// The sizes after the user has dragged column `dragged` of `sizes` to
/// `size` (never below its minimum). Where `sizes` fill `width`, the
/// columns after it take up the rest in proportion to their sizes now, or
/// the columns before it when it is the last, so the columns still fill
/// `width`, down to their minimums; beyond that the columns grow wider than
/// `width`. Where `sizes` are already wider than `width`, only the dragged
/// column changes, until the columns fit again.
[[nodiscard]] std::vector<int> sizesAfterDrag(int width, const std::vector<int>& sizes, std::size_t dragged,
    int size, const std::vector<int>& minimums);

/// Weights in the proportions of `sizes` that add up to `total` (to the sum
/// of `sizes` when `total` is 0), so that new columns added with weights in
/// the same units take a fair share.
[[nodiscard]] std::vector<double> weightsOf(const std::vector<int>& sizes, double total);

} // namespace report
