#pragma once

// Where each record's text of one item starts in its column, by record.
// Growing the list leaves the new starts unwritten, as `new TextStart[n]`
// would, rather than zeroing them first: a load lays out a block's room on
// a few threads and lets every thread write the starts, and so take the
// page faults of their new memory, as each writes its texts.

#include "report/text_column.h"

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace report {

/// std::allocator, but for making an element with no value, which it leaves unwritten.
template <typename T> class UnwrittenAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <typename U>
    UnwrittenAllocator(const UnwrittenAllocator<U>& other) noexcept
        : std::allocator<T>(other)
    {
    }

    template <typename U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

/// The starts of one item, by record: resize() leaves new starts unwritten,
/// resize(n, value) writes them as ever.
using TextStarts = std::vector<TextStart, UnwrittenAllocator<TextStart>>;

} // namespace report
