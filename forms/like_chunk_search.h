#pragma once

// One thread's part of the search in blocks (like_block_search.h): the
// starts of one chunk of the value, 64 at a time.
//
//   ChunkSearch search(program, plan, value, end);
//   const std::ptrdiff_t matchEnd = search.find(from, to, steps);   // or -1
//
// A chunk is read by code points. Where the value holds no surrogate, its
// units are its code points and are read in place; otherwise the chunk is
// first decoded into code points of its own, so that a token's place in the
// segment is always its distance from the start and a "?" takes a whole pair.
//
// A class of code points is checked on the starts still alive alone, a
// character test for each, until that has cost a share of what its bitmap
// over the chunk would; only then is the bitmap made. So a segment of
// thousands of different lists, most of which no block ever reaches, costs
// no bitmap for each. The bitmaps a chunk may hold at once are bounded, and a
// class past the bound is checked start by start.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace forms {
class LikeCollation;
} // namespace forms

namespace forms::like {

struct BlockCheck;
struct BlockClass;
struct BlockPlan;
struct BlockValue;
struct Program;

class ChunkSearch {
public:
    enum class Collation { Program, OwnThread };

    /// Searches `value` up to `end`, one past the last unit a match may take.
    /// A search on a thread other than the one that compiled the program
    /// asks for a collation of its own, which it makes if a range needs it.
    ChunkSearch(const Program& program, const BlockPlan& plan, const BlockValue& value, std::ptrdiff_t end,
        Collation collation = Collation::Program);

    /// The end, in units, of the leftmost match that starts at a code point
    /// beginning in units [from, to), or -1. Adds the code points read and
    /// the checks made to `steps`.
    [[nodiscard]] std::ptrdiff_t find(std::ptrdiff_t from, std::ptrdiff_t to, std::size_t& steps);

private:
    [[nodiscard]] bool readChunk(std::ptrdiff_t from, std::ptrdiff_t to, std::size_t& steps);
    [[nodiscard]] std::ptrdiff_t endOf(std::ptrdiff_t start) const;
    [[nodiscard]] bool checkLastEnders(std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps);
    void checkInOrder(std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps);
    bool check(const BlockCheck& c, std::ptrdiff_t block, std::uint64_t& alive, std::size_t& steps);
    [[nodiscard]] std::uint64_t wordOf(
        std::uint32_t cls, std::ptrdiff_t at, std::uint64_t alive, std::size_t& steps);
    [[nodiscard]] bool checkedDirectly(std::uint32_t cls, std::uint64_t alive, std::size_t& steps);
    [[nodiscard]] std::uint64_t directWord(
        const BlockClass& cls, std::ptrdiff_t at, std::uint64_t alive) const;
    [[nodiscard]] std::int32_t takeSlot();
    void fillLiterals(std::size_t& steps);
    void fill(const BlockClass& cls, std::uint64_t* bits) const;
    [[nodiscard]] std::int32_t literalOf(char32_t c) const;
    [[nodiscard]] bool holds(const BlockClass& cls, char32_t c) const;
    [[nodiscard]] const LikeCollation* collation() const;
    template <class Read> decltype(auto) withChars(Read&& read) const;

    const Program& m_program;
    const BlockPlan& m_plan;
    const BlockValue& m_value;
    const std::ptrdiff_t m_end;
    const Collation m_collation;
    mutable std::unique_ptr<const LikeCollation> m_ownCollation; // made at its first use
    std::vector<BlockCheck> m_order;
    std::vector<std::uint32_t> m_enders; // offsets of the checks that ended starts of this block
    std::vector<std::uint32_t> m_lastEnders; // and of the last
    std::vector<char32_t> m_codePoints; // the chunk's, where its units are not its code points
    // The literal class of code points beyond the tables met lately, by
    // their last bits: a value most often repeats the few it holds.
    struct LiteralMet {
        char32_t c = 0; // 0 is tabled, so never met here
        std::int32_t cls = -1;
    };
    mutable std::array<LiteralMet, 256> m_literalsMet {};
    // By class: the chunk its state was made for, and then its bitmap's slot
    // or -1 while it is checked start by start, with the tests that cost.
    std::vector<std::size_t> m_stateFor;
    std::vector<std::int32_t> m_slotOf;
    std::vector<std::size_t> m_directCost;
    std::vector<std::vector<std::uint64_t>> m_slots; // bit i for the chunk's code point i
    std::size_t m_slotsTaken = 0; // in this chunk
    std::size_t m_literalsFor = 0; // the chunk the literals' states were made for
    std::size_t m_chunk = 0; // counts the chunks searched, from 1
    std::ptrdiff_t m_from = 0; // the unit of the chunk's first code point
    std::ptrdiff_t m_starts = 0; // the chunk's starts
    std::ptrdiff_t m_span = 0; // code points of the chunk's starts and the segment after the last
};

} // namespace forms::like
