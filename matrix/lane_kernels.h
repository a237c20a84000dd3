// What the vectorised kernels of the matrix product and of the descent step
// share: the four-double vector type, the attribute that builds a kernel
// once per instruction set, and the running row sums advanced four columns
// at a time through a 4 x 4 transpose in registers. Every sum keeps the
// order of the plain loop: each term is added as a * b + sum.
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

[[gnu::always_inline]] inline void loadLanes(Lanes& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}

// Adds the products of columns col .. col + 3 of the rows r[0] .. r[3]
// with xv (the other operand's elements for those columns) to the four
// row sums in the lanes of s, one column after the other. The 4 x 4 block
// of products is transposed in registers, so that one vector addition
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
// x points at the other operand's element for column col. The quartets
// are written out one by one, so that their sums stay in registers.
template <int... g>
[[gnu::always_inline]] inline void addFourColumnsToAll(std::integer_sequence<int, g...>,
                                                       const double* const* a, int col,
                                                       const double* x, Lanes* s) {
  Lanes xv;
  loadLanes(xv, x);
  (addFourColumns(a + 4 * g, col, xv, s[g]), ...);
}

}  // namespace
}  // namespace tmatrix::detail
