// The four-lane build for any processor.
#include "build_of.h"
#include "four_lanes.h"

namespace kernels::detail {
constinit const Build kPortableBuild = buildOver<FourLanes>(KernelWidth::kPortable);
}  // namespace kernels::detail
