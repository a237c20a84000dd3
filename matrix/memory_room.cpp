/*
 * Works out how many bytes matrices may still take, in two stages. measureMemory reads the
 * system's files and the process limits into a MemorySources, and roomForMatrices turns those
 * figures into one number by arithmetic alone. kNoLimit stands for a limit that is absent or could
 * not be read, and such a source is left out of the minimum. Subtractions stop at zero and
 * additions at kNoLimit, so no figure wraps round.
 */
#include "memory_room.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace tmatrix::detail {

namespace {

// The whole of a small file under /proc or /sys; empty when it cannot be read.
std::string readSmallFile(const std::string& path) {
  std::string text;
  // Read in pieces until nothing comes, since files under /proc do not report a usable size
  // beforehand.
  if (std::FILE* file = std::fopen(path.c_str(), "re")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// The first decimal number at the start of text (after blanks); kNoLimit
// when there is none ("max" in a cgroup file).
std::uint64_t leadingNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return kNoLimit;
  std::uint64_t value = 0;
  // Parsing stops at the first character that is no digit, so " 2048 kB" gives 2048; a number too
  // large for 64 bits gives kNoLimit.
  const auto [end, ec] = std::from_chars(text.data() + first, text.data() + text.size(), value);
  return ec == std::errc{} ? value : kNoLimit;
}

std::uint64_t limitOf(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return limit.rlim_cur;
}

// The process's cgroup v2 directory, from the "0::<path>" line.
std::string cgroupDirectory() {
  const std::string lines = readSmallFile("/proc/self/cgroup");
  // The line must start the text or follow a newline, so that a hierarchy number merely ending in
  // 0 does not match.
  const std::size_t at = lines.rfind("0::", 0) == 0 ? 0 : lines.find("\n0::");
  if (at == std::string::npos) return {};
  // For "0::/user.slice" and a newline, start is 3 and end is 14, which leaves the 11 characters
  // "/user.slice".
  const std::size_t start = lines.find("::", at) + 2;
  const std::size_t end = lines.find('\n', start);
  return "/sys/fs/cgroup" + lines.substr(start, end == std::string::npos ? end : end - start);
}

std::uint64_t saturatedSubtract(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

std::uint64_t saturatedAdd(std::uint64_t a, std::uint64_t b) {
  // Tested before adding, because the sum itself could wrap.
  return a > kNoLimit - b ? kNoLimit : a + b;
}

}  // namespace

std::uint64_t meminfoBytes(std::string_view meminfo, std::string_view key) {
  for (std::size_t at = 0; at < meminfo.size();) {
    const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
    const std::string_view line = meminfo.substr(at, end - at);
    // The colon must follow the key directly, so a longer name beginning with the key is passed
    // over.
    if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ':') {
      const std::uint64_t kib = leadingNumber(line.substr(key.size() + 1));
      return kib == kNoLimit || kib > kNoLimit / 1024 ? kNoLimit : kib * 1024;
    }
    at = end + 1;
  }
  return kNoLimit;
}

MemorySources measureMemory() {
  MemorySources sources;
  sources.available = meminfoBytes(readSmallFile("/proc/meminfo"), "MemAvailable");
  // Without the kernel's estimate, all physical memory serves as an upper bound.
  if (sources.available == kNoLimit) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
      sources.available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
  }
  if (const std::string cgroup = cgroupDirectory(); !cgroup.empty()) {
    sources.cgroup_max = leadingNumber(readSmallFile(cgroup + "/memory.max"));
    const std::uint64_t current = leadingNumber(readSmallFile(cgroup + "/memory.current"));
    // The limit is of use only together with the current usage, so if either is unknown the limit
    // is dropped.
    if (sources.cgroup_max != kNoLimit && current != kNoLimit) sources.cgroup_current = current;
    else sources.cgroup_max = kNoLimit;
  }
  // statm: size resident shared text lib data dt, in pages.
  const std::string statm = readSmallFile("/proc/self/statm");
  unsigned long long pages[6] = {};
  const long page_size = sysconf(_SC_PAGESIZE);
  // All six numbers must parse before any is used; sizes are in pages, and the sixth is the data
  // segment plus stack.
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
  if (sources.cgroup_max != kNoLimit)
    memory = std::min(memory, saturatedSubtract(sources.cgroup_max, sources.cgroup_current));
  std::uint64_t room = kNoLimit;
  // The process's resident bytes are added back and the held ones then taken off in full, so held
  // pages not yet touched still count. With 6 GiB available, 2 resident and 3 held, 5 remain.
  if (memory != kNoLimit) room = saturatedSubtract(saturatedAdd(memory, sources.resident), held);
  // Usage under this limit already includes mapped but untouched blocks, so held is not subtracted
  // again.
  if (sources.address_space_limit != kNoLimit)
    room = std::min(room, saturatedSubtract(sources.address_space_limit, sources.address_space));
  if (sources.data_limit != kNoLimit)
    room = std::min(room, saturatedSubtract(sources.data_limit, sources.data));
  return room;
}

}  // namespace tmatrix::detail
