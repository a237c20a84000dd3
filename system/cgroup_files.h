// Where the process's control group lies for one controller, and the files
// the kernel keeps there. Limits on memory or CPU time may be set on the
// process's own group or on any group above it, so a reader of a limit
// looks at the group and at each ancestor in view.
//
// Every path is read below `root`: "" for the running system, a scratch
// tree in tests, which then holds proc/self/cgroup, proc/self/mountinfo and
// the groups' directories under their mount points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::detail {

// The groups of a controller that the process is in, as seen through the
// mount of the hierarchy that holds the controller.
struct Directories {
  // The unified hierarchy (cgroup v2), where every controller's files share
  // one tree; otherwise a hierarchy of its own (cgroup v1).
  bool unified = false;
  // The process's group first, then each ancestor up to the top of the
  // mount, each as a path below `root`. Empty when the controller is in no
  // mounted hierarchy or the process's group is outside the mount's view.
  std::vector<std::string> paths;
};

// The process's path in the hierarchy holding `controller` ("memory",
// "cpu"), from the text of /proc/self/cgroup: the v1 line whose controller
// list names it, else the v2 line "0::<path>". None when neither is there.
struct Membership {
  bool unified = false;
  std::string path;
};
std::optional<Membership> membershipOf(std::string_view proc_self_cgroup,
                                       std::string_view controller);

// The mount through which that hierarchy is seen, from the text of
// /proc/self/mountinfo: its mount point, and the group at the mount's top
// (not "/" when the mount shows only a subtree, as in a container).
struct Mount {
  std::string mount_point;
  std::string root;
};
std::optional<Mount> mountOf(std::string_view mountinfo, std::string_view controller, bool unified);

// Both of the above read below `root`, and the directories they lead to.
Directories directoriesOf(const std::string& root, std::string_view controller);

// The whole text of a small file under /proc or /sys (a group's file is
// directory + "/memory.max"); empty when it cannot be read.
std::string readSystemFile(const std::string& path);

// The count that starts a cgroup file's text ("524288000\n"); none for
// "max", "-1", an empty text or anything else that is no count.
std::optional<std::uint64_t> countOf(std::string_view text);

}  // namespace host::detail
