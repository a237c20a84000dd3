#include "memory_room.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "cgroup_files.h"

namespace host {

namespace {

using detail::countOf;
using detail::readSystemFile;

// The first decimal number at the start of text (after blanks); kNoLimit
// when there is none.
std::uint64_t leadingNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return kNoLimit;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data() + first, text.data() + text.size(), value);
  return ec == std::errc{} ? value : kNoLimit;
}

std::uint64_t limitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return limit.rlim_cur;
}

std::uint64_t saturatedSubtract(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

std::uint64_t saturatedAdd(std::uint64_t a, std::uint64_t b) {
  return a > kNoLimit - b ? kNoLimit : a + b;
}

// What follows "<key><separator>" on the line of text that starts so.
std::optional<std::string_view> valueOfKey(std::string_view text, std::string_view key,
                                           char separator) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.size() > key.size() && line.substr(0, key.size()) == key &&
        line[key.size()] == separator)
      return line.substr(key.size() + 1);
    at = end + 1;
  }
  return std::nullopt;
}

// The count after "<key> " on a line of a memory.stat text.
std::optional<std::uint64_t> statCount(std::string_view stat, std::string_view key) {
  const std::optional<std::string_view> value = valueOfKey(stat, key, ' ');
  return value ? countOf(*value) : std::nullopt;
}

// What a group's limit leaves: the limit less the usage, where the pages
// of files that the group holds count as free, as the kernel takes them
// back before it ends a process for lack of memory (MemAvailable counts
// them so too). `stat` is the group's memory.stat, whose counts of file
// pages are named with the prefix "total_" under v1. kNoLimit when the
// limit or the usage is not known.
std::uint64_t leftInGroup(std::optional<std::uint64_t> limit, std::optional<std::uint64_t> usage,
                          std::string_view stat, bool v1) {
  if (!limit || !usage) return kNoLimit;
  const std::uint64_t files =
      statCount(stat, v1 ? "total_active_file" : "active_file").value_or(0) +
      statCount(stat, v1 ? "total_inactive_file" : "inactive_file").value_or(0);
  return saturatedSubtract(*limit, saturatedSubtract(*usage, files));
}

std::optional<std::uint64_t> countIn(const std::string& directory, const char* name) {
  return countOf(readSystemFile(directory + "/" + name));
}

// A memory limit that is set: v1 gives an unset one as the largest count of
// pages (9223372036854771712 bytes with 4 KiB pages), v2 as "max"; no
// memory comes near 2^62 bytes.
std::optional<std::uint64_t> setLimit(std::optional<std::uint64_t> limit) {
  return limit && *limit < (std::uint64_t{1} << 62) ? limit : std::nullopt;
}

}  // namespace

// A group without a limit is read no further: its usage and memory.stat
// (summed by the kernel over every group below it) stay unread, since
// without a limit they bound nothing: with two such ancestors under cgroup
// v1 a reading takes two thirds of the time.
std::uint64_t cgroupMemoryRoom(const std::string& root) {
  const detail::Directories groups = detail::directoriesOf(root, "memory");
  std::uint64_t room = kNoLimit;
  for (std::size_t k = 0; k < groups.paths.size(); ++k) {
    const std::string& group = groups.paths[k];
    const bool v1 = !groups.unified;
    std::optional<std::uint64_t> limit;
    std::string stat;
    if (!v1) {
      limit = setLimit(countIn(group, "memory.max"));
    } else if (k == 0) {
      // The group's own limit or a smaller one of an ancestor, in view or not.
      stat = readSystemFile(group + "/memory.stat");
      limit = setLimit(statCount(stat, "hierarchical_memory_limit"));
    } else if (countIn(group, "memory.use_hierarchy") == 1u) {
      // An ancestor that counts what its descendants use.
      limit = setLimit(countIn(group, "memory.limit_in_bytes"));
    }
    if (!limit) continue;
    if (stat.empty()) stat = readSystemFile(group + "/memory.stat");
    const std::optional<std::uint64_t> usage =
        countIn(group, v1 ? "memory.usage_in_bytes" : "memory.current");
    room = std::min(room, leftInGroup(limit, usage, stat, v1));
  }
  return room;
}

std::uint64_t detail::meminfoBytes(std::string_view meminfo, std::string_view key) {
  const std::optional<std::string_view> value = valueOfKey(meminfo, key, ':');
  if (!value) return kNoLimit;
  const std::uint64_t kib = leadingNumber(*value);
  return kib == kNoLimit || kib > kNoLimit / 1024 ? kNoLimit : kib * 1024;
}

MemorySources measureMemory() {
  MemorySources sources;
  sources.available = detail::meminfoBytes(readSystemFile("/proc/meminfo"), "MemAvailable");
  if (sources.available == kNoLimit) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
      sources.available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
  }
  sources.cgroup_room = cgroupMemoryRoom("");
  // statm: size resident shared text lib data dt, in pages.
  const std::string statm = readSystemFile("/proc/self/statm");
  unsigned long long pages[6] = {};
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size > 0 && std::sscanf(statm.c_str(), "%llu %llu %llu %llu %llu %llu", &pages[0],
                                   &pages[1], &pages[2], &pages[3], &pages[4], &pages[5]) == 6) {
    const auto page = static_cast<std::uint64_t>(page_size);
    sources.address_space = pages[0] * page;
    sources.resident = pages[1] * page;
    sources.data = pages[5] * page;
  }
  sources.address_space_limit = limitOf(RLIMIT_AS);
  sources.data_limit = limitOf(RLIMIT_DATA);
  return sources;
}

std::uint64_t roomForMatrices(const MemorySources& sources, std::uint64_t held) {
  std::uint64_t memory = sources.available;
  memory = std::min(memory, sources.cgroup_room);
  std::uint64_t room = kNoLimit;
  if (memory != kNoLimit) room = saturatedSubtract(saturatedAdd(memory, sources.resident), held);
  if (sources.address_space_limit != kNoLimit)
    room = std::min(room, saturatedSubtract(sources.address_space_limit, sources.address_space));
  if (sources.data_limit != kNoLimit)
    room = std::min(room, saturatedSubtract(sources.data_limit, sources.data));
  return room;
}

}  // namespace host
