// The CPU quota of the process's control groups, read from scratch trees
// of both layouts: whole processors rounded up, the least over the group
// and its ancestors, none where no quota is set; and the processors it
// leaves the process.
#include <gtest/gtest.h>

#include <sched.h>

#include <string>

#include "cgroup_tree.h"
#include "cpu_count.h"

namespace {

const std::string unified_group = "/sys/fs/cgroup/slae.slice/run.scope";
const std::string v1_group = "/sys/fs/cgroup/cpu,cpuacct/batch/job";

// The groups' files, with the process in unified_group (v2) or in
// v1_group of a hybrid host (v1).
void writeGroups(const ScratchDir& dir, bool v1, CgroupFiles files) {
  if (v1) {
    files.push_back({"proc/self/cgroup", "4:memory:/\n2:cpu,cpuacct:/batch/job\n0::/\n"});
    files.push_back({"proc/self/mountinfo", kHybridMounts});
  } else {
    files.push_back({"proc/self/cgroup", "0::/slae.slice/run.scope\n"});
    files.push_back({"proc/self/mountinfo", kUnifiedMounts});
  }
  writeCgroupTree(dir, files);
}

TEST(CpuCount, CgroupQuotaInWholeProcessors) {
  struct Case {
    const char* name;
    CgroupFiles files;
    int processors;
  };
  const Case cases[] = {
      {"v2, no quota", {{unified_group + "/cpu.max", "max 100000\n"}}, 0},
      {"v2, one and a half processors", {{unified_group + "/cpu.max", "150000 100000\n"}}, 2},
      {"v2, a smaller quota above", {{unified_group + "/cpu.max", "800000 100000\n"},
                                     {"/sys/fs/cgroup/slae.slice/cpu.max", "300000 100000\n"}}, 3},
      {"v2, less than one processor", {{unified_group + "/cpu.max", "5000 100000\n"}}, 1},
      {"v2, no file", {}, 0},
      {"v1, no quota", {{v1_group + "/cpu.cfs_quota_us", "-1\n"},
                        {v1_group + "/cpu.cfs_period_us", "100000\n"}}, 0},
      {"v1, four processors", {{v1_group + "/cpu.cfs_quota_us", "400000\n"},
                               {v1_group + "/cpu.cfs_period_us", "100000\n"}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    writeGroups(dir, std::string(c.name).starts_with("v1"), c.files);
    EXPECT_EQ(host::detail::cgroupCpuQuota(dir.path().string()), c.processors);
  }
}

TEST(CpuCount, AtLeastOneAndNoMoreThanTheAffinityAllows) {
  const int cpus = host::usableCpus("");
  EXPECT_GE(cpus, 1);
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
  EXPECT_LE(cpus, CPU_COUNT(&mask));
}

// A quota cuts the processors of the affinity mask and never adds to them.
// The cut shows only where the mask allows two processors or more.
TEST(CpuCount, UsableCpusAreCutToTheQuota) {
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
  const int affinity = CPU_COUNT(&mask);
  struct Case {
    const char* name;
    CgroupFiles files;
    int cpus;
  };
  const Case cases[] = {
      {"v2, a quota of one processor", {{unified_group + "/cpu.max", "100000 100000\n"}}, 1},
      {"v1, a quota of one processor", {{v1_group + "/cpu.cfs_quota_us", "50000\n"},
                                        {v1_group + "/cpu.cfs_period_us", "100000\n"}}, 1},
      {"v2, a quota beyond the mask",
       {{unified_group + "/cpu.max", std::to_string(affinity + 1) + "00000 100000\n"}}, affinity},
      {"v2, no quota", {{unified_group + "/cpu.max", "max 100000\n"}}, affinity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    writeGroups(dir, std::string(c.name).starts_with("v1"), c.files);
    EXPECT_EQ(host::usableCpus(dir.path().string()), c.cpus);
  }
}

}  // namespace
