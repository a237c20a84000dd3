// Keeps the plain loop's order; lane_kernels.h tells why.
#include "product_kernel.h"

#include <algorithm>

#include "lane_kernels.h"

namespace tmatrix::detail {
namespace {

// Elements of the column operand gathered at a time into a contiguous
// buffer on the stack (32 KiB, a multiple of the four-column step). Long
// unbroken sweeps along each row let the hardware prefetcher run ahead;
// cutting rows into short pieces cost a third of the speed of a matrix
// that does not fit in the caches.
constexpr int kChunk = 4096;

// Product with an inner x 1 column: the row-dot kernel over each chunk of
// the column, the result rows' sums gathered for it in blocks of the most
// rows it takes side by side. No software prefetch: on a machine whose
// hardware prefetcher follows the row streams, prefetching ahead cost 7 to
// 20 per cent at every size from n = 400 to 4000.
SLAE_KERNEL_CLONES
void multiplyByColumn(const double* const* a, const double* const* b, double* const* c, int rows,
                      int inner) {
  constexpr int kRowsAtOnce = 16;
  for (int i = 0; i < rows; ++i) c[i][0] = 0.0;
  double x[kChunk];
  for (int k0 = 0, len = 0; k0 < inner; k0 += len) {
    len = std::min(kChunk, inner - k0);
    for (int k = 0; k < len; ++k) x[k] = b[k0 + k][0];
    for (int i = 0, count = 0; i < rows; i += count) {
      count = std::min(kRowsAtOnce, rows - i);
      double sums[kRowsAtOnce];
      for (int r = 0; r < count; ++r) sums[r] = c[i + r][0];
      continueRowDots(a + i, count, k0, len, x, sums);
      for (int r = 0; r < count; ++r) c[i + r][0] = sums[r];
    }
  }
}

// Product with a wider right operand: each result row is built by sweeping
// the rows of b in k order, adding a[i][k] * b[k][j] to every element j of
// the row, four neighbouring elements a vector operation.
SLAE_KERNEL_CLONES
void multiplyBySweep(const double* const* a, const double* const* b, double* const* c, int rows,
                     int inner, int cols) {
  for (int i = 0; i < rows; ++i) {
    double* ci = c[i];
    for (int j = 0; j < cols; ++j) ci[j] = 0.0;
    for (int k = 0; k < inner; ++k) {
      const double f = a[i][k];
      const Lanes fv = {f, f, f, f};
      const double* bk = b[k];
      int j = 0;
      for (; cols - j >= 4; j += 4) {
        Lanes bv, sum;
        loadLanes(bv, bk + j);
        loadLanes(sum, ci + j);
        sum = fv * bv + sum;
        storeLanes(ci + j, sum);
      }
      for (; j < cols; ++j) ci[j] = f * bk[j] + ci[j];
    }
  }
}

}  // namespace

void multiplyRowTables(const double* const* a, const double* const* b, double* const* c, int rows,
                       int inner, int cols) {
  if (cols == 1)
    multiplyByColumn(a, b, c, rows, inner);
  else
    multiplyBySweep(a, b, c, rows, inner, cols);
}

}  // namespace tmatrix::detail
