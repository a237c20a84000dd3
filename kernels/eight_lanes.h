// The row-dot kernel of lane_kernels.h for processors with 512-bit
// vectors: eight rows in the lanes of a vector, eight columns a step
// through an 8 x 8 transpose of their products, and the last columns of a
// row through masked loads instead of one by one. Every sum keeps the
// plain loop's order, as lane_kernels.h explains. Each function here is
// built for AVX-512 and may run only where the processor has it.
// Internal to the build: no public header includes it.
#pragma once

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#define SLAE_AVX512 __attribute__((target("avx512f")))

namespace tmatrix::detail {
// Internal linkage, as in lane_kernels.h.
namespace {

// Eight doubles, one 512-bit register. Like Lanes, never passed across a
// function boundary.
typedef double WideLanes __attribute__((vector_size(8 * sizeof(double))));

[[gnu::always_inline]] SLAE_AVX512 inline WideLanes loadWide(const double* p) {
  WideLanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] SLAE_AVX512 inline void storeWide(double* p, const WideLanes& v) {
  std::memcpy(p, &v, sizeof v);
}

// The lanes of mask m read from p, the others zero; lanes outside m are
// not read, so p + 7 may lie past the end of a row.
[[gnu::always_inline]] SLAE_AVX512 inline WideLanes loadWideMasked(__mmask8 m, const double* p) {
  return reinterpret_cast<WideLanes>(_mm512_maskz_loadu_pd(m, p));
}

[[gnu::always_inline]] SLAE_AVX512 inline void storeWideMasked(double* p, __mmask8 m,
                                                              const WideLanes& v) {
  _mm512_mask_storeu_pd(p, m, reinterpret_cast<__m512d>(v));
}

// The lanes below `count` (1 to 8).
[[gnu::always_inline]] SLAE_AVX512 inline __mmask8 firstLanes(int count) {
  return static_cast<__mmask8>((1u << count) - 1);
}

// p[t] holds the products of row t for eight columns; q[k] gets those of
// column k for the eight rows, in row order. Three rounds of eight
// two-vector shuffles, the fewest that can gather eight lanes.
[[gnu::always_inline]] SLAE_AVX512 inline void transposeEight(const WideLanes* p, WideLanes* q) {
  WideLanes even[4], odd[4];
#pragma GCC unroll 4
  for (int t = 0; t < 4; ++t) {
    even[t] = __builtin_shufflevector(p[2 * t], p[2 * t + 1], 0, 8, 2, 10, 4, 12, 6, 14);
    odd[t] = __builtin_shufflevector(p[2 * t], p[2 * t + 1], 1, 9, 3, 11, 5, 13, 7, 15);
  }
  // Pairs of rows, pairs of columns: columns 0 and 4 (2 and 6, 1 and 5,
  // 3 and 7) of rows 0-3, then of rows 4-7.
  const WideLanes c04a = __builtin_shufflevector(even[0], even[1], 0, 1, 4, 5, 8, 9, 12, 13);
  const WideLanes c26a = __builtin_shufflevector(even[0], even[1], 2, 3, 6, 7, 10, 11, 14, 15);
  const WideLanes c04b = __builtin_shufflevector(even[2], even[3], 0, 1, 4, 5, 8, 9, 12, 13);
  const WideLanes c26b = __builtin_shufflevector(even[2], even[3], 2, 3, 6, 7, 10, 11, 14, 15);
  const WideLanes c15a = __builtin_shufflevector(odd[0], odd[1], 0, 1, 4, 5, 8, 9, 12, 13);
  const WideLanes c37a = __builtin_shufflevector(odd[0], odd[1], 2, 3, 6, 7, 10, 11, 14, 15);
  const WideLanes c15b = __builtin_shufflevector(odd[2], odd[3], 0, 1, 4, 5, 8, 9, 12, 13);
  const WideLanes c37b = __builtin_shufflevector(odd[2], odd[3], 2, 3, 6, 7, 10, 11, 14, 15);
  q[0] = __builtin_shufflevector(c04a, c04b, 0, 1, 4, 5, 8, 9, 12, 13);
  q[4] = __builtin_shufflevector(c04a, c04b, 2, 3, 6, 7, 10, 11, 14, 15);
  q[2] = __builtin_shufflevector(c26a, c26b, 0, 1, 4, 5, 8, 9, 12, 13);
  q[6] = __builtin_shufflevector(c26a, c26b, 2, 3, 6, 7, 10, 11, 14, 15);
  q[1] = __builtin_shufflevector(c15a, c15b, 0, 1, 4, 5, 8, 9, 12, 13);
  q[5] = __builtin_shufflevector(c15a, c15b, 2, 3, 6, 7, 10, 11, 14, 15);
  q[3] = __builtin_shufflevector(c37a, c37b, 0, 1, 4, 5, 8, 9, 12, 13);
  q[7] = __builtin_shufflevector(c37a, c37b, 2, 3, 6, 7, 10, 11, 14, 15);
}

// The sums of the eight rows row[0 .. 7] in the lanes of s, advanced by
// the `used` columns col .. col + used - 1 (used from 1 to 8) whose lanes
// of the mask m are read; xv holds the vector's elements for them.
[[gnu::always_inline]] SLAE_AVX512 inline void addEightColumns(const double* const* row, int col,
                                                              const WideLanes& xv, WideLanes& s,
                                                              __mmask8 m, int used) {
  WideLanes p[8], q[8];
#pragma GCC unroll 8
  for (int t = 0; t < 8; ++t)
    p[t] = (used == 8 ? loadWide(row[t] + col) : loadWideMasked(m, row[t] + col)) * xv;
  transposeEight(p, q);
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k)
    if (k < used) s = q[k] + s;
}

// The dot products of the 8 * G rows rows[0 .. 8G - 1] continued over the
// columns col .. col + len - 1, as continueDotsOf does with quartets. The
// row pointers are copied to locals, which no store can alias.
template <int G>
[[gnu::always_inline]] SLAE_AVX512 inline void continueDotsOfEights(const double* const* rows,
                                                                   int col, int len,
                                                                   const double* x, double* sums) {
  const double* row[8 * G];
  WideLanes s[G];
#pragma GCC unroll 32
  for (int i = 0; i < 8 * G; ++i) row[i] = rows[i];
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) s[g] = loadWide(sums + 8 * g);
  int k = 0;
  for (; len - k >= 8; k += 8) {
    const WideLanes xv = loadWide(x + k);
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) addEightColumns(row + 8 * g, col + k, xv, s[g], 0xff, 8);
  }
  if (len > k) {
    const __mmask8 m = firstLanes(len - k);
    const WideLanes xv = loadWideMasked(m, x + k);
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) addEightColumns(row + 8 * g, col + k, xv, s[g], m, len - k);
  }
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) storeWide(sums + 8 * g, s[g]);
}

