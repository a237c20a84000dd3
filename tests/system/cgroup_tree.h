// Scratch trees that stand for what a system shows of its control groups:
// proc/self/cgroup, proc/self/mountinfo and the groups' files, each given as
// a path below the tree's root and the file's text. A path given with a
// leading slash is taken below the root too, never on the running system.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"

using CgroupFiles = std::vector<std::pair<std::string, std::string>>;

inline void writeCgroupTree(const ScratchDir& dir, const CgroupFiles& files) {
  for (const auto& [path, text] : files) {
    const std::filesystem::path file = dir.path() / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
}

// The mount lines of a host with every controller in a v1 hierarchy of its
// own and the unified hierarchy beside them (as systemd's hybrid mode
// mounts them), and of a host with the unified hierarchy alone.
inline const std::string kHybridMounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "45 36 0:41 / /sys/fs/cgroup/systemd rw,relatime - cgroup cgroup rw,xattr,name=systemd\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
inline const std::string kUnifiedMounts =
    "24 30 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "33 24 0:27 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
