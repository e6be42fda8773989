#include "data/read_guess.h"

#include "data/chunk_transcoder.h"
#include "data/field_counter.h"
#include "data/file_source.h"
#include "data/record_parser.h"

#include <QStringEncoder>

#include <algorithm>
#include <iterator>
#include <map>

namespace data {

namespace {

// Enough records to see a pattern, few enough to guess in well under a millisecond.
constexpr std::size_t kGuessRecords = 200;

struct Mark {
    QByteArrayView bytes;
    Encoding encoding;
};

const Mark kMarks[] = {
    { "\xEF\xBB\xBF", Encoding::Utf8 },
    { "\xFF\xFE", Encoding::Utf16LittleEndian },
    { "\xFE\xFF", Encoding::Utf16BigEndian },
};

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian;
}

bool isUtf8(QByteArrayView start)
{
    // Stateful, so that a character cut off at the end of the start is not an error.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(start); // decoding happens as the result becomes a string
    return !decoder.hasError();
}

void guessEncoding(FileGuess& guess, QByteArrayView start, Encoding chosen)
{
    for (const Mark& mark : kMarks) {
        if (!start.startsWith(mark.bytes))
            continue;
        // A byte order mark says which UTF it is; under an 8-bit choice it is text.
        if (chosen == Encoding::Automatic || chosen == mark.encoding
            || (isUtf16(chosen) && isUtf16(mark.encoding))) {
            guess.options.encoding = mark.encoding;
            guess.byteOrderMark = mark.bytes.size();
            return;
        }
    }
    if (chosen != Encoding::Automatic)
        return;
    guess.utf8FromStart = isUtf8(start);
    guess.options.encoding = guess.utf8FromStart ? Encoding::Utf8 : Encoding::Windows1252;
}

// How many of the first records `separator` gives the same count of fields,
// and that count; nothing where it never gives more than one field.
struct Split {
    std::vector<qsizetype> counts;
    qsizetype score = 0;
    qsizetype fields = 0;
};

Split splitBy(char separator, QByteArrayView text, const LineRules& rules, bool whole)
{
    FieldCounter counter(kGuessRecords);
    RecordParser parser(counter, separator, rules);
    // A sample that ends inside the file ends inside a record, which is left out.
    if (parser.feed(text) && whole)
        parser.finish();
    Split split { counter.counts() };
    std::map<qsizetype, qsizetype> often;
    for (const qsizetype count : split.counts)
        ++often[count];
    for (const auto& [fields, times] : often)
        if (fields > 1 && times >= split.score)
            split = { split.counts, times, fields };
    // The same count on most of the records, or it is no pattern.
    if (split.score * 2 <= qsizetype(split.counts.size()))
        split.score = 0;
    return split;
}

// What the records after the first agree on, where the first does not.
std::optional<qsizetype> countAfterFirst(const std::vector<qsizetype>& counts)
{
    if (counts.size() < 2)
        return std::nullopt;
    const std::vector<qsizetype> rest(counts.begin() + 1, counts.end());
    std::map<qsizetype, std::size_t> often;
    for (const qsizetype count : rest)
        ++often[count];
    const auto most = std::max_element(
        often.begin(), often.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // One record alone is no pattern.
    if (most->first == counts.front() || most->second < 2 || most->second * 2 < rest.size())
        return std::nullopt;
    return most->first;
}

void guessSeparator(FileGuess& guess, QByteArrayView text, const LineRules& rules, bool whole)
{
    std::vector<Split> splits;
    std::optional<std::size_t> best;
    for (const char candidate : kSeparatorCandidates) {
        splits.push_back(splitBy(candidate, text, rules, whole));
        if (splits.back().score > 0 && (!best || splits.back().score > splits[*best].score))
            best = splits.size() - 1;
    }
    const std::optional<char> bestBy = best ? std::optional(kSeparatorCandidates[*best]) : std::nullopt;
    const char separator = guess.options.separator.value_or(bestBy.value_or(','));
    const auto* candidate
        = std::find(std::begin(kSeparatorCandidates), std::end(kSeparatorCandidates), separator);
    const Split used = candidate == std::end(kSeparatorCandidates)
        ? splitBy(separator, text, rules, whole)
        : splits[std::size_t(candidate - std::begin(kSeparatorCandidates))];
    guess.options.separator = separator;
    if (bestBy && *bestBy != separator && splits[*best].score > used.score)
        guess.otherSeparator = bestBy;
    guess.countAfterFirst = countAfterFirst(used.counts);
}

} // namespace

bool hasTabName(const QString& path)
{
    return path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive);
}

char separatorForName(const QString& path)
{
    return hasTabName(path) ? '\t' : ',';
}

QByteArray encodedPrefix(const QString& prefix, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Windows1252: return QStringEncoder("windows-1252").encode(prefix);
    case Encoding::Iso8859_15: return QStringEncoder("ISO-8859-15").encode(prefix);
    default: return prefix.toUtf8();
    }
}

FileGuess guessFromStart(QByteArrayView start, const QString& path, const ReadOptions& chosen, bool whole)
{
    FileGuess guess;
    guess.options = chosen;
    guessEncoding(guess, start.first(std::min(start.size(), kEncodingGuessBytes)), chosen.encoding);
    if (!guess.options.separator && hasTabName(path))
        guess.options.separator = '\t';

    const bool cut = start.size() > kGuessBytes;
    ChunkTranscoder transcoder(guess.options.encoding, guess.byteOrderMark);
    const QByteArray sample = start.first(std::min(start.size(), kGuessBytes)).toByteArray();
    const QByteArrayView text = transcoder.next(sample);
    const LineRules rules { chosen.skipLines, encodedPrefix(chosen.commentPrefix, guess.options.encoding) };
    guessSeparator(guess, text, rules, whole && !cut && !transcoder.hasError());

    guess.startsWithHash = chosen.commentPrefix.isEmpty() && text.startsWith('#') && chosen.skipLines == 0;
    return guess;
}

ReadOptions guessReadOptions(const QString& path, const ReadOptions& chosen)
{
    FileSource file(path);
    const QByteArray start = file.read(kEncodingGuessBytes);
    return guessFromStart(start, path, chosen, start.size() >= file.size()).options;
}

} // namespace data
