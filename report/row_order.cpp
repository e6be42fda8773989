#include "report/row_order.h"

#include "report/collation_keys.h"
#include "report/distinct_texts.h"
#include "report/stop_check.h"

#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>

namespace report {
namespace {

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

std::vector<QCollatorSortKey> qCollatorKeys(const std::vector<QStringView>& texts, StopCheck& stop)
{
    const QCollator collator = textCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QStringView text : texts) {
        stop.step();
        keys.push_back(collator.sortKey(text.toString()));
    }
    return keys;
}

void sortByQCollator(std::vector<SortEntry>& entries, const std::vector<QStringView>& texts,
    Qt::SortOrder order, StopCheck& stop)
{
    const std::vector<QCollatorSortKey> keys = qCollatorKeys(texts, stop);
    sortEntries(
        entries, order, [&](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]); }, stop);
}

// ICU's keys, made on the kept threads; QCollator's, on this one, should
// ICU refuse the locale.
void sortByCollator(std::vector<SortEntry>& entries, const std::vector<QStringView>& texts,
    Qt::SortOrder order, StopCheck& stop)
{
    const CollationKeys keys(texts, *CollectorPool::shared(), stop.flag());
    stop.now();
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

// The ASCII table, where the path allows it and it covers every text.
const AsciiCollation* asciiFor(const std::vector<QStringView>& texts, TextPath path)
{
    const AsciiCollation* ascii = path == TextPath::Any ? AsciiCollation::forDefaultLocale() : nullptr;
    return ascii
            && std::all_of(
                texts.begin(), texts.end(), [](QStringView text) { return AsciiCollation::covers(text); })
        ? ascii
        : nullptr;
}

void sortByText(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Qt::SortOrder order,
    TextPath path, StopCheck& stop)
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
    if (const AsciiCollation* ascii = asciiFor(texts, path))
        sortByAscii(entries, texts, *ascii, order, stop);
    else
        sortByCollator(entries, texts, order, stop);
    std::vector<std::int32_t> sorted;
    sorted.reserve(entries.size());
    for (const SortEntry& entry : entries)
        sorted.push_back(entry.record);
    putBack(rows, sorted, last);
}

// Calls `byKey` with the column's reading of a text as its key, or
// `byText` where the column holds text.
template <typename ByKey, typename ByText>
decltype(auto) byKind(const ColumnType& type, const ByKey& byKey, const ByText& byText)
{
    switch (type.kind) {
    case ColumnKind::Number:
        return byKey([mark = type.decimalMark](QStringView text) { return numberKey(text, mark); });
    case ColumnKind::Date:
        return byKey([by = type.dateOrder](QStringView text) { return dateKey(text, by); });
    case ColumnKind::Time: return byKey(timeKey);
    case ColumnKind::Text: break;
    }
    return byText();
}

// Gives each of `count` distinct values its rank: its place in `order`,
// one shared by values that compare equal, and one after all others for
// those that go last. Returns the number of ranks.
template <typename IsLast, typename Compare>
std::size_t rankDistinct(std::size_t count, const IsLast& isLast, const Compare& compare, Qt::SortOrder order,
    StopCheck& stop, std::vector<std::int32_t>& rankOf)
{
    const bool ascending = order == Qt::AscendingOrder;
    std::vector<std::int32_t> placed;
    for (std::size_t i = 0; i < count; ++i) {
        if (!isLast(i))
            placed.push_back(static_cast<std::int32_t>(i));
    }
    std::sort(placed.begin(), placed.end(), [&](std::int32_t a, std::int32_t b) {
        stop.step();
        const int byValue = compare(std::size_t(a), std::size_t(b));
        return ascending ? byValue < 0 : byValue > 0;
    });
    rankOf.assign(count, 0);
    std::int32_t rank = -1;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        if (k == 0 || compare(std::size_t(placed[k - 1]), std::size_t(placed[k])) != 0)
            ++rank;
        rankOf[static_cast<std::size_t>(placed[k])] = rank;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (isLast(i))
            rankOf[i] = rank + 1;
    }
    return static_cast<std::size_t>(rank) + 2;
}

template <typename Parse>
std::size_t rankKeys(const std::vector<QStringView>& distinct, Parse parse, Qt::SortOrder order,
    StopCheck& stop, std::vector<std::int32_t>& rankOf)
{
    std::vector<decltype(parse(QStringView()))> keys;
    keys.reserve(distinct.size());
    for (const QStringView text : distinct)
        keys.push_back(parse(text));
    return rankDistinct(
        distinct.size(), [&](std::size_t i) { return !keys[i]; },
        [&](std::size_t a, std::size_t b) { return *keys[a] < *keys[b] ? -1
                                                : *keys[b] < *keys[a]  ? 1
                                                                       : 0; },
        order, stop, rankOf);
}

std::size_t rankTexts(const std::vector<QStringView>& distinct, Qt::SortOrder order, TextPath path,
    StopCheck& stop, std::vector<std::int32_t>& rankOf)
{
    const auto isEmpty = [&](std::size_t i) { return distinct[i].isEmpty(); };
    const auto rank = [&](const auto& compare) {
        return rankDistinct(distinct.size(), isEmpty, compare, order, stop, rankOf);
    };
    if (const AsciiCollation* ascii = asciiFor(distinct, path))
        return rank([&](std::size_t a, std::size_t b) { return ascii->compare(distinct[a], distinct[b]); });
    const CollationKeys keys(distinct, *CollectorPool::shared(), stop.flag());
    stop.now();
    if (keys.isValid())
        return rank([&](std::size_t a, std::size_t b) { return std::strcmp(keys.key(a), keys.key(b)); });
    const std::vector<QCollatorSortKey> qKeys = qCollatorKeys(distinct, stop);
    return rank([&](std::size_t a, std::size_t b) { return qKeys[a].compare(qKeys[b]); });
}

// Where few texts are distinct, each is keyed and ranked once and the rows
// are put in order by their text's rank; false, the rows untouched, where
// the texts are mostly distinct.
bool sortByDistinct(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, const ColumnType& type,
    Qt::SortOrder order, TextPath path, StopCheck& stop)
{
    const std::optional<DistinctTexts> groups = DistinctTexts::group(texts, stop);
    if (!groups)
        return false;
    std::vector<std::int32_t> rankOf;
    const std::size_t ranks = byKind(
        type, [&](auto parse) { return rankKeys(groups->texts(), parse, order, stop, rankOf); },
        [&] { return rankTexts(groups->texts(), order, path, stop, rankOf); });
    groups->orderByRank(rows, rankOf, ranks, stop);
    return true;
}

void sortByType(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, const ColumnType& type,
    Qt::SortOrder order, TextPath path, StopCheck& stop)
{
    if (sortByDistinct(rows, texts, type, order, path, stop))
        return;
    byKind(
        type, [&](auto parse) { sortByKey(rows, texts, parse, order, stop); },
        [&] { sortByText(rows, texts, order, path, stop); });
}

} // namespace

bool sortRowsByText(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, Qt::SortOrder order,
    const SortStop* stop)
{
    return sortRows(rows, texts, ColumnType {}, order, stop);
}

bool sortRows(QList<std::int32_t>& rows, const std::vector<QStringView>& texts, const ColumnType& type,
    Qt::SortOrder order, const SortStop* stop, TextPath path)
{
    // The rows are written only at the end, so a stopped sort leaves them as they were.
    StopCheck check(stop);
    try {
        sortByType(rows, texts, type, order, path, check);
        return true;
    } catch (const SortStopped&) {
        return false;
    }
}

} // namespace report
