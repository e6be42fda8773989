#pragma once

// The search for a long segment that mixes literals with "?", "#" or lists,
// 64 starts at a time. Shift-And reads the value once but takes a word a step
// for every 64 tokens of such a segment; this search instead keeps a word
// whose bit k says that start k of the block may still match, and ANDs in, a
// token at a time, the bits of the value positions that the token's class
// holds, leaving the block as soon as the word is empty. A "?" costs nothing.
// The token that emptied the last block is tried first on the next, so a
// near miss that repeats along the value costs a step or two for 64 starts;
// and before it, the tokens that ended starts of the last block, moved a
// block on, so that they read the same value positions again: a unit that the
// segment refuses here and there along the value then ends each start in a
// step or two too. A value that holds surrogates is searched by its code
// points, and a segment of many classes makes bitmaps only for those that
// are checked often (like_chunk_search.h).
//
//   const BlockPlan plan = planBlocks(program, segment);                  // when compiled
//   const BlockValue value = blockValueOf(text, begin, end);              // once a match
//   matchEnd = findInBlocks(program, plan, value, begin, end, steps);     // or -1
//
// A value of many starts is split among the threads of Qt's global pool, the
// caller taking its share, so that a caller on the pool itself never waits
// on work that no thread is left to run.

#include <cstddef>

namespace forms::like {

struct BlockPlan;
struct Program;
struct Segment;

/// What the block search needs to know of a whole value before it reads it.
struct BlockValue {
    const char16_t* text = nullptr;
    // No surrogate: each unit is one code point, and a token's place in the
    // segment is its distance in units from the start; otherwise the search
    // decodes the value a chunk at a time.
    bool unitsAreCodePoints = true;
    bool allTabled = true; // every unit is below the tables' bound
};

/// Reads text[begin, end) for what the block search needs to know of it;
/// the result holds for searches within that range.
[[nodiscard]] BlockValue blockValueOf(const char16_t* text, std::ptrdiff_t begin, std::ptrdiff_t end);

/// The plan of `segment`: its tokens by class of code points, all the
/// literals' classes read from the value in one pass.
[[nodiscard]] BlockPlan planBlocks(const Program& program, const Segment& segment);

/// The end, in units, of the leftmost match of the planned segment within
/// text[begin, end), or -1; adds the code points read and the checks made to
/// `steps`. `begin` and `end` lie on code points.
[[nodiscard]] std::ptrdiff_t findInBlocks(const Program& program, const BlockPlan& plan,
    const BlockValue& value, std::ptrdiff_t begin, std::ptrdiff_t end, std::size_t& steps);

} // namespace forms::like