// The row-dot kernel of lane_kernels.h, eight lanes wide: 32 rows side
// by side, then sixteen, then eight, then the last one to seven rows in
// the lanes of eight, the missing ones reading the first row again and
// dropped. Each eight rows' sums wait on their own additions, one column
// after the other, so more rows side by side keep more additions in
// flight (one_pass_step.cpp has the gains).
[[gnu::always_inline]] SLAE_AVX512 inline void continueRowDotsWide(const double* const* rows,
                                                                  int count, int col, int len,
                                                                  const double* x, double* sums) {
  int i = 0;
  for (; count - i >= 32; i += 32) continueDotsOfEights<4>(rows + i, col, len, x, sums + i);
  for (; count - i >= 16; i += 16) continueDotsOfEights<2>(rows + i, col, len, x, sums + i);
  for (; count - i >= 8; i += 8) continueDotsOfEights<1>(rows + i, col, len, x, sums + i);
  if (count > i) {
    const double* row[8];
    double some[8] = {};
    for (int t = 0; t < 8; ++t) row[t] = rows[t < count - i ? i + t : i];
    for (int t = 0; t < count - i; ++t) some[t] = sums[i + t];
    continueDotsOfEights<1>(row, col, len, x, some);
    for (int t = 0; t < count - i; ++t) sums[i + t] = some[t];
  }
}

}  // namespace
}  // namespace tmatrix::detail

#endif
