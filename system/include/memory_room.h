// How much more memory the program's matrices may take: the free memory of
// the machine and of the process's cgroup and its ancestors, and the
// process's address-space and data limits, against what the matrices
// already hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

inline constexpr std::uint64_t kNoLimit = UINT64_MAX;

// What the system says about memory, in bytes; kNoLimit where a source is
// not set or cannot be read.
struct MemorySources {
  std::uint64_t available = kNoLimit;       // MemAvailable of /proc/meminfo
  std::uint64_t cgroup_room = kNoLimit;     // what the cgroups leave
  std::uint64_t resident = 0;               // the process's resident memory
  std::uint64_t address_space = 0;          // the process's mapped memory
  std::uint64_t data = 0;                   // its data and stack mappings
  std::uint64_t address_space_limit = kNoLimit;  // RLIMIT_AS
  std::uint64_t data_limit = kNoLimit;           // RLIMIT_DATA
};

MemorySources measureMemory();

// The bytes of further matrix storage that can be had when the matrices
// hold `held` bytes. Memory: the process may have what is free plus what it
// has resident, less what its matrices hold (resident or not, since they
// will be written). Address space and data: what the limits leave beyond
// what is mapped already.
std::uint64_t roomForMatrices(const MemorySources& sources, std::uint64_t held);

// The least that the memory limits of the process's cgroups leave, read
// below `root` ("" for the running system, a scratch tree in tests, laid
// out as cgroup_files.h says); kNoLimit when no limit is set. Under
// cgroup v2, memory.max less memory.current of the group and of every
// ancestor. Under v1, the group's hierarchical limit (which takes in the
// limits of ancestors out of view) less its usage, and the limit less the
// usage of each ancestor in view that counts its descendants' usage. The
// pages of files a group holds are not counted as used.
std::uint64_t cgroupMemoryRoom(const std::string& root);

}  // namespace host

namespace host::detail {

// How measureMemory reads the free memory: the value of a "Key:   <n> kB"
// line of /proc/meminfo, in bytes; kNoLimit when there is none.
std::uint64_t meminfoBytes(std::string_view meminfo, std::string_view key);

}  // namespace host::detail
