// The room left for matrix storage, from the figures the system gives.
#include <gtest/gtest.h>

#include "memory_room.h"

namespace {

using tmatrix::detail::kNoLimit;
using tmatrix::detail::MemorySources;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(MemoryRoom, EachSourceLimitsTheRoom) {
  // The limits not set here keep their defaults, which do not bind, so the first case gives 1000 +
  // 10 = 1010 MiB.
  MemorySources plenty;
  plenty.available = 1000 * kMiB;
  plenty.resident = 10 * kMiB;
  plenty.address_space = 50 * kMiB;
  plenty.data = 20 * kMiB;
  struct Case {
    const char* name;
    MemorySources sources;
    // Taken off the free-memory and cgroup figures, which have the resident bytes added back, but
    // not off the address-space limit: 120 - 50 leaves 70 MiB although 40 are held.
    std::uint64_t held;
    std::uint64_t room;
  };
  // Changes a copy, so one case's limits do not carry over into the next.
  auto with = [&](auto change) {
    MemorySources s = plenty;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"free memory and what is resident", plenty, 0, 1010 * kMiB},
      {"less what the matrices hold", plenty, 300 * kMiB, 710 * kMiB},
      {"matrices beyond it leave nothing", plenty, 2000 * kMiB, 0},
      {"a cgroup with less left than the machine",
       with([](MemorySources& s) {
         // 500 - 200 + 10 resident - 100 held gives 210 MiB, below the machine's own 1010 - 100 =
         // 910.
         s.cgroup_max = 500 * kMiB;
         s.cgroup_current = 200 * kMiB;
       }),
       100 * kMiB, 210 * kMiB},
      {"a cgroup already over its limit",
       with([](MemorySources& s) {
         // The unsigned difference must stop at zero instead of wrapping round; only the 10 MiB
         // resident remain.
         s.cgroup_max = 100 * kMiB;
         s.cgroup_current = 150 * kMiB;
       }),
       0, 10 * kMiB},
      {"an address-space limit beyond what is mapped",
       with([](MemorySources& s) { s.address_space_limit = 120 * kMiB; }), 40 * kMiB, 70 * kMiB},
      {"an address-space limit already reached",
       with([](MemorySources& s) { s.address_space_limit = 30 * kMiB; }), 0, 0},
      {"a data limit", with([](MemorySources& s) { s.data_limit = 64 * kMiB; }), 0, 44 * kMiB},
      {"nothing known", MemorySources{}, 123 * kMiB, kNoLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tmatrix::detail::roomForMatrices(c.sources, c.held), c.room);
  }
}

TEST(MemoryRoom, MeminfoFields) {
  const std::string meminfo =
      "MemTotal:       23925576 kB\n"
      "MemFree:          862412 kB\n"
      "MemAvailable:   22946116 kB\n"
      "Buffers:          101300 kB\n";
  EXPECT_EQ(tmatrix::detail::meminfoBytes(meminfo, "MemAvailable"), std::uint64_t{22946116} * 1024);
  EXPECT_EQ(tmatrix::detail::meminfoBytes(meminfo, "MemTotal"), std::uint64_t{23925576} * 1024);
  // A name must match whole: "Mem" begins three of the fields but is none of them, so it reads as
  // unknown, like a field sought in empty text.
  EXPECT_EQ(tmatrix::detail::meminfoBytes(meminfo, "Mem"), kNoLimit);
  EXPECT_EQ(tmatrix::detail::meminfoBytes("", "MemAvailable"), kNoLimit);
}

// The figures of the running process are all there on Linux.
TEST(MemoryRoom, ThisProcessIsMeasured) {
  const MemorySources sources = tmatrix::detail::measureMemory();
  EXPECT_NE(sources.available, kNoLimit);
  EXPECT_GT(sources.resident, 0u);
  // Resident pages are part of what is mapped, so the mapped size cannot be the smaller.
  EXPECT_GE(sources.address_space, sources.resident);
}

}  // namespace
