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
// releases these objects. The list is kept apart from the slots, so that a
// slot waiting for reuse holds nothing of the list's.
//
// Under AddressSanitizer every object gets fresh memory, so a use after
// release is caught as such; a build with FILTERDEMO_RECYCLE_UNDER_ASAN
// recycles there too and poisons each waiting slot, so that the recycling
// path itself runs checked, and a use of a released object is still caught.

#include <array>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define FILTERDEMO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FILTERDEMO_ASAN 1
#endif
#endif

#if defined(FILTERDEMO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace automation {

template <typename T, std::size_t kKeep = 64> class Recycled {
public:
    static void* operator new(std::size_t size)
    {
        if (kRecycle && size == sizeof(T) && s_count > 0) {
            void* memory = s_free[--s_count];
            unpoison(memory, size);
            return memory;
        }
        return ::operator new(size);
    }

    static void operator delete(void* memory, std::size_t size) noexcept
    {
        // A bounded list: a burst of live objects does not stay allocated.
        if (kRecycle && size == sizeof(T) && s_count < kKeep) {
            poison(memory, size);
            s_free[s_count++] = memory;
            return;
        }
        ::operator delete(memory);
    }

    /// Whether released memory is kept for reuse in this build.
    static constexpr bool recycles() { return kRecycle; }

private:
#if defined(FILTERDEMO_ASAN) && !defined(FILTERDEMO_RECYCLE_UNDER_ASAN)
    static constexpr bool kRecycle = false;
#else
    static constexpr bool kRecycle = true;
#endif

    static void poison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size)
    {
#if defined(FILTERDEMO_ASAN)
        ASAN_POISON_MEMORY_REGION(memory, size);
#endif
    }
    static void unpoison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size)
    {
#if defined(FILTERDEMO_ASAN)
        ASAN_UNPOISON_MEMORY_REGION(memory, size);
#endif
    }

    // Plain data with no destructor: objects released during static
    // destruction still find a valid list.
    static inline std::array<void*, kKeep> s_free {};
    static inline std::size_t s_count = 0;
};

} // namespace automation
