#include "report/long_sort_texts.h"

#include <unicode/uiter.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace report {
namespace {

// A text read by ICU through a UCharIterator, a unit at a time, Latin-1
// widened as it is read, so that comparing it makes neither a key nor a
// copy. Positions are 64-bit, and told to ICU as far as 32 bits reach.
struct UnitCursor {
    const void* units;
    qint64 size;
    qint64 at = 0;
    bool latin1;

    explicit UnitCursor(const SortText& text)
        : units(std::visit([](auto view) -> const void* { return view.data(); }, text))
        , size(std::visit([](auto view) -> qint64 { return view.size(); }, text))
        , latin1(std::holds_alternative<QLatin1StringView>(text))
    {
    }
    [[nodiscard]] UChar32 unit(qint64 i) const
    {
        return latin1 ? UChar32(static_cast<const unsigned char*>(units)[i])
                      : static_cast<const char16_t*>(units)[i];
    }
};

UnitCursor& cursorOf(UCharIterator* iterator)
{
    return *static_cast<UnitCursor*>(const_cast<void*>(iterator->context));
}

int32_t toIndex(qint64 position)
{
    return static_cast<int32_t>(std::min<qint64>(position, std::numeric_limits<int32_t>::max()));
}

int32_t U_CALLCONV getIndex(UCharIterator* iterator, UCharIteratorOrigin origin)
{
    const UnitCursor& cursor = cursorOf(iterator);
    switch (origin) {
    case UITER_START:
    case UITER_ZERO: return 0;
    case UITER_CURRENT: return toIndex(cursor.at);
    case UITER_LIMIT:
    case UITER_LENGTH: return toIndex(cursor.size);
    }
    return -1;
}

int32_t U_CALLCONV move(UCharIterator* iterator, int32_t delta, UCharIteratorOrigin origin)
{
    UnitCursor& cursor = cursorOf(iterator);
    const qint64 from = origin == UITER_CURRENT           ? cursor.at
        : origin == UITER_LIMIT || origin == UITER_LENGTH ? cursor.size
                                                          : 0;
    cursor.at = std::clamp<qint64>(from + delta, 0, cursor.size);
    return toIndex(cursor.at);
}

UBool U_CALLCONV hasNext(UCharIterator* iterator)
{
    const UnitCursor& cursor = cursorOf(iterator);
    return cursor.at < cursor.size;
}

UBool U_CALLCONV hasPrevious(UCharIterator* iterator)
{
    return cursorOf(iterator).at > 0;
}

UChar32 U_CALLCONV current(UCharIterator* iterator)
{
    const UnitCursor& cursor = cursorOf(iterator);
    return cursor.at < cursor.size ? cursor.unit(cursor.at) : U_SENTINEL;
}

UChar32 U_CALLCONV next(UCharIterator* iterator)
{
    UnitCursor& cursor = cursorOf(iterator);
    return cursor.at < cursor.size ? cursor.unit(cursor.at++) : U_SENTINEL;
}

UChar32 U_CALLCONV previous(UCharIterator* iterator)
{
    UnitCursor& cursor = cursorOf(iterator);
    return cursor.at > 0 ? cursor.unit(--cursor.at) : U_SENTINEL;
}

uint32_t U_CALLCONV getState(const UCharIterator* iterator)
{
    return static_cast<uint32_t>(toIndex(static_cast<const UnitCursor*>(iterator->context)->at));
}

void U_CALLCONV setState(UCharIterator* iterator, uint32_t state, UErrorCode* status)
{
    if (U_FAILURE(*status))
        return;
    UnitCursor& cursor = cursorOf(iterator);
    cursor.at = std::min<qint64>(state, cursor.size);
}

UCharIterator iteratorOver(UnitCursor& cursor)
{
    UCharIterator iterator {};
    iterator.context = &cursor;
    iterator.length = toIndex(cursor.size);
    iterator.limit = iterator.length;
    iterator.getIndex = getIndex;
    iterator.move = move;
    iterator.hasNext = hasNext;
    iterator.hasPrevious = hasPrevious;
    iterator.current = current;
    iterator.next = next;
    iterator.previous = previous;
    iterator.getState = getState;
    iterator.setState = setState;
    return iterator;
}

} // namespace

std::unique_ptr<WholeTextOrder> WholeTextOrder::open(const AsciiCollation* ascii)
{
    std::unique_ptr<WholeTextOrder> order(new WholeTextOrder);
    order->m_ascii = ascii;
    if (!ascii && !(order->m_collator = openTextCollator()))
        return nullptr;
    return order;
}

int WholeTextOrder::compare(const SortText& a, const SortText& b) const
{
    if (m_ascii)
        return std::visit([&](auto x, auto y) { return m_ascii->compareAny(x, y); }, a, b);
    // ICU's comparison skips what the two share unit for unit, then reads on
    // only until the order is decided.
    UnitCursor aCursor(a);
    UnitCursor bCursor(b);
    UCharIterator aUnits = iteratorOver(aCursor);
    UCharIterator bUnits = iteratorOver(bCursor);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = ucol_strcollIter(m_collator.get(), &aUnits, &bUnits, &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

void placeLongRows(QList<std::int32_t>& sorted, qsizetype placed, std::vector<std::int32_t> longRows,
    const std::function<SortText(std::int32_t)>& textOf, const WholeTextOrder& by, Qt::SortOrder order,
    StopCheck& check)
{
    const int sign = order == Qt::DescendingOrder ? -1 : 1;
    const auto goesBefore = [&](std::int32_t a, std::int32_t b) {
        check.step();
        const int byText = sign * by.compare(textOf(a), textOf(b));
        return byText != 0 ? byText < 0 : a < b;
    };
    std::sort(longRows.begin(), longRows.end(), goesBefore);
    // Each long row goes after the rows that go before it, found by halving.
    QList<std::int32_t> merged;
    merged.reserve(sorted.size() + qsizetype(longRows.size()));
    auto from = sorted.cbegin();
    const auto placedEnd = sorted.cbegin() + placed;
    for (const std::int32_t record : longRows) {
        const auto at = std::partition_point(
            from, placedEnd, [&](std::int32_t shortRecord) { return goesBefore(shortRecord, record); });
        std::copy(from, at, std::back_inserter(merged));
        merged.push_back(record);
        from = at;
    }
    std::copy(from, sorted.cend(), std::back_inserter(merged));
    sorted = std::move(merged);
}

} // namespace report
