#include "report/row_order.h"

#include "report/collation_keys.h"

#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

namespace report {
namespace {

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
