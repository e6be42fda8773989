#pragma once

// Memory of gigabytes given back to the system a few megabytes at a time,
// just before it is freed.
//
//   releasePagesBeforeFree(buffer, size);
//   std::free(buffer);
//
// Freeing a block of gigabytes unmaps it in one call, which holds the
// process's map of memory locked while the system takes back every page,
// some 170 ms for 2 GB; any other thread that maps or unmaps memory
// meanwhile, the GUI thread allocating for a paint say, waits as long.
// Giving the pages back in steps beforehand takes the lock for reading, a
// step at a time, so that such a thread waits one step at most, and the
// unmapping itself finds nothing left to take back.

#include <cstddef>

namespace data {

/// Gives back the whole pages within the `bytes` at `data`, memory about
/// to be freed, whose contents are lost; does nothing for a block smaller
/// than a few steps, which frees quickly anyway.
void releasePagesBeforeFree(void* data, std::size_t bytes);

} // namespace data
