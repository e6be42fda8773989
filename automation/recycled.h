#pragma once

// Recycled memory for a counted class made and released at a high rate.
//
//   class RowObject final : public Dispatch, public automation::Recycled<RowObject> { ... };
//   makeRef<RowObject>(...);   // reuses the memory of a released RowObject, if one waits
//
// Only memory is recycled: every object is still constructed and destroyed,
// so RefCounted::liveObjects() counts it exactly while it exists, and a
// released object's memory waiting for reuse is not a live object. Like the
// reference counts, the free list belongs to the one thread that makes and
// releases these objects. Under AddressSanitizer every object gets fresh
// memory, so a use after release is still caught.

#include <cstddef>
#include <new>

namespace automation {

template <typename T, std::size_t kKeep = 64> class Recycled {
public:
    static void* operator new(std::size_t size)
    {
        if (kRecycle && size == sizeof(T) && s_free) {
            Block* block = s_free;
            s_free = block->next;
            --s_count;
            return block;
        }
        return ::operator new(size);
    }

    static void operator delete(void* memory, std::size_t size) noexcept
    {
        // A bounded list: a burst of live objects does not stay allocated.
        if (kRecycle && size == sizeof(T) && s_count < kKeep) {
            s_free = ::new (memory) Block { s_free };
            ++s_count;
            return;
        }
        ::operator delete(memory);
    }

private:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kRecycle = false;
#elif defined(__has_feature)
    static constexpr bool kRecycle = !__has_feature(address_sanitizer);
#else
    static constexpr bool kRecycle = true;
#endif

    struct Block {
        Block* next;
    };
    // Plain data with no destructor: objects released during static
    // destruction still find a valid list.
    static inline Block* s_free = nullptr;
    static inline std::size_t s_count = 0;
};

} // namespace automation
