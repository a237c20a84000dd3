// Eight doubles a vector, for the 512-bit build: the lanes that the shapes
// of lane_kernels.h take as their parameter. The last columns of a row are
// read through masked loads instead of one by one. Only a file compiled
// for AVX-512 includes it, and only a processor with AVX-512 runs it.
#pragma once

#include <immintrin.h>

#include <cstring>

namespace kernels::detail {
// Internal linkage, as in four_lanes.h.
namespace {

struct EightLanes {
  static constexpr int kWidth = 8;
  static constexpr bool kMasked = true;

  // One 512-bit register. Like FourLanes::V, never passed across a
  // function boundary nor returned.
  typedef double V __attribute__((vector_size(8 * sizeof(double))));
  using Mask = __mmask8;

  [[gnu::always_inline]] static void load(V& v, const double* p) { std::memcpy(&v, p, sizeof v); }

  [[gnu::always_inline]] static void store(double* p, const V& v) { std::memcpy(p, &v, sizeof v); }

  [[gnu::always_inline]] static void broadcast(V& v, double f) { v = V{} + f; }

  // The lanes below `count` (1 to 8).
  [[gnu::always_inline]] static Mask firstLanes(int count) {
    return static_cast<Mask>((1u << count) - 1);
  }

  // The lanes of mask m read from p, the others zero; lanes outside m are
  // not read, so p + 7 may lie past the end of a row.
  [[gnu::always_inline]] static void loadMasked(V& v, Mask m, const double* p) {
    v = reinterpret_cast<V>(_mm512_maskz_loadu_pd(m, p));
  }

  [[gnu::always_inline]] static void storeMasked(double* p, Mask m, const V& v) {
    _mm512_mask_storeu_pd(p, m, reinterpret_cast<__m512d>(v));
  }

  // p[t] holds the products of row t for eight columns; q[k] gets those of
  // column k for the eight rows, in row order. Three rounds of eight
  // two-vector shuffles, the fewest that can gather eight lanes.
  [[gnu::always_inline]] static void transpose(const V* p, V* q) {
    V even[4], odd[4];
#pragma GCC unroll 4
    for (int t = 0; t < 4; ++t) {
      even[t] = __builtin_shufflevector(p[2 * t], p[2 * t + 1], 0, 8, 2, 10, 4, 12, 6, 14);
      odd[t] = __builtin_shufflevector(p[2 * t], p[2 * t + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    // Pairs of rows, pairs of columns: columns 0 and 4 (2 and 6, 1 and 5,
    // 3 and 7) of rows 0-3, then of rows 4-7.
    const V c04a = __builtin_shufflevector(even[0], even[1], 0, 1, 4, 5, 8, 9, 12, 13);
    const V c26a = __builtin_shufflevector(even[0], even[1], 2, 3, 6, 7, 10, 11, 14, 15);
    const V c04b = __builtin_shufflevector(even[2], even[3], 0, 1, 4, 5, 8, 9, 12, 13);
    const V c26b = __builtin_shufflevector(even[2], even[3], 2, 3, 6, 7, 10, 11, 14, 15);
    const V c15a = __builtin_shufflevector(odd[0], odd[1], 0, 1, 4, 5, 8, 9, 12, 13);
    const V c37a = __builtin_shufflevector(odd[0], odd[1], 2, 3, 6, 7, 10, 11, 14, 15);
    const V c15b = __builtin_shufflevector(odd[2], odd[3], 0, 1, 4, 5, 8, 9, 12, 13);
    const V c37b = __builtin_shufflevector(odd[2], odd[3], 2, 3, 6, 7, 10, 11, 14, 15);
    q[0] = __builtin_shufflevector(c04a, c04b, 0, 1, 4, 5, 8, 9, 12, 13);
    q[4] = __builtin_shufflevector(c04a, c04b, 2, 3, 6, 7, 10, 11, 14, 15);
    q[2] = __builtin_shufflevector(c26a, c26b, 0, 1, 4, 5, 8, 9, 12, 13);
    q[6] = __builtin_shufflevector(c26a, c26b, 2, 3, 6, 7, 10, 11, 14, 15);
    q[1] = __builtin_shufflevector(c15a, c15b, 0, 1, 4, 5, 8, 9, 12, 13);
    q[5] = __builtin_shufflevector(c15a, c15b, 2, 3, 6, 7, 10, 11, 14, 15);
    q[3] = __builtin_shufflevector(c37a, c37b, 0, 1, 4, 5, 8, 9, 12, 13);
    q[7] = __builtin_shufflevector(c37a, c37b, 2, 3, 6, 7, 10, 11, 14, 15);
  }
};

}  // namespace
}  // namespace kernels::detail
