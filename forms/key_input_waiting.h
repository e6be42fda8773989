#pragma once

// Whether key input waits behind the event being handled, which only Qt's
// private window-system queue can tell. A build without the key-release
// merge (the CMake option FILTERDEMO_MERGE_KEY_RELEASES off) never reads that
// queue: no key input ever waits, so every release is delivered at once.
//
//   if (!keyInputWaiting()) deliver(release);   // nothing typed behind it

namespace forms {

/// Whether this build holds queued key releases to merge them.
[[nodiscard]] bool mergesKeyReleases();

/// Whether key input waits in the window system's queue; always false
/// without the merge.
[[nodiscard]] bool keyInputWaiting();

} // namespace forms
