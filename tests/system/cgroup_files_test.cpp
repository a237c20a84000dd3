// Finding the process's control group for a controller, and its ancestors,
// from what /proc shows, on trees laid out as the common hosts lay them out.
#include "cgroup_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgroup_tree.h"

namespace {

// Runs the control-group lookup and the parser of its counts over tables of literal texts. A
// layout case writes its two proc files into a scratch tree, has directoriesOf look up one
// controller there, and compares the directories found after cutting off the tree's root. The
// paths must come in order, the process's own group first and the mount point last. An empty list
// is the expected answer where no mount shows the group.
TEST(CgroupFiles, TheGroupAndItsAncestorsOfEachLayout) {
  // Memory and cpuacct are each named in a v1 line here, but io is in none and so falls to the 0::
  // line. The path /cpu/a:b shows that only the first two colons of a line separate fields.
  const std::string hybrid_groups =
      "9:name=systemd:/user.slice/session-2.scope\n"
      "4:memory:/process_api/b368c11a\n"
      "2:cpu,cpuacct:/cpu/a:b\n"
      "0::/user.slice/session-2.scope\n";
  struct Case {
    const char* name;
    std::string groups;  // proc/self/cgroup
    std::string mounts;  // proc/self/mountinfo
    const char* controller;
    bool unified;
    std::vector<std::string> paths;  // below the tree's root
  };
  // The mount's root, its fourth field, is cut from the group's path before the rest is put below
  // the mount point: /docker/4f2a/job less /docker/4f2a leaves /job. The cut must end at a whole
  // name, so /docker/4f2ab is outside that mount although the characters match. In mountinfo a
  // blank is written as \040.
  const Case cases[] = {
      {"unified alone, nested",
       "0::/user.slice/user-1000.slice/session-2.scope\n",
       kUnifiedMounts,
       "memory",
       true,
       {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope",
        "/sys/fs/cgroup/user.slice/user-1000.slice", "/sys/fs/cgroup/user.slice",
        "/sys/fs/cgroup"}},
      {"unified alone, in the root group",
       "0::/\n",
       kUnifiedMounts,
       "cpu",
       true,
       {"/sys/fs/cgroup"}},
      {"v1 memory of a hybrid host",
       hybrid_groups,
       kHybridMounts,
       "memory",
       false,
       {"/sys/fs/cgroup/memory/process_api/b368c11a", "/sys/fs/cgroup/memory/process_api",
        "/sys/fs/cgroup/memory"}},
      {"v1 controllers sharing a hierarchy, a colon in the path",
       hybrid_groups,
       kHybridMounts,
       "cpuacct",
       false,
       {"/sys/fs/cgroup/cpu,cpuacct/cpu/a:b", "/sys/fs/cgroup/cpu,cpuacct/cpu",
        "/sys/fs/cgroup/cpu,cpuacct"}},
      {"a controller of no v1 hierarchy is in the unified one",
       hybrid_groups,
       kHybridMounts,
       "io",
       true,
       {"/sys/fs/cgroup/unified/user.slice/session-2.scope", "/sys/fs/cgroup/unified/user.slice",
        "/sys/fs/cgroup/unified"}},
      {"a container's v1 mount shows its own group at the top",
       "5:memory:/docker/4f2a\n",
       "40 36 0:36 /docker/4f2a /sys/fs/cgroup/memory ro,nosuid - cgroup cgroup rw,memory\n",
       "memory",
       false,
       {"/sys/fs/cgroup/memory"}},
      {"a container's mount, the group below its top",
       "5:memory:/docker/4f2a/job\n",
       "40 36 0:36 /docker/4f2a /sys/fs/cgroup/memory ro,nosuid - cgroup cgroup rw,memory\n",
       "memory",
       false,
       {"/sys/fs/cgroup/memory/job", "/sys/fs/cgroup/memory"}},
      {"a group outside the mount's view",
       "5:memory:/docker/4f2ab\n",
       "40 36 0:36 /docker/4f2a /sys/fs/cgroup/memory ro,nosuid - cgroup cgroup rw,memory\n",
       "memory",
       false,
       {}},
      {"a mount point with a blank, and optional fields",
       "0::/job\n",
       "33 24 0:27 / /mnt/cgroup\\040two rw shared:9 master:2 - cgroup2 none rw\n",
       "memory",
       true,
       {"/mnt/cgroup two/job", "/mnt/cgroup two"}},
      {"a v1 line but no mount of its hierarchy",
       "4:memory:/a\n",
       kUnifiedMounts,
       "memory",
       false,
       {}},
      {"no line for the controller and no unified line",
       "4:memory:/a\n",
       kHybridMounts,
       "pids",
       false,
       {}},
      {"no proc/self/cgroup", "", kUnifiedMounts, "memory", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeCgroupTree(dir, {{"proc/self/cgroup", c.groups}, {"proc/self/mountinfo", c.mounts}});
    const host::detail::Directories found =
        host::detail::directoriesOf(dir.path().string(), c.controller);
    std::vector<std::string> paths;
    for (const std::string& path : found.paths) {
      // An assertion, since the substr below is right only for a path that starts with the root;
      // rfind from position 0 matches nowhere else.
      ASSERT_EQ(path.rfind(dir.path().string(), 0), 0u) << path;
      paths.push_back(path.substr(dir.path().string().size()));
    }
    EXPECT_EQ(paths, c.paths);
    // With no directory expected, the hierarchy's kind is left unchecked.
    if (!c.paths.empty()) {
      EXPECT_EQ(found.unified, c.unified);
    }
  }
}

// A count is the leading number, ended by a blank, a newline or the end of the text. Words, a
// minus sign, an empty text and a number running into a letter give no count, which differs from a
// count of 0.
TEST(CgroupFiles, Counts) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> count;
  };
  const Case cases[] = {
      {"524288000\n", 524288000},
      {"9223372036854771712\n", 9223372036854771712u},
      {"50000 100000\n", 50000},  // cpu.max: the quota, then the period
      {"0", 0},
      {"max\n", std::nullopt},
      {"max 100000\n", std::nullopt},
      {"-1\n", std::nullopt},  // cpu.cfs_quota_us without a quota
      {"", std::nullopt},
      {"12k\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(host::detail::countOf(c.text), c.count);
  }
}

}  // namespace
