// Memory given back in steps before it is freed: its pages leave the
// process at once, and the allocator can still free the block after.

#include "threads/released_pages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace threads {
namespace {

long residentPages()
{
    long size = 0;
    long resident = -1;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = -1;
        std::fclose(statm);
    }
    return resident;
}

TEST(ReleasedPages, ABigBlockLeavesTheProcessBeforeItIsFreedAndStillFrees)
{
    constexpr std::size_t kBytes = std::size_t { 256 } << 20;
    const long pageBytes = sysconf(_SC_PAGESIZE);
    auto* block = static_cast<char*>(std::malloc(kBytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', kBytes);
    const long touched = residentPages();
    releasePagesBeforeFree(block, kBytes);
    const long released = touched - residentPages();
    EXPECT_GT(released * pageBytes, static_cast<long>(kBytes / 2)) << "the block's pages stayed resident";
    // The allocator's bookkeeping just before the block is left as it was.
    std::free(block);
}

TEST(ReleasedPages, AReleaseInTheBackgroundRunsOnAThreadOfItsOwn)
{
    std::promise<std::thread::id> ranOn;
    releaseInBackground([&ranOn] { ranOn.set_value(std::this_thread::get_id()); });
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
    waitForBackgroundReleases();
}

} // namespace
} // namespace threads
