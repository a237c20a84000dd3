// What the vectorised kernels of the matrix product and of the descent step
// share: the four-double vector type and its loads and stores, the
// attribute that builds a kernel once per instruction set, and the row-dot
// kernel, which continues the dot products of rows of a matrix with one
// vector. Internal to the build: no public header includes it.
//
// Why the kernels give the plain loops' results bit for bit. Every sum is
// formed as in the plain loop, `sum = a * b + sum`, from 0.0, with the
// index increasing. The vector operations are element-wise, so lane t of
// `p * xv + s` rounds exactly as the scalar `p[t] * xv[t] + s[t]` does; the
// lanes carry independent sums (different rows, or different elements of
// a result), never parts of one sum, and each sum takes its terms in the
// loop's order. That holds only because the build compiles with
// -ffp-contract=off (set on the matrix target in matrix/CMakeLists.txt and
// passed on to every user of it): a product and the sum it feeds are then
// two roundings, never fused into one multiply-add, whatever instructions
// a clone may use. No -ffast-math anywhere, for the same reason.
#pragma once

#include <cstring>
#include <utility>

// The kernels are built once per instruction set and the loader picks the
// best one the processor has; the default build stays portable.
// ThreadSanitizer cannot run the picking, which happens before it is set
// up, so under it each kernel is built once.
#if defined(__SANITIZE_THREAD__)
#define SLAE_KERNEL_SINGLE_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SLAE_KERNEL_SINGLE_BUILD 1
#endif
#endif
#if defined(__x86_64__) && !defined(SLAE_KERNEL_SINGLE_BUILD)
#define SLAE_KERNEL_CLONES __attribute__((target_clones("default", "avx2", "avx512f")))
#else
#define SLAE_KERNEL_CLONES
#endif

namespace tmatrix::detail {
// Internal linkage: each kernel file inlines these into its own clones,
// and no copy built for one instruction set is ever linked into another.
namespace {

// Four doubles, one vector register where the target has 256-bit vectors.
// Values of this type never cross a function boundary, so the clones do
// not disagree about how to pass them.
typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));

// The four doubles at p, which need no alignment.
[[gnu::always_inline]] inline void loadLanes(Lanes& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}

[[gnu::always_inline]] inline void storeLanes(double* p, const Lanes& v) {
  std::memcpy(p, &v, sizeof v);
}

// Adds the products of columns col .. col + 3 of the rows r[0] .. r[3]
// with xv (the vector's elements for those columns) to the four row sums
// in the lanes of s, one column after the other. The 4 x 4 block of
// products is transposed in registers, so that one vector addition
// advances the four sums by one column each.
[[gnu::always_inline]] inline void addFourColumns(const double* const* r, int col, const Lanes& xv,
                                                  Lanes& s) {
  Lanes p0, p1, p2, p3;
  loadLanes(p0, r[0] + col);
  loadLanes(p1, r[1] + col);
  loadLanes(p2, r[2] + col);
  loadLanes(p3, r[3] + col);
  p0 = p0 * xv;
  p1 = p1 * xv;
  p2 = p2 * xv;
  p3 = p3 * xv;
  const Lanes even01 = __builtin_shufflevector(p0, p1, 0, 4, 2, 6);
  const Lanes odd01 = __builtin_shufflevector(p0, p1, 1, 5, 3, 7);
  const Lanes even23 = __builtin_shufflevector(p2, p3, 0, 4, 2, 6);
  const Lanes odd23 = __builtin_shufflevector(p2, p3, 1, 5, 3, 7);
  s = __builtin_shufflevector(even01, even23, 0, 1, 4, 5) + s;
  s = __builtin_shufflevector(odd01, odd23, 0, 1, 4, 5) + s;
  s = __builtin_shufflevector(even01, even23, 2, 3, 6, 7) + s;
  s = __builtin_shufflevector(odd01, odd23, 2, 3, 6, 7) + s;
}

// Columns col .. col + 3 for every quartet g of the rows a[0 .. 4G - 1];
// x points at the vector's element for column col. The quartets are
// written out one by one, so that their sums stay in registers.
template <int... g>
[[gnu::always_inline]] inline void addFourColumnsToAll(std::integer_sequence<int, g...>,
                                                       const double* const* a, int col,
                                                       const double* x, Lanes* s) {
  Lanes xv;
  loadLanes(xv, x);
  (addFourColumns(a + 4 * g, col, xv, s[g]), ...);
}

// The dot products of the 4 * G rows rows[0 .. 4G - 1] continued over the
// columns col .. col + len - 1: sums[i] += rows[i][col + k] * x[k] for k
// from 0 to len - 1. Lane t of s[g] carries the sum of row 4g + t.
template <int G>
[[gnu::always_inline]] inline void continueDotsOf(const double* const* rows, int col, int len,
                                                  const double* x, double* sums) {
  constexpr auto quartets = std::make_integer_sequence<int, G>{};
  Lanes s[G];
  for (int g = 0; g < G; ++g) loadLanes(s[g], sums + 4 * g);
  int k = 0;
  for (; len - k >= 4; k += 4) addFourColumnsToAll(quartets, rows, col + k, x + k, s);
  for (int g = 0; g < G; ++g) storeLanes(sums + 4 * g, s[g]);
  for (; k < len; ++k)
    for (int i = 0; i < 4 * G; ++i) sums[i] = rows[i][col + k] * x[k] + sums[i];
}

// The row-dot kernel: for each row i < count, continues sums[i] by
// rows[i][col + k] * x[k] for k from 0 to len - 1 in increasing order.
// Sixteen rows side by side, then eight, then a quartet, then single rows.
// With eight at most, the step took 1.1 and 1.4 times as long at n = 1000
// and 2000, the product 1.2 times at n = 2000 and 0.93 times at n = 100.
// Loop bounds are tested as differences so that no index can overflow.
[[gnu::always_inline]] inline void continueRowDots(const double* const* rows, int count, int col,
                                                   int len, const double* x, double* sums) {
  int i = 0;
  for (; count - i >= 16; i += 16) continueDotsOf<4>(rows + i, col, len, x, sums + i);
  for (; count - i >= 8; i += 8) continueDotsOf<2>(rows + i, col, len, x, sums + i);
  if (count - i >= 4) {
    continueDotsOf<1>(rows + i, col, len, x, sums + i);
    i += 4;
  }
  for (; i < count; ++i) {
    double sum = sums[i];
    for (int k = 0; k < len; ++k) sum = rows[i][col + k] * x[k] + sum;
    sums[i] = sum;
  }
}

}  // namespace
}  // namespace tmatrix::detail
