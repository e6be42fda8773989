#include "data/released_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace data {

void releasePagesBeforeFree(void* data, std::size_t bytes)
{
    constexpr std::size_t kStepBytes = std::size_t { 16 } << 20;
    if (!data || bytes < 4 * kStepBytes)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Only pages wholly inside the block: the allocator's own bookkeeping
    // lies just before it, on the first page.
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + bytes) / page * page;
    for (std::uintptr_t at = first; at < end; at += kStepBytes)
        madvise(reinterpret_cast<void*>(at), std::min<std::uintptr_t>(kStepBytes, end - at), MADV_DONTNEED);
}

} // namespace data
