// Tests that run under a limit on the process's address space.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

// The sanitizers' runtimes reserve terabytes of address space at start and
// take more at every thread start, so a limit on it stops them rather than
// what a test means to stop: such tests need a build without them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

// Leaves the process `room` bytes of address space beyond what it has
// mapped: enough for small blocks, not for a thread's stack.
inline bool limitAddressSpace(std::uint64_t room) {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(statm >> pages)) return false;
  const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const auto limit = static_cast<rlim_t>(pages * page + room);
  const rlimit space{limit, limit};
  return setrlimit(RLIMIT_AS, &space) == 0;
}
