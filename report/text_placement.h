#pragma once

// Many Latin-1 texts stored into a column at once, on several threads.
// place() lays out their room on one thread, just where TextColumn::append()
// would put them one by one, touching none of the new memory; write() then
// fills whole chunks of that room, each chunk on one thread, zeroing a chunk
// it opened before its texts go in. So the new memory's page faults are
// taken on every thread, not on the one that lays out.
//
//   const ItemTexts texts { block, ends, width, item, records };
//   const Latin1Placement::Chunks chunks = Latin1Placement::place(column, texts);
//   // on any threads at once, each a range of chunks:
//   Latin1Placement::write(column, chunks, { from, to }, texts, starts, refused);
//   // then, on one thread, append() each text refused: those beyond Latin-1.

#include "report/contract.h"
#include "report/text_column.h"

#include <QStringView>

#include <cstddef>
#include <vector>

namespace report {

/// One item's texts in a block of records whose fields lie end to end.
struct ItemTexts {
    QStringView text;
    const contract::FieldEnds& ends;
    std::size_t width;
    std::size_t item;
    std::size_t records;

    [[nodiscard]] QStringView at(std::size_t record) const
    {
        const std::size_t field = record * width + item;
        const std::uint32_t begin = field == 0 ? 0 : ends.at(field - 1);
        return text.sliced(begin, ends.at(field) - begin);
    }
};

class Latin1Placement {
public:
    /// A chunk that placed texts lie in, from the text that is first in it.
    struct Chunk {
        std::size_t index; // in the column; SIZE_MAX where no chunk was open yet
        std::size_t firstText;
        qsizetype offset; // where the first text goes
        qsizetype zeroBytes; // opened by the placement: bytes to zero before any text goes in
        qsizetype end = 0; // where the last text in it ends
    };
    /// The chunks of one placement in order, the one open before it first.
    using Chunks = std::vector<Chunk>;
    struct Range {
        std::size_t from;
        std::size_t to;
    };

    /// Lays out room for every text, assuming Latin-1; a text too long for a
    /// chunk is left out, to be refused by write(). Raises what
    /// TextColumn::append() raises, with the chunks opened so far zeroed.
    [[nodiscard]] static Chunks place(TextColumn& column, const ItemTexts& texts);
    /// Writes the texts of chunks [from, to), their starts at starts[text],
    /// and adds each text it cannot write there to `refused`. Other threads
    /// may write other chunks of the same placement meanwhile, so long as
    /// nothing else changes the column.
    static void write(const TextColumn& column, const Chunks& chunks, Range range, const ItemTexts& texts,
        TextStart* starts, std::vector<std::size_t>& refused);
    /// Zeroes the chunks a placement opened, for one whose texts will never be written.
    static void abandon(const TextColumn& column, const Chunks& chunks);

private:
    /// write() for one chunk, whose memory is `bytes`, up to the text `end`.
    static void writeChunk(unsigned char* bytes, const Chunk& chunk, std::size_t end, const ItemTexts& texts,
        TextStart* starts, std::vector<std::size_t>& refused);
};

} // namespace report
