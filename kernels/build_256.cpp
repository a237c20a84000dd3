// The four-lane build on 256-bit vectors; kernels/CMakeLists.txt compiles
// this file with -mavx2.
#if defined(__x86_64__)
#if !defined(__AVX2__)
#error "build_256.cpp must be compiled with -mavx2"
#endif

#include "build_of.h"
#include "four_lanes.h"

namespace kernels::detail {
constinit const Build k256Build = buildOver<FourLanes>(KernelWidth::k256);
}  // namespace kernels::detail

#endif
