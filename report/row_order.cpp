#include "report/row_order.h"

#include "report/collation_keys.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>

namespace report {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Thrown through the sort when another thread has asked it to stop; what it
// leaves half sorted is dropped.
struct SortStopped { };

// Looks at the stop flag every few thousand steps, where a step is a
// comparison or a key made.
class StopCheck {
public:
    explicit StopCheck(const SortStop* stop)
        : m_stop(stop)
    {
    }
    void step()
    {
        if (m_stop && (++m_steps & 0x3fff) == 0 && m_stop->load(std::memory_order_relaxed))
            throw SortStopped {};
    }
    [[nodiscard]] const SortStop* flag() const { return m_stop; }

private:
    const SortStop* m_stop;
    std::uint32_t m_steps = 0;
};

// Rows whose value is empty, or does not read as the column's kind, go
// after the others, in record order.
void putBack(
    QList<std::int32_t>& rows, const std::vector<std::int32_t>& sorted, std::vector<std::int32_t>& last)
{
    std::sort(last.begin(), last.end());
    std::copy(sorted.begin(), sorted.end(), rows.begin());
    std::copy(last.begin(), last.end(), rows.begin() + static_cast<qsizetype>(sorted.size()));
}

template <typename Parse>
void sortByKey(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Parse parse,
    Qt::SortOrder order, StopCheck& stop)
{
    using Key = typename decltype(parse(QStringView()))::value_type;
    struct Entry {
        Key key;
        std::int32_t record;
    };
    std::vector<Entry> entries;
    entries.reserve(texts.size());
    std::vector<std::int32_t> last;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        stop.step();
        const std::int32_t record = rows[static_cast<qsizetype>(i)];
        if (const auto key = parse(texts[i]))
            entries.push_back({ *key, record });
        else
            last.push_back(record);
    }
    const bool ascending = order == Qt::AscendingOrder;
    std::sort(entries.begin(), entries.end(), [ascending, &stop](const Entry& a, const Entry& b) {
        stop.step();
        if (a.key != b.key)
            return (a.key < b.key) == ascending;
        return a.record < b.record;
    });
    std::vector<std::int32_t> sorted;
    sorted.reserve(entries.size());
    for (const Entry& entry : entries)
        sorted.push_back(entry.record);
    putBack(rows, sorted, last);
}

// What the sort orders: a row's key, its record, and where its text is.
struct SortEntry {
    AsciiCollation::Prefix prefix;
    std::int32_t record;
    std::uint32_t text;
    bool whole = false; // whether the prefix holds all that orders the text
};

template <typename CompareTexts>
void sortEntries(
    std::vector<SortEntry>& entries, Qt::SortOrder order, const CompareTexts& compareTexts, StopCheck& stop)
{
    const int sign = order == Qt::DescendingOrder ? -1 : 1;
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
        stop.step();
        // Word by word, as the library's comparison of the arrays goes
        // through memcmp for the equality alone.
        for (std::size_t k = 0; k < a.prefix.words.size(); ++k) {
            if (a.prefix.words[k] != b.prefix.words[k])
                return (a.prefix.words[k] < b.prefix.words[k]) == (sign > 0);
        }
        // Equal texts are common (a name in many records); where both
        // prefixes are whole they are equal without a look at the texts.
        if (a.whole && b.whole)
            return a.record < b.record;
        if (const int byText = compareTexts(a.text, b.text) * sign)
            return byText < 0;
        return a.record < b.record;
    });
}

void sortByAscii(std::vector<SortEntry>& entries, const std::vector<QStringView>& texts,
    const AsciiCollation& collation, Qt::SortOrder order, StopCheck& stop)
{
    for (SortEntry& entry : entries) {
        stop.step();
        entry.prefix = collation.prefix(texts[entry.text], &entry.whole);
    }
    sortEntries(
        entries, order,
        [&](std::uint32_t a, std::uint32_t b) { return collation.compare(texts[a], texts[b]); }, stop);
}

// A key's first 32 bytes, and whether that is all of it.
AsciiCollation::Prefix keyPrefix(const char* key, bool& whole)
{
    AsciiCollation::Prefix prefix;
    std::size_t k = 0;
    for (; k < 32 && key[k] != 0; ++k)
        prefix.words[k / 8] |= std::uint64_t { static_cast<unsigned char>(key[k]) } << (56 - 8 * (k % 8));
    whole = key[k] == 0;
    return prefix;
}

void sortByQCollator(std::vector<SortEntry>& entries, const std::vector<QStringView>& texts,
    Qt::SortOrder order, StopCheck& stop)
{
    const QCollator collator = textCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QStringView text : texts) {
        stop.step();
        keys.push_back(collator.sortKey(text.toString()));
    }
    sortEntries(
        entries, order, [&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]); }, stop);
}

