#pragma once

// Memory of gigabytes given back to the system without holding up anyone.
//
//   releasePagesBeforeFree(buffer, size);     // a few megabytes at a time
//   std::free(buffer);
//
//   releaseInBackground([held = std::move(bigBlock)]() mutable { held.reset(); });
//
// Freeing a block of gigabytes unmaps it in one call, which holds the
// process's map of memory locked while the system takes back every page,
// some 170 ms for 2 GB; any other thread that maps or unmaps memory
// meanwhile, the GUI thread allocating for a paint say, waits as long.
// Giving the pages back in steps beforehand takes the lock for reading, a
// step at a time, so that such a thread waits one step at most, and the
// unmapping itself finds nothing left to take back. A thread that must not
// wait even for the work of that, the GUI thread, hands the freeing on.

#include <cstddef>
#include <functional>

namespace threads {

/// Gives back the whole pages within the `bytes` at `data`, memory about
/// to be freed, whose contents are lost; does nothing for a block smaller
/// than a few steps, which frees quickly anyway.
void releasePagesBeforeFree(void* data, std::size_t bytes);

/// Runs `release` on a thread of its own and returns at once. At the
/// program's end, releases still running are given a moment to finish.
void releaseInBackground(std::function<void()> release);
/// Returns once every release started so far has ended.
void waitForBackgroundReleases();

} // namespace threads
