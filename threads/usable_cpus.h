#pragma once

// How many CPUs this process may keep busy: its affinity mask, and fewer
// where its cgroup sets a CPU quota.
//
//   const unsigned threads = threads::usableCpus(); // 4 in a container given "400000 100000"

#include <optional>
#include <string_view>

namespace threads {

/// The CPUs this thread may run on (its affinity mask), fewer where the
/// process's cgroup sets a CPU quota; at least 1.
[[nodiscard]] unsigned usableCpus();
/// usableCpus() as it was the first time this was asked.
[[nodiscard]] unsigned usableCpusAtStart();
/// The CPUs a cgroup v2 "cpu.max" line allows ("200000 100000" is 2), or
/// nothing for "max" or a line that does not parse.
[[nodiscard]] std::optional<unsigned> cpusOfQuota(std::string_view cpuMax);
/// The same from cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us; -1 is no quota.
[[nodiscard]] std::optional<unsigned> cpusOfQuota(long long quotaMicros, long long periodMicros);

} // namespace threads
