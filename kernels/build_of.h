// The build of the kernels over lanes L, for the build_*.cpp files. Each
// of them is compiled for its own instruction set and everything here has
// internal linkage, so no code of one build is linked into another: a
// build file must call no inline function of external linkage (such as
// std::min), whose one copy the linker keeps could be any build's.
#pragma once

#include "build.h"
#include "lane_kernels.h"
#include "product_kernel.h"

namespace kernels::detail {
namespace {

template <class L>
void rowDotsOver(const double* const* rows, int count, int c0, int c1, const double* x,
                 double* sums) {
  rowDots<L>(rows, count, c0, c1 - c0, x + c0, sums);
}

template <class L>
void directionOver(const double* const* rows, int count, const double* r, int c0, int c1,
                   double* s) {
  direction<L>(rows, count, r, c0, c1, s);
}

template <class L>
constexpr Build buildOver(KernelWidth width) {
  return {width, 4 * L::kWidth, rowDotsOver<L>, directionOver<L>, multiplyRowTables<L>};
}

}  // namespace
}  // namespace kernels::detail
