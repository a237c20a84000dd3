// The builds of the kernels: which ones this processor runs, the
// one taken when nobody chooses, and the one taken when a caller does.
// What the processor runs is read from the kernel's own list of its
// features, apart from the instruction the kernels ask.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernels.h"

namespace {

using kernels::KernelWidth;

// The builds the features of /proc/cpuinfo allow, narrowest first.
std::vector<KernelWidth> buildsThisProcessorRuns() {
  std::vector<KernelWidth> builds{KernelWidth::kPortable};
#if defined(__x86_64__)
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line) && !line.starts_with("flags")) {
  }
  std::istringstream flags(line);
  bool avx2 = false;
  bool avx512f = false;
  for (std::string flag; flags >> flag;) {
    avx2 = avx2 || flag == "avx2";
    avx512f = avx512f || flag == "avx512f";
  }
  if (avx2) builds.push_back(KernelWidth::k256);
  if (avx2 && avx512f) builds.push_back(KernelWidth::k512);
#endif
  return builds;
}

TEST(KernelBuild, EveryBuildThisProcessorRunsIsOffered) {
  EXPECT_EQ(kernels::runnableKernelWidths(), buildsThisProcessorRuns());
}

// Without a choice the widest build runs. The child starts afresh, before
// any test has chosen one.
TEST(KernelBuildDeathTest, TheWidestBuildRunsUnlessAnotherIsChosen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(static_cast<int>(kernels::kernelWidth())),
              testing::ExitedWithCode(static_cast<int>(buildsThisProcessorRuns().back())), "");
}

// Each build asked for is the one in use, narrowest to widest and back,
// so that neither the first choice nor the last sticks.
TEST(KernelBuild, TheBuildAskedForIsTheOneInUse) {
  const KernelWidth chosen = kernels::kernelWidth();
  const std::vector<KernelWidth> widths = kernels::runnableKernelWidths();
  std::vector<KernelWidth> order = widths;
  order.insert(order.end(), widths.rbegin() + 1, widths.rend());
  for (KernelWidth width : order) {
    SCOPED_TRACE("build " + std::to_string(static_cast<int>(width)));
    kernels::useKernelWidth(width);
    EXPECT_EQ(kernels::kernelWidth(), width);
    EXPECT_EQ(kernels::rowsSideBySide(), width == KernelWidth::k512 ? 32 : 16);
  }
  kernels::useKernelWidth(chosen);
}

}  // namespace
