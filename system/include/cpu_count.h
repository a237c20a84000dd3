// How many processors this process may use at once: those its affinity
// mask allows, and no more than its control groups' CPU quota grants.
#pragma once

#include <string>

namespace host {

// The processors of the affinity mask, cut to the quota of the groups read
// below root (as for detail::cgroupCpuQuota); at least one.
int usableCpus(const std::string& root);

}  // namespace host

namespace host::detail {

// The CPU quota of the process's control groups in whole processors,
// rounded up (a quota of 1.5 processors lets two threads run), the least
// over the group and its ancestors; 0 when no quota is set. Reads below
// root: "" for the running system, a scratch tree in tests.
int cgroupCpuQuota(const std::string& root);

}  // namespace host::detail
