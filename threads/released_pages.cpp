#include "threads/released_pages.h"

#include "threads/live_threads.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

namespace threads {
namespace {

// The releases still running; never destroyed, since a release may outlive
// the moment the program's end waits for it.
LiveThreads& liveReleases()
{
    static auto* releases = new LiveThreads;
    return *releases;
}

struct WaitAtExit {
    ~WaitAtExit() { liveReleases().waitForNone(std::chrono::seconds(2)); }
} waitAtExit;

} // namespace

void waitForBackgroundReleases()
{
    liveReleases().waitForNone();
}

void releasePagesBeforeFree(void* data, std::size_t bytes)
{
    constexpr std::size_t kStepBytes = std::size_t { 16 } << 20;
    if (!data || bytes < 2 * kStepBytes)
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

void releaseInBackground(std::function<void()> release)
{
    LiveThreads& releases = liveReleases();
    releases.started();
    // Shared, so that it is still here to run should no thread start.
    const auto task = std::make_shared<std::function<void()>>(std::move(release));
    const auto run = [task, &releases] {
        (*task)();
        *task = nullptr; // what it held goes here, not where the last copy of `task` goes
        releases.ended();
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        run();
    }
}

} // namespace threads
