#include "data/record_lines.h"

#include "data/byte_count.h"

#include <cstring>

namespace data {
namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

qsizetype lineEnds(QByteArrayView bytes, bool afterCr)
{
    if (bytes.isEmpty()) // memchr must not see the null of an empty view
        return 0;
    qsizetype ends = countByte(bytes, '\n') - qsizetype(afterCr && bytes.front() == '\n');
    // A CR with its LF after it is counted at the LF; one that ends `bytes` ends a line too.
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data();
         (at = static_cast<const char*>(std::memchr(at, '\r', std::size_t(end - at)))); ++at) {
        if (at + 1 == end || at[1] != '\n')
            ++ends;
    }
    return ends;
}

qsizetype lastRecordStart(QByteArrayView bytes, bool insideQuotes)
{
    // Read back from the end, where libcsv's state tells the quotes' parity.
    for (qsizetype at = bytes.size() - 1; at >= 0; --at) {
        const char c = bytes[at];
        if (c == '"')
            insideQuotes = !insideQuotes;
        else if (!insideQuotes && isLineEnd(c))
            return at + 1;
    }
    return -1;
}

qint64 recordStartLine(QByteArrayView bytes, const TextStart& start, qsizetype recordsBefore)
{
    if (recordsBefore == 0 && !start.betweenRecords)
        return start.recordLine;
    qint64 line = start.line;
    bool inRecord = !start.betweenRecords;
    bool inside = start.insideQuotes;
    qsizetype ended = 0;
    bool afterCr = start.afterCr;
    for (const char c : bytes) {
        if (!inRecord && !isLineEnd(c)) {
            if (ended == recordsBefore)
                return line;
            inRecord = true;
        }
        if (c == '"') {
            inside = !inside;
        } else if (isLineEnd(c)) {
            line += qint64(c == '\r' || !afterCr);
            if (inRecord && !inside) {
                inRecord = false;
                ++ended;
            }
        }
        afterCr = c == '\r';
    }
    return line;
}

} // namespace data
