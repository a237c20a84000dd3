// The room left for matrix storage, from the figures the system gives.
#include "memory_room.h"

#include <gtest/gtest.h>

#include "cgroup_tree.h"

namespace {

using host::kNoLimit;
using host::MemorySources;

// Checks the memory room from the bottom up: the least of several given figures, the share the
// control groups leave as read from scratch trees, the parsing of meminfo, and one measurement of
// the running process. Two results are special throughout: kNoLimit where nothing restricts the
// room, and 0 where a limit is already used up.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Physical memory gives available plus resident less what the matrices hold, and a cgroup's room
// replaces available when it is smaller. Address space and data each give their limit less their
// present use. The room is the least of these, and a difference below zero counts as 0.
TEST(MemoryRoom, EachSourceLimitsTheRoom) {
  // The limits stay at their defaults, which restrict nothing, so a case that sets one limit shows
  // the effect of that limit alone.
  MemorySources plenty;
  plenty.available = 1000 * kMiB;
  plenty.resident = 10 * kMiB;
  plenty.address_space = 50 * kMiB;
  plenty.data = 20 * kMiB;
  struct Case {
    const char* name;
    MemorySources sources;
    std::uint64_t held;
    std::uint64_t room;
  };
  // Changes a copy, so that no case sees another's limit.
  auto with = [&](auto change) {
    MemorySources s = plenty;
    change(s);
    return s;
  };
  // With 300 MiB left in the cgroup and 100 held, the room is 300 + 10 - 100 = 210 MiB. The
  // address-space case gives 120 - 50 = 70 MiB, with the 40 held not taken off again. When nothing
  // is known, the held bytes are not subtracted from kNoLimit either.
  const Case cases[] = {
      {"free memory and what is resident", plenty, 0, 1010 * kMiB},
      {"less what the matrices hold", plenty, 300 * kMiB, 710 * kMiB},
      {"matrices beyond it leave nothing", plenty, 2000 * kMiB, 0},
      {"a cgroup with less left than the machine",
       with([](MemorySources& s) { s.cgroup_room = 300 * kMiB; }), 100 * kMiB, 210 * kMiB},
      {"a cgroup with nothing left", with([](MemorySources& s) { s.cgroup_room = 0; }), 0,
       10 * kMiB},
      {"an address-space limit beyond what is mapped",
       with([](MemorySources& s) { s.address_space_limit = 120 * kMiB; }), 40 * kMiB, 70 * kMiB},
      {"an address-space limit already reached",
       with([](MemorySources& s) { s.address_space_limit = 30 * kMiB; }), 0, 0},
      {"a data limit", with([](MemorySources& s) { s.data_limit = 64 * kMiB; }), 0, 44 * kMiB},
      {"nothing known", MemorySources{}, 123 * kMiB, kNoLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::roomForMatrices(c.sources, c.held), c.room);
  }
}

// What the memory limits of the process's groups leave, on trees laid out
// as the hosts of each kind lay them out.
TEST(MemoryRoom, WhatTheCgroupsLeave) {
  const std::string session = "sys/fs/cgroup/user.slice/session-2.scope/";
  const std::string slice = "sys/fs/cgroup/user.slice/";
  const std::string batch = "sys/fs/cgroup/memory/batch/";
  const std::string job = batch + "job/";
  // The process's group under v2, and under v1 using 50 MiB besides 10 MiB
  // of file pages (held by groups below it) under a hierarchical limit,
  // with the files of its ancestors added.
  const auto v2 = [&](CgroupFiles files) {
    files.emplace_back("proc/self/mountinfo", kUnifiedMounts);
    files.emplace_back("proc/self/cgroup", "0::/user.slice/session-2.scope\n");
    return files;
  };
  const auto v1 = [&](const std::string& hierarchical_limit, CgroupFiles files) {
    files.emplace_back("proc/self/mountinfo", kHybridMounts);
    files.emplace_back("proc/self/cgroup", "4:memory:/batch/job\n0::/\n");
    files.emplace_back(job + "memory.usage_in_bytes", "62914560\n");
    // inactive_file is 0 and total_inactive_file is 10 MiB, so only a reader of the total gets 60
    // - 10 = 50 MiB in use, and 250 MiB left under a limit of 300.
    files.emplace_back(job + "memory.stat",
                       "cache 4096\nrss 52424704\ninactive_file 0\nhierarchical_memory_limit " +
                           hierarchical_limit + "\ntotal_inactive_file 10485760\n");
    return files;
  };
  struct Case {
    const char* name;
    CgroupFiles files;
    std::uint64_t room;
  };
  // The least room over the group and its ancestors wins: the parent's 1024 - 956 leaves 68 MiB.
  // For file pages under v2, active and inactive both count as free: 450 - 350 = 100 MiB in use,
  // so 400 of 500 are left. Usage one page over the limit must give 0, not wrap around. Under v1
  // the ancestor's 300 - 280 = 20 MiB counts only when use_hierarchy is 1, and the huge limit
  // 9223372036854771712 reads as none.
  const Case cases[] = {
      {"v2: the group's own limit",
       v2({{session + "memory.max", "524288000\n"}, {session + "memory.current", "104857600\n"}}),
       400 * kMiB},
      {"v2: a parent's limit, with siblings using most of it",
       v2({{session + "memory.max", "max\n"},
           {session + "memory.current", "10485760\n"},
           {slice + "memory.max", "1073741824\n"},
           {slice + "memory.current", "1002438656\n"}}),
       68 * kMiB},
      {"v2: the pages of files count as free",
       v2({{session + "memory.max", "524288000\n"},
           {session + "memory.current", "471859200\n"},
           {session + "memory.stat",
            "anon 104857600\nfile 367001600\nactive_file 157286400\ninactive_file 209715200\n"}}),
       400 * kMiB},
      {"v2: no limit anywhere",
       v2({{session + "memory.max", "max\n"},
           {session + "memory.current", "10485760\n"},
           {slice + "memory.max", "max\n"},
           {slice + "memory.current", "1002438656\n"}}),
       kNoLimit},
      {"v2: over the limit already",
       v2({{session + "memory.max", "104857600\n"}, {session + "memory.current", "104861696\n"}}),
       0},
      {"v1: the hierarchical limit less the usage; the unified tree unread",
       v1("314572800", {{job + "memory.limit_in_bytes", "9223372036854771712\n"},
                        {"sys/fs/cgroup/unified/memory.max", "1048576\n"},
                        {"sys/fs/cgroup/unified/memory.current", "0\n"}}),
       250 * kMiB},
      {"v1: an ancestor in view that counts its descendants' usage",
       v1("314572800", {{batch + "memory.use_hierarchy", "1\n"},
                        {batch + "memory.limit_in_bytes", "314572800\n"},
                        {batch + "memory.usage_in_bytes", "293601280\n"}}),
       20 * kMiB},
      {"v1: an ancestor that does not count them",
       v1("314572800", {{batch + "memory.use_hierarchy", "0\n"},
                        {batch + "memory.limit_in_bytes", "314572800\n"},
                        {batch + "memory.usage_in_bytes", "293601280\n"}}),
       250 * kMiB},
      {"v1 without a limit", v1("9223372036854771712", {}), kNoLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeCgroupTree(dir, c.files);
    EXPECT_EQ(host::cgroupMemoryRoom(dir.path().string()), c.room);
  }
}

// Values in kB are multiplied by 1024. A field must match by its whole name, so "Mem" finds
// nothing although three lines begin with it, and a missing field gives kNoLimit rather than 0.
TEST(MemoryRoom, MeminfoFields) {
  const std::string meminfo =
      "MemTotal:       23925576 kB\n"
      "MemFree:          862412 kB\n"
      "MemAvailable:   22946116 kB\n"
      "Buffers:          101300 kB\n";
  EXPECT_EQ(host::detail::meminfoBytes(meminfo, "MemAvailable"), std::uint64_t{22946116} * 1024);
  EXPECT_EQ(host::detail::meminfoBytes(meminfo, "MemTotal"), std::uint64_t{23925576} * 1024);
  EXPECT_EQ(host::detail::meminfoBytes(meminfo, "Mem"), kNoLimit);
  EXPECT_EQ(host::detail::meminfoBytes("", "MemAvailable"), kNoLimit);
}

// The figures of the running process are all there on Linux.
TEST(MemoryRoom, ThisProcessIsMeasured) {
  const MemorySources sources = host::measureMemory();
  EXPECT_NE(sources.available, kNoLimit);
  EXPECT_GT(sources.resident, 0u);
  // Resident pages are part of what is mapped, so the address space cannot be the smaller figure.
  EXPECT_GE(sources.address_space, sources.resident);
}

}  // namespace
