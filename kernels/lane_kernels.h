// The shapes of the step's two kernels, one template over the lanes (L is
// FourLanes or EightLanes): the row-dot kernel, which continues the dot
// products of rows of a matrix with one vector, and the direction kernel,
// which adds rows times their residuals into a vector. The product's
// kernel (product_kernel.h) is built on the row-dot kernel.
//
// Why the kernels give the plain loops' results bit for bit. Every sum is
// formed as in the plain loop, `sum = a * b + sum`, from 0.0, with the
// index increasing. The vector operations are element-wise, so lane t of
// `p * xv + s` rounds exactly as the scalar `p[t] * xv[t] + s[t]` does; the
// lanes carry independent sums (different rows, or different elements of
// a result), never parts of one sum, and each sum takes its terms in the
// loop's order. That holds only because the kernels compile with
// -ffp-contract=off (set on the kernels target in kernels/CMakeLists.txt
// and passed on to every user of it): a product and the sum it feeds are
// then two roundings, never fused into one multiply-add, whatever
// instructions a build may use. No -ffast-math anywhere, for the same
// reason.
#pragma once

#include <utility>

namespace kernels::detail {
// Internal linkage, as in four_lanes.h.
namespace {

// The sums of the W rows row[0 .. W - 1] in the lanes of s, advanced by
// the W columns col .. col + W - 1, one column after the other; xv holds
// the vector's elements for them. The W x W block of products is
// transposed in registers, so that one vector addition advances the W
// sums by one column each.
template <class L>
[[gnu::always_inline]] inline void addColumns(const double* const* row, int col,
                                              const typename L::V& xv, typename L::V& s) {
  typename L::V p[L::kWidth], q[L::kWidth];
#pragma GCC unroll 8
  for (int t = 0; t < L::kWidth; ++t) {
    L::load(p[t], row[t] + col);
    p[t] = p[t] * xv;
  }
  L::transpose(p, q);
#pragma GCC unroll 8
  for (int k = 0; k < L::kWidth; ++k) s = q[k] + s;
}

// As addColumns for the last `used` columns of a row (1 to W - 1), whose
// lanes of the mask m are the only ones read.
template <class L>
[[gnu::always_inline]] inline void addLastColumns(const double* const* row, int col,
                                                  const typename L::V& xv, typename L::V& s,
                                                  typename L::Mask m, int used) {
  typename L::V p[L::kWidth], q[L::kWidth];
#pragma GCC unroll 8
  for (int t = 0; t < L::kWidth; ++t) {
    L::loadMasked(p[t], m, row[t] + col);
    p[t] = p[t] * xv;
  }
  L::transpose(p, q);
#pragma GCC unroll 8
  for (int k = 0; k < L::kWidth; ++k)
    if (k < used) s = q[k] + s;
}

// The dot products of the W * G rows rows[0 .. WG - 1] continued over the
// columns col .. col + len - 1: sums[i] += rows[i][col + k] * x[k] for k
// from 0 to len - 1. Lane t of s[g] carries the sum of row W * g + t. The
// row pointers are copied to locals, which no store can alias.
template <class L, int G>
[[gnu::always_inline]] inline void continueDotsOf(const double* const* rows, int col, int len,
                                                  const double* x, double* sums) {
  constexpr int W = L::kWidth;
  const double* row[W * G];
  typename L::V s[G];
#pragma GCC unroll 32
  for (int i = 0; i < W * G; ++i) row[i] = rows[i];
#pragma GCC unroll 4
  for (int g = 0; g < G; ++g) L::load(s[g], sums + W * g);
  int k = 0;
  for (; len - k >= W; k += W) {
    typename L::V xv;
    L::load(xv, x + k);
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) addColumns<L>(row + W * g, col + k, xv, s[g]);
  }
  if constexpr (L::kMasked) {
    if (len > k) {
      const typename L::Mask m = L::firstLanes(len - k);
      typename L::V xv;
      L::loadMasked(xv, m, x + k);
#pragma GCC unroll 4
      for (int g = 0; g < G; ++g) addLastColumns<L>(row + W * g, col + k, xv, s[g], m, len - k);
    }
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) L::store(sums + W * g, s[g]);
  } else {
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) L::store(sums + W * g, s[g]);
    for (; k < len; ++k)
      for (int i = 0; i < W * G; ++i) sums[i] = row[i][col + k] * x[k] + sums[i];
  }
}

