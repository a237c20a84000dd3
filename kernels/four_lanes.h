// Four doubles a vector, for the portable and the 256-bit builds: the
// lanes that the shapes of lane_kernels.h take as their parameter.
#pragma once

#include <cstring>

namespace kernels::detail {
// Internal linkage: each build's file has its own copy, compiled for its
// instruction set, and none is ever linked into another build.
namespace {

struct FourLanes {
  static constexpr int kWidth = 4;
  // No masked loads: the last columns of a row go one by one.
  static constexpr bool kMasked = false;

  // One vector register where the target has 256-bit vectors. Values of
  // this type never cross a function boundary, nor are they returned, so
  // the builds do not disagree about how to pass them.
  typedef double V __attribute__((vector_size(4 * sizeof(double))));

  // The four doubles at p, which need no alignment.
  [[gnu::always_inline]] static void load(V& v, const double* p) { std::memcpy(&v, p, sizeof v); }

  [[gnu::always_inline]] static void store(double* p, const V& v) { std::memcpy(p, &v, sizeof v); }

  [[gnu::always_inline]] static void broadcast(V& v, double f) { v = V{f, f, f, f}; }

  // p[t] holds the products of row t for four columns; q[k] gets those of
  // column k for the four rows, in row order: two rounds of shuffles.
  [[gnu::always_inline]] static void transpose(const V* p, V* q) {
    const V even01 = __builtin_shufflevector(p[0], p[1], 0, 4, 2, 6);
    const V odd01 = __builtin_shufflevector(p[0], p[1], 1, 5, 3, 7);
    const V even23 = __builtin_shufflevector(p[2], p[3], 0, 4, 2, 6);
    const V odd23 = __builtin_shufflevector(p[2], p[3], 1, 5, 3, 7);
    q[0] = __builtin_shufflevector(even01, even23, 0, 1, 4, 5);
    q[1] = __builtin_shufflevector(odd01, odd23, 0, 1, 4, 5);
    q[2] = __builtin_shufflevector(even01, even23, 2, 3, 6, 7);
    q[3] = __builtin_shufflevector(odd01, odd23, 2, 3, 6, 7);
  }
};

}  // namespace
}  // namespace kernels::detail
