// The eight-lane build on 512-bit vectors; kernels/CMakeLists.txt compiles
// this file with -mavx512f.
#if defined(__x86_64__)
#if !defined(__AVX512F__)
#error "build_512.cpp must be compiled with -mavx512f"
#endif

#include "build_of.h"
#include "eight_lanes.h"

namespace kernels::detail {
constinit const Build k512Build = buildOver<EightLanes>(KernelWidth::k512);
}  // namespace kernels::detail

#endif
