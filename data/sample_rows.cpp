#include "data/sample_rows.h"

#include <algorithm>

namespace data {

namespace {
// A name of 10 to 25 characters, two for the age and ten for the date.
constexpr qsizetype kCharsPerRecord = 30;
} // namespace

void generateSampleRows(qint64 count, RowSink& sink, qsizetype blockRows, std::uint64_t seed)
{
    const QStringList captions = SampleGenerator::captions();
    sink.header(captions, count);
    SampleGenerator generator(seed);
    for (qint64 done = 0; done < count;) {
        RowBlock block(captions.size());
        const qint64 rows = std::min<qint64>(blockRows, count - done);
        block.reserve(rows, kCharsPerRecord);
        for (qint64 i = 0; i < rows; ++i) {
            SampleRecord record = generator.next();
            block.append({ std::move(record.name), std::move(record.age), std::move(record.birth) });
        }
        done += rows;
        block.progress = done;
        if (!sink.rows(std::move(block)))
            return;
    }
}

} // namespace data
