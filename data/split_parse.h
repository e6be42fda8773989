#pragma once

// The rest of a big file parsed on every CPU the process may use: the bytes
// are cut into segments, each parsed with libcsv on a thread of the kept
// pool, and the rows handed on in the file's order.
//
//   SplitEnd end = parseSplit({ file, ',', {}, Encoding::Utf8, 3, kBlockRows }, { at, line, true }, sink);
//   if (end.how == SplitEnd::How::Resume) // read on from end.offset, one record after another
//
// A cut never splits a record. The quotes before each cut say whether it
// lies inside a quoted field; its segment starts after the first line end
// outside quotes, and the segment before must end there between records,
// which proves the guess. Whatever a segment cannot settle alone (a problem
// in its text, a guess the segment before does not prove, the first field
// beyond ASCII in a file that may not be UTF-8, the file changing) leaves the
// rest to the caller's one-thread read from that segment's start, so that
// messages, the first error and the rows handed on before it are those of
// that read.

#include "data/read_options.h"
#include "data/row_block.h"

#include <QByteArray>

#include <vector>

namespace data {

class FileSource;

/// When a file is split, and how finely.
struct SplitSizes {
    /// The fewest bytes left after the header for a split to pay.
    qint64 minBytes = qint64 { 8 } << 20;
    /// The most bytes of one segment; there is at least one segment a thread.
    qint64 segmentBytes = qint64 { 4 } << 20;
    /// The bytes a one-thread read reads before it splits the rest: few, as
    /// every thread but one waits meanwhile, and the split's own first
    /// segments are small enough for the first rows to come soon.
    qint64 firstBytes = qint64 { 64 } << 10;
    /// The threads the segments are parsed on; 0 for splitThreads()'s own choice.
    unsigned threads = 0;
    /// The first segment's bytes, where the even ones are at least twice as
    /// long; each next one is twice the one before, up to half the even size.
    /// 0 cuts every segment evenly.
    qint64 rampBytes = qint64 { 256 } << 10;
};

/// The sizes reads use now.
[[nodiscard]] SplitSizes splitSizes();
/// Makes reads from now on use `sizes`: for tests and the fuzzer, which
/// split small files. Returns the sizes before.
SplitSizes setSplitSizes(const SplitSizes& sizes);

/// What the rest of the file is read with.
struct SplitParse {
    const FileSource& file;
    char separator;
    QByteArray commentPrefix;
    /// UTF-8 or an 8-bit encoding: one the parser reads bytes of.
    Encoding encoding;
    qsizetype width;
    qsizetype blockRows;
};

/// Where the split starts: between records, after the header.
struct SplitStart {
    qint64 offset;
    qint64 line;
    /// A field so far was text beyond ASCII.
    bool beyondAscii;
    /// The progress told so far, which the split's never goes below.
    qint64 progress;
};

struct SplitEnd {
    enum class How {
        Whole, // every record to the end of the file handed on
        Stopped, // the sink asked to stop
        Resume // the caller reads on from `offset`, between records
    };
    How how;
    qint64 offset;
    qint64 line;
    bool beyondAscii;
    /// The progress told last.
    qint64 progress;
};

/// Parses the file from `start` to its end into `sink`, as SplitEnd says.
[[nodiscard]] SplitEnd parseSplit(const SplitParse& parse, const SplitStart& start, RowSink& sink);

/// The threads a split read parses on with the sizes of now: unless the sizes
/// say, every CPU the process may use but one in five, which the window's
/// store of the records takes meanwhile.
[[nodiscard]] std::size_t splitThreads();

/// The bytes of one segment, which starts a record and ends one.
struct SplitRange {
    qint64 begin;
    qint64 end;
};
/// The segments parseSplit() would cut the file into from `start`, with
/// the sizes of now: for a peer that parses them in the same way.
[[nodiscard]] std::vector<SplitRange> splitRanges(const FileSource& file, qint64 start);

/// Whether `bytes` hold an odd number of quotes, which turns the quote state over.
[[nodiscard]] bool hasOddQuotes(QByteArrayView bytes);

/// Where the first line end outside quotes in `bytes` is, starting inside
/// quotes when `insideQuotes`, or -1; `insideQuotes` is left as it is at the
/// end of `bytes` when there is none.
[[nodiscard]] qsizetype lineEndOutsideQuotes(QByteArrayView bytes, bool& insideQuotes);

} // namespace data
