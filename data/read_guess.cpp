#include "data/read_guess.h"

#include "data/byte_source.h"
#include "data/chunk_transcoder.h"
#include "data/encoding_guess.h"
#include "data/field_counter.h"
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
    const TextGuess text = guessTextEncoding(start);
    guess.options.encoding = text.encoding;
    guess.utf8FromStart = text.utf8Throughout;
    guess.utf8BeforeFault = text.utf8BeforeFault;
    guess.utf16ByZeros = text.utf16ByZeros;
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

// Keeps the fields of the first few records.
class FirstRecords {
public:
    void field(QByteArrayView bytes) { m_record.push_back(bytes.toByteArray()); }
    void endRecord(qsizetype) { m_records.push_back(std::exchange(m_record, {})); }
    [[nodiscard]] bool stopRequested() const { return m_records.size() >= 3; }
    [[nodiscard]] bool hasNumber(std::size_t record) const
    {
        return record < m_records.size()
            && std::any_of(m_records[record].begin(), m_records[record].end(), isNumber);
    }

private:
    static bool isNumber(const QByteArray& field)
    {
        return !field.isEmpty() && std::all_of(field.begin(), field.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+';
        });
    }

    std::vector<QByteArray> m_record;
    std::vector<std::vector<QByteArray>> m_records;
};

// A first line of sizes above the real header ("569,30,malignant,benign")
// also has one field fewer than the lines after it; it holds numbers where
// the header below it holds none, and the records below that do.
bool startsWithSizes(QByteArrayView text, char separator, const LineRules& rules)
{
    FirstRecords first;
    RecordParser parser(first, separator, rules);
    parser.feed(text);
    return first.hasNumber(0) && !first.hasNumber(1) && first.hasNumber(2);
}

// R's write.table leaves the row names' column without a caption: every
// record has one field more than the header. One record alone is no pattern.
bool hasRowNames(
    const std::vector<qsizetype>& counts, QByteArrayView text, char separator, const LineRules& rules)
{
    return counts.size() >= 3 && std::all_of(counts.begin() + 1, counts.end(), [&](qsizetype count) {
        return count == counts[0] + 1;
    }) && !startsWithSizes(text, separator, rules);
}

// How many fields runs of spaces split each of the first lines into, the
// spaces at either end aside.
std::vector<qsizetype> spaceRunCounts(QByteArrayView text)
{
    std::vector<qsizetype> counts;
    for (qsizetype start = 0; start < text.size() && counts.size() < kGuessRecords;) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end;
        const QByteArrayView line = text.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        qsizetype fields = 1;
        for (qsizetype i = 1; i < line.size(); ++i)
            fields += line[i] == ' ' && line[i - 1] != ' ';
        counts.push_back(fields);
    }
    return counts;
}

// A colon, or runs of spaces, that give the header and most records the same count of fields.
std::optional<char> unlistedSeparator(QByteArrayView text, const LineRules& rules, bool whole)
{
    const Split colon = splitBy(':', text, rules, whole);
    if (colon.score > 0 && !colon.counts.empty() && colon.counts.front() == colon.fields)
        return ':';
    const std::vector<qsizetype> spaces = spaceRunCounts(text);
    if (spaces.size() < 2 || spaces.front() < 2)
        return std::nullopt;
    const auto same = std::count(spaces.begin(), spaces.end(), spaces.front());
    if (same * 2 > qsizetype(spaces.size()))
        return ' ';
    return std::nullopt;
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
    // A first line of comment, or of another separator, is a likelier cause.
    guess.rowNames = guess.options.header == HeaderLine::First && !guess.otherSeparator
        && !text.startsWith('#') && hasRowNames(used.counts, text, separator, rules);
    if (!bestBy && used.score == 0)
        guess.unlistedSeparator = unlistedSeparator(text, rules, whole);
}

QByteArray lineEndOf(QByteArrayView text)
{
    const qsizetype end = text.indexOf('\n');
    const qsizetype cr = text.indexOf('\r');
    if (cr >= 0 && (end < 0 || cr < end))
        return cr + 1 == end ? "\r\n" : "\r";
    return "\n";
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
    // The parser reads converted encodings as UTF-8.
    if (encodingForm(encoding) != EncodingForm::SingleByte)
        return prefix.toUtf8();
    return QStringEncoder(converterName(encoding)).encode(prefix);
}

LineRules lineRules(const FileGuess& guess)
{
    return { guess.options.skipLines + (guess.separatorLine ? 1 : 0),
        encodedPrefix(guess.options.commentPrefix, guess.options.encoding) };
}

std::optional<char> separatorLineOf(QByteArrayView text)
{
    if (!text.startsWith("sep=") || text.size() < 5 || !isUsableSeparator(text[4]))
        return std::nullopt;
    if (text.size() > 5 && text[5] != '\n' && text[5] != '\r')
        return std::nullopt;
    return text[4];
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
    if (const std::optional<char> named = separatorLineOf(text)) {
        guess.separatorLine = true;
        if (!guess.options.separator)
            guess.options.separator = named;
    }
    guess.lineEnd = lineEndOf(text);
    guessSeparator(guess, text, lineRules(guess), whole && !cut && !transcoder.hasError());

    guess.startsWithHash = chosen.commentPrefix.isEmpty() && text.startsWith('#') && chosen.skipLines == 0
        && !guess.separatorLine;
    return guess;
}

ReadOptions guessReadOptions(const QString& path, const ReadOptions& chosen)
{
    ByteSource source(path);
    const QByteArray start = source.read(kEncodingGuessBytes);
    return guessFromStart(start, path, chosen, start.size() < kEncodingGuessBytes).options;
}

} // namespace data