// ICU's keys, made on the kept threads; QCollator's, on this one, should
// ICU refuse the locale.
void sortByCollator(std::vector<SortEntry>& entries, const std::vector<QStringView>& texts,
    Qt::SortOrder order, StopCheck& stop)
{
    const CollationKeys keys(texts, *CollectorPool::shared(), stop.flag());
    if (stop.flag() && stop.flag()->load())
        throw SortStopped {};
    if (!keys.isValid()) {
        sortByQCollator(entries, texts, order, stop);
        return;
    }
    for (SortEntry& entry : entries) {
        stop.step();
        entry.prefix = keyPrefix(keys.key(entry.text), entry.whole);
    }
    sortEntries(
        entries, order,
        [&](std::uint32_t a, std::uint32_t b) { return std::strcmp(keys.key(a), keys.key(b)); }, stop);
}

// The tables made so far, by locale name. A table, once made, never changes
// or goes, so a pointer to it stays good without the lock; only finding and
// making one takes the lock, whichever thread asks.
struct MadeTables {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<AsciiCollation>> tables;
};

MadeTables& madeTables()
{
    static MadeTables made;
    return made;
}

} // namespace

QCollator textCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

const AsciiCollation* AsciiCollation::forDefaultLocale()
{
    MadeTables& made = madeTables();
    const QString locale = QLocale().name();
    const std::lock_guard lock(made.mutex);
    if (const auto found = made.tables.find(locale); found != made.tables.end())
        return found->second.get();

    const QCollator collator = textCollator();
    auto table = std::unique_ptr<AsciiCollation>(new AsciiCollation);
    // Sort keys decide what the collator ignores: QCollator::compare puts an
    // empty string first without asking the collator, so it never finds a
    // character equal to nothing.
    const QCollatorSortKey nothing = collator.sortKey(QString());
    std::vector<char16_t> significant;
    for (char16_t c = 0; c < 128; ++c) {
        if (collator.sortKey(QString(QChar(c))).compare(nothing) != 0)
            significant.push_back(c);
    }
    std::stable_sort(significant.begin(), significant.end(),
        [&](char16_t a, char16_t b) { return collator.compare(QStringView(&a, 1), QStringView(&b, 1)) < 0; });
    std::uint8_t rank = 0;
    for (std::size_t i = 0; i < significant.size(); ++i) {
        if (i == 0
            || collator.compare(QStringView(&significant[i - 1], 1), QStringView(&significant[i], 1)) < 0)
            ++rank;
        table->m_rank[significant[i]] = rank;
    }
    if (!table->digitsAreContiguous() || !table->agreesWithCollator())
        table.reset();
    return made.tables.emplace(locale, std::move(table)).first->second.get();
}

bool AsciiCollation::agreesWithCollator() const
{
    // Every string of two ASCII characters, in the collator's order; the
    // table must order each neighbouring pair the same way, ties included.
    const QCollator collator = textCollator();
    std::vector<QString> pairs;
    pairs.reserve(128 * 128);
    for (char16_t a = 0; a < 128; ++a) {
        for (char16_t b = 0; b < 128; ++b)
            pairs.push_back(QString(QChar(a)) + QChar(b));
    }
    std::vector<QCollatorSortKey> keys;
    keys.reserve(pairs.size());
    for (const QString& pair : pairs)
        keys.push_back(collator.sortKey(pair));
    std::vector<std::size_t> order(pairs.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t a = order[i - 1];
        const std::size_t b = order[i];
        if (sign(keys[a].compare(keys[b])) != sign(compare(pairs[a], pairs[b])))
            return false;
    }
    return true;
}

bool AsciiCollation::digitsAreContiguous() const
{
    // A prefix lets its first digit stand for the whole run, which orders
    // right against other characters only if no other character ranks among
    // the digits.
    const std::uint8_t lowest = m_rank[u'0'];
    const std::uint8_t highest = m_rank[u'9'];
    for (char16_t c = 0; c < 128; ++c) {
        const bool digit = isDigit(QChar(c));
        if (digit != (m_rank[c] >= lowest && m_rank[c] <= highest) || (digit && m_rank[c] == 0))
            return false;
    }
    return lowest != 0 && highest - lowest == 9;
}

