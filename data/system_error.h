#pragma once

// Why a call to the system failed, in the words the program's messages use.
//
//   systemErrorReason(ENOSPC);   // "there is no space left on the device"
//   systemErrorReason(EDQUOT);   // "the disk quota is exceeded"
//
// The common reasons a file cannot be read or written have wording of our
// own; any other is the C library's, so that no failure the system named is
// ever shown as an unknown one.

#include <QString>

namespace data {

/// The reason `error` (an errno value other than 0) gives, lower-case, as
/// the part of a message after "Cannot save people.csv: ".
[[nodiscard]] QString systemErrorReason(int error);

} // namespace data
