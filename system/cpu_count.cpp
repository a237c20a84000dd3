#include "cpu_count.h"

#include <sched.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "cgroup_files.h"

namespace host {

namespace {

// Whole processors for a quota of `quota` in every `period`, rounded up.
int processorsFor(std::uint64_t quota, std::uint64_t period) {
  if (period == 0) return 0;
  const std::uint64_t whole = (quota + period - 1) / period;
  return static_cast<int>(std::clamp<std::uint64_t>(whole, 1, 1 << 20));
}

// A group's quota in processors, or 0 for none: cgroup v2 keeps
// "<quota> <period>" or "max <period>" in cpu.max, v1 the two counts in
// cpu.cfs_quota_us (-1 for none) and cpu.cfs_period_us.
int groupQuota(const std::string& group, bool unified) {
  if (unified) {
    const std::string text = detail::readSystemFile(group + "/cpu.max");
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return 0;
    const std::optional<std::uint64_t> quota = detail::countOf(std::string_view(text).substr(0, blank));
    const std::optional<std::uint64_t> period = detail::countOf(std::string_view(text).substr(blank + 1));
    return quota && period ? processorsFor(*quota, *period) : 0;
  }
  const std::optional<std::uint64_t> quota =
      detail::countOf(detail::readSystemFile(group + "/cpu.cfs_quota_us"));
  const std::optional<std::uint64_t> period =
      detail::countOf(detail::readSystemFile(group + "/cpu.cfs_period_us"));
  return quota && period ? processorsFor(*quota, *period) : 0;
}

}  // namespace

int detail::cgroupCpuQuota(const std::string& root) {
  const detail::Directories groups = detail::directoriesOf(root, "cpu");
  int least = 0;
  for (const std::string& group : groups.paths) {
    const int quota = groupQuota(group, groups.unified);
    if (quota > 0 && (least == 0 || quota < least)) least = quota;
  }
  return least;
}

int usableCpus(const std::string& root) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  int cpus = sched_getaffinity(0, sizeof(mask), &mask) == 0 ? CPU_COUNT(&mask) : 1;
  const int quota = detail::cgroupCpuQuota(root);
  if (quota > 0) cpus = std::min(cpus, quota);
  return std::max(cpus, 1);
}

}  // namespace host