bool AsciiCollation::covers(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

int AsciiCollation::compareDigitRuns(QStringView a, qsizetype& i, QStringView b, qsizetype& j)
{
    // As numbers: leading zeros do not count, a longer run is larger.
    while (i < a.size() && a[i] == u'0')
        ++i;
    while (j < b.size() && b[j] == u'0')
        ++j;
    const qsizetype aStart = i;
    const qsizetype bStart = j;
    while (i < a.size() && isDigit(a[i]))
        ++i;
    while (j < b.size() && isDigit(b[j]))
        ++j;
    if (i - aStart != j - bStart)
        return i - aStart < j - bStart ? -1 : 1;
    for (qsizetype k = 0; k < i - aStart; ++k) {
        if (a[aStart + k] != b[bStart + k])
            return a[aStart + k].unicode() - b[bStart + k].unicode();
    }
    return 0;
}

int AsciiCollation::compare(QStringView a, QStringView b) const
{
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.size() && m_rank[a[i].unicode()] == 0)
            ++i;
        while (j < b.size() && m_rank[b[j].unicode()] == 0)
            ++j;
        if (i == a.size() || j == b.size())
            return (i < a.size()) - (j < b.size());
        if (isDigit(a[i]) && isDigit(b[j])) {
            if (const int byNumber = compareDigitRuns(a, i, b, j))
                return byNumber;
            continue;
        }
        const int difference = int { m_rank[a[i].unicode()] } - int { m_rank[b[j].unicode()] };
        if (difference != 0)
            return difference;
        ++i;
        ++j;
    }
}

AsciiCollation::Prefix AsciiCollation::prefix(QStringView text, bool* whole) const
{
    // Names share their first syllables often enough that eight characters
    // would leave many ties to the full comparison. A run of digits goes in
    // as compare() reads it: a digit's rank, the count of its digits after
    // any leading zeros, then those digits.
    std::array<std::uint8_t, 32> bytes {};
    std::size_t taken = 0;
    qsizetype i = 0;
    while (i < text.size() && taken < bytes.size()) {
        const std::uint8_t rank = m_rank[text[i].unicode()];
        if (rank == 0) {
            ++i;
            continue;
        }
        if (!isDigit(text[i])) {
            bytes[taken++] = rank;
            ++i;
            continue;
        }
        while (i < text.size() && text[i] == u'0')
            ++i;
        qsizetype end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        bytes[taken++] = m_rank[u'0'];
        // A run too long to count in a byte is left to the full comparison.
        if (end - i > 255 || taken == bytes.size())
            break;
        bytes[taken++] = static_cast<std::uint8_t>(end - i);
        for (; i < end && taken < bytes.size(); ++i)
            bytes[taken++] = m_rank[text[i].unicode()];
        if (i < end)
            break;
    }
    if (whole)
        *whole = i == text.size();
    Prefix packed;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        packed.words[k / 8] |= std::uint64_t { bytes[k] } << (56 - 8 * (k % 8));
    return packed;
}

namespace {

void sortByText(
    QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Qt::SortOrder order, StopCheck& stop)
{
    std::vector<SortEntry> entries;
    entries.reserve(texts.size());
    std::vector<std::int32_t> last;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::int32_t record = rows[static_cast<qsizetype>(i)];
        if (texts[i].isEmpty())
            last.push_back(record);
        else
            entries.push_back({ {}, record, static_cast<std::uint32_t>(i) });
    }
    const AsciiCollation* ascii = AsciiCollation::forDefaultLocale();
    if (ascii && std::all_of(texts.begin(), texts.end(), &AsciiCollation::covers))
        sortByAscii(entries, texts, *ascii, order, stop);
    else
        sortByCollator(entries, texts, order, stop);
    std::vector<std::int32_t> sorted;
    sorted.reserve(entries.size());
    for (const SortEntry& entry : entries)
        sorted.push_back(entry.record);
    putBack(rows, sorted, last);
}

void sortByType(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, const ColumnType& type,
    Qt::SortOrder order, StopCheck& stop)
{
    switch (type.kind) {
    case ColumnKind::Number:
        sortByKey(
            rows, texts, [mark = type.decimalMark](QStringView text) { return numberKey(text, mark); }, order,
            stop);
        break;
    case ColumnKind::Date:
        sortByKey(
            rows, texts, [by = type.dateOrder](QStringView text) { return dateKey(text, by); }, order, stop);
        break;
    case ColumnKind::Time: sortByKey(rows, texts, timeKey, order, stop); break;
    case ColumnKind::Text: sortByText(rows, texts, order, stop); break;
    }
}

} // namespace

bool sortRowsByText(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Qt::SortOrder order,
    const SortStop* stop)
{
    return sortRows(rows, texts, ColumnType {}, order, stop);
}

bool sortRows(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, const ColumnType& type,
    Qt::SortOrder order, const SortStop* stop)
{
    // The rows are written only at the end, so a stopped sort leaves them as they were.
    StopCheck check(stop);
    try {
        sortByType(rows, texts, type, order, check);
        return true;
    } catch (const SortStopped&) {
        return false;
    }
}

} // namespace report
