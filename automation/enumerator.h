#pragma once

// Walking a late-bound collection in order.
//
//   for (const Variant& column : each(*columns))
//       combo.addItem(get(*column.toObject(), kCaption).toString());
//
// A collection hands out its enumerator through the member kDispIdNewEnum.

#include "automation/dispatch.h"

#include <functional>
#include <iterator>
#include <optional>

namespace automation {

/// A one-pass cursor over a collection. At its end `next()` returns nothing;
/// it never raises for being at the end.
class Enumerator : public Dispatch {
public:
    /// The next element, or nothing at the end.
    [[nodiscard]] virtual std::optional<Variant> next() = 0;
    /// Releases the element in `slot`, then puts the next one there, or
    /// leaves it empty at the end: what `slot = next()` does, which is the
    /// base's way. An enumerator may build the element in place instead, and
    /// a new element may then take the memory the one before it gave back.
    virtual void advance(std::optional<Variant>& slot) { slot = next(); }

    [[nodiscard]] bool implements(const InterfaceId& iid) const override;
};

/// An enumerator over elements 0..count-1 made on demand by `element(i)`.
/// `element` may capture references to keep its collection alive.
[[nodiscard]] RefPtr<Enumerator> makeIndexedEnumerator(
    std::size_t count, std::function<Variant(std::size_t)> element);

/// Asks `collection` for its enumerator: a new reference. Raises 438 when it
/// has none and "No such interface supported" when what it returns is not one.
[[nodiscard]] RefPtr<Enumerator> newEnum(Dispatch& collection);

/// A range over a collection's elements, for a range-for. It holds the
/// enumerator and the current element, and releases both when it goes.
class EachRange {
public:
    explicit EachRange(RefPtr<Enumerator> enumerator)
        : m_enumerator(std::move(enumerator))
    {
    }

    class Iterator {
    public:
        using value_type = Variant;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(EachRange* range)
            : m_range(range)
        {
        }
        const Variant& operator*() const { return *m_range->m_current; }
        Iterator& operator++()
        {
            m_range->advance();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.atEnd(); }

    private:
        [[nodiscard]] bool atEnd() const { return !m_range || !m_range->m_current; }

        EachRange* m_range = nullptr;
    };

    Iterator begin()
    {
        advance();
        return Iterator(this);
    }
    std::default_sentinel_t end() const { return {}; }

private:
    void advance() { m_enumerator->advance(m_current); }

    RefPtr<Enumerator> m_enumerator;
    std::optional<Variant> m_current;
};

/// The elements of `collection`, in order.
[[nodiscard]] EachRange each(Dispatch& collection);

} // namespace automation
