// The matrix product of double row tables, one template over the lanes
// (as lane_kernels.h, whose order it keeps and which tells why).
#pragma once

#include "lane_kernels.h"

namespace kernels::detail {
// Internal linkage, as in four_lanes.h.
namespace {

// Elements of the column operand gathered at a time into a contiguous
// buffer on the stack (32 KiB, a multiple of every build's column step).
// Long unbroken sweeps along each row let the hardware prefetcher run
// ahead; cutting rows into short pieces cost a third of the speed of a
// matrix that does not fit in the caches.
constexpr int kChunk = 4096;

// Product with an inner x 1 column: the row-dot kernel over each chunk of
// the column, the result rows' sums gathered for it in blocks of the most
// rows it takes side by side. No software prefetch: on a machine whose
// hardware prefetcher follows the row streams, prefetching ahead cost 7 to
// 20 per cent at every size from n = 400 to 4000.
template <class L>
void multiplyByColumn(const double* const* a, const double* const* b, double* const* c, int rows,
                      int inner) {
  constexpr int kRowsAtOnce = 4 * L::kWidth;
  for (int i = 0; i < rows; ++i) c[i][0] = 0.0;
  double x[kChunk];
  for (int k0 = 0, len = 0; k0 < inner; k0 += len) {
    len = inner - k0 < kChunk ? inner - k0 : kChunk;
    for (int k = 0; k < len; ++k) x[k] = b[k0 + k][0];
    for (int i = 0, count = 0; i < rows; i += count) {
      count = rows - i < kRowsAtOnce ? rows - i : kRowsAtOnce;
      double sums[kRowsAtOnce];
      for (int r = 0; r < count; ++r) sums[r] = c[i + r][0];
      rowDots<L>(a + i, count, k0, len, x, sums);
      for (int r = 0; r < count; ++r) c[i + r][0] = sums[r];
    }
  }
}

// Product with a wider right operand: each result row is built by sweeping
// the rows of b in k order, adding a[i][k] * b[k][j] to every element j of
// the row, W neighbouring elements a vector operation.
template <class L>
void multiplyBySweep(const double* const* a, const double* const* b, double* const* c, int rows,
                     int inner, int cols) {
  constexpr int W = L::kWidth;
  for (int i = 0; i < rows; ++i) {
    double* ci = c[i];
    for (int j = 0; j < cols; ++j) ci[j] = 0.0;
    for (int k = 0; k < inner; ++k) {
      const double f = a[i][k];
      typename L::V fv, bv, sum;
      L::broadcast(fv, f);
      const double* bk = b[k];
      int j = 0;
      for (; cols - j >= W; j += W) {
        L::load(bv, bk + j);
        L::load(sum, ci + j);
        sum = fv * bv + sum;
        L::store(ci + j, sum);
      }
      if constexpr (L::kMasked) {
        if (cols > j) {
          const typename L::Mask m = L::firstLanes(cols - j);
          L::loadMasked(bv, m, bk + j);
          L::loadMasked(sum, m, ci + j);
          sum = fv * bv + sum;
          L::storeMasked(ci + j, m, sum);
        }
      } else {
        for (; j < cols; ++j) ci[j] = f * bk[j] + ci[j];
      }
    }
  }
}

template <class L>
void multiplyRowTables(const double* const* a, const double* const* b, double* const* c, int rows,
                       int inner, int cols) {
  if (cols == 1)
    multiplyByColumn<L>(a, b, c, rows, inner);
  else
    multiplyBySweep<L>(a, b, c, rows, inner, cols);
}

}  // namespace
}  // namespace kernels::detail