// The row-dot kernel: for each row i < count, continues sums[i] by
// rows[i][col + k] * x[k] for k from 0 to len - 1 in increasing order.
// 4W rows side by side, then 2W, then W, then the last one to W - 1 rows
// in the lanes of W, the missing ones reading the first row again and
// dropped. Each W rows' sums wait on their own additions, one column after
// the other, so more rows side by side keep more additions in flight: with
// eight rows at most, the four-lane step took 1.4 times as long at
// n = 2000. Loop bounds are tested as differences so that no index can
// overflow.
template <class L>
[[gnu::always_inline]] inline void rowDots(const double* const* rows, int count, int col, int len,
                                           const double* x, double* sums) {
  constexpr int W = L::kWidth;
  int i = 0;
  for (; count - i >= 4 * W; i += 4 * W) continueDotsOf<L, 4>(rows + i, col, len, x, sums + i);
  for (; count - i >= 2 * W; i += 2 * W) continueDotsOf<L, 2>(rows + i, col, len, x, sums + i);
  for (; count - i >= W; i += W) continueDotsOf<L, 1>(rows + i, col, len, x, sums + i);
  if (count > i) {
    const double* row[W];
    double some[W] = {};
    for (int t = 0; t < W; ++t) row[t] = rows[t < count - i ? i + t : i];
    for (int t = 0; t < count - i; ++t) some[t] = sums[i + t];
    continueDotsOf<L, 1>(row, col, len, x, some);
    for (int t = 0; t < count - i; ++t) sums[i + t] = some[t];
  }
}

// Columns c0 .. c1 - 1 of the direction advanced by the R rows rows[i] *
// r[i], in order, W columns a vector while it sits in a register. The row
// pointers are copied to locals, which no store to s can alias, so that
// they stay in registers rather than being loaded again after each store
// (5 % faster at n = 1000).
template <class L, int R>
[[gnu::always_inline]] inline void addRowsOf(const double* const* rows, const double* r, int c0,
                                             int c1, double* s) {
  constexpr int W = L::kWidth;
  const double* row[R];
  typename L::V rv[R];
#pragma GCC unroll 8
  for (int i = 0; i < R; ++i) {
    row[i] = rows[i];
    L::broadcast(rv[i], r[i]);
  }
  int j = c0;
  for (; c1 - j >= W; j += W) {
    typename L::V sv, ai;
    L::load(sv, s + j);
#pragma GCC unroll 8
    for (int i = 0; i < R; ++i) {
      L::load(ai, row[i] + j);
      sv = ai * rv[i] + sv;
    }
    L::store(s + j, sv);
  }
  if constexpr (L::kMasked) {
    if (c1 > j) {
      const typename L::Mask m = L::firstLanes(c1 - j);
      typename L::V sv, ai;
      L::loadMasked(sv, m, s + j);
#pragma GCC unroll 8
      for (int i = 0; i < R; ++i) {
        L::loadMasked(ai, m, row[i] + j);
        sv = ai * rv[i] + sv;
      }
      L::storeMasked(s + j, m, sv);
    }
  } else {
    for (; j < c1; ++j) {
      double sum = s[j];
      for (int i = 0; i < R; ++i) sum = row[i][j] * r[i] + sum;
      s[j] = sum;
    }
  }
}

// The direction kernel: for each column j from c0 to c1 - 1, adds
// rows[i][j] * r[i] to s[j] for i from 0 to count - 1 in increasing order.
// Eight rows to each vector of the direction, then the last one to seven
// rows together.
template <class L, int... R>
[[gnu::always_inline]] inline void directionOf(const double* const* rows, int count,
                                               const double* r, int c0, int c1, double* s,
                                               std::integer_sequence<int, R...>) {
  int i = 0;
  for (; count - i >= 8; i += 8) addRowsOf<L, 8>(rows + i, r + i, c0, c1, s);
  const int rest = count - i;
  ((rest == R + 1 ? addRowsOf<L, R + 1>(rows + i, r + i, c0, c1, s) : void()), ...);
}

// The direction kernel over the columns in pieces of kDirectionPiece, the
// last piece first. The rows were just read front to back for their dot
// products, so their last columns are the ones most surely still in the
// second-level cache; walking back from them reads what is there before
// it is pushed out by what is not. The order over j is free: each s[j]
// still takes its rows in increasing order. Pieces start at c0 plus a
// multiple of the piece, so only the last has columns left over by the
// vector width.
constexpr int kDirectionPiece = 1024;

template <class L>
[[gnu::always_inline]] inline void direction(const double* const* rows, int count, const double* r,
                                             int c0, int c1, double* s) {
  if (c1 <= c0) return;
  int from = c0 + (c1 - c0 - 1) / kDirectionPiece * kDirectionPiece;
  for (int to = c1; to > c0; to = from, from -= kDirectionPiece)
    directionOf<L>(rows, count, r, from, to, s, std::make_integer_sequence<int, 7>{});
}

}  // namespace
}  // namespace kernels::detail
