#include "product_kernel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lane_kernels.h"

namespace tmatrix::detail {
namespace {

// Elements of the column operand gathered at a time into a contiguous
// buffer on the stack (32 KiB, a multiple of the four-column step). Long
// unbroken sweeps along each row let the hardware prefetcher run ahead;
// cutting rows into short pieces cost a third of the speed of a matrix
// that does not fit in the caches.
constexpr int kChunk = 4096;

// Continues the running sums of the 4 * G rows a[0] .. a[4G - 1] over the
// columns k0 .. k0 + len - 1; x holds the column operand's elements for
// those columns, and each sum is kept in element 0 of its result row c[r].
// Lane t of s[g] carries the sum of row 4g + t.
template <int G>
[[gnu::always_inline]] inline void continueRowSums(const double* const* a, const double* x, int k0,
                                                   int len, double* const* c) {
  constexpr auto quartets = std::make_integer_sequence<int, G>{};
  Lanes s[G];
  for (int g = 0; g < G; ++g)
    for (int t = 0; t < 4; ++t) s[g][t] = c[4 * g + t][0];
  int k = 0;
  for (; len - k >= 4; k += 4) addFourColumnsToAll(quartets, a, k0 + k, x + k, s);
  double sum[4 * G];
  for (int g = 0; g < G; ++g)
    for (int t = 0; t < 4; ++t) sum[4 * g + t] = s[g][t];
  for (; k < len; ++k)
    for (int r = 0; r < 4 * G; ++r) sum[r] = a[r][k0 + k] * x[k] + sum[r];
  for (int r = 0; r < 4 * G; ++r) c[r][0] = sum[r];
}

// Product with an inner x 1 column: eight row sums side by side in two
// vectors (twelve or sixteen rows in flight measured no faster: the sweep
// is bound by the rate at which rows arrive from memory), then a quartet,
// then single rows for the remainder. No software prefetch: on a machine
// whose hardware prefetcher follows the eight row streams, prefetching
// ahead cost 7 to 20 per cent at every size from n = 400 to 4000. Loop
// bounds are tested as differences so that no index can overflow.
SLAE_KERNEL_CLONES
void multiplyByColumn(const double* const* a, const double* const* b, double* const* c, int rows,
                      int inner) {
  for (int i = 0; i < rows; ++i) c[i][0] = 0.0;
  double x[kChunk];
  for (int k0 = 0, len = 0; k0 < inner; k0 += len) {
    len = std::min(kChunk, inner - k0);
    for (int k = 0; k < len; ++k) x[k] = b[k0 + k][0];
    int i = 0;
    for (; rows - i >= 8; i += 8) continueRowSums<2>(a + i, x, k0, len, c + i);
    if (rows - i >= 4) {
      continueRowSums<1>(a + i, x, k0, len, c + i);
      i += 4;
    }
    for (; i < rows; ++i) {
      double sum = c[i][0];
      for (int k = 0; k < len; ++k) sum = a[i][k0 + k] * x[k] + sum;
      c[i][0] = sum;
    }
  }
}

// Product with a wider right operand: each result row is built by sweeping
// the rows of b in k order, adding a[i][k] * b[k][j] to every element j of
// the row, so each element still takes its terms in increasing k while four
// neighbouring elements advance per vector operation.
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
        std::memcpy(&bv, bk + j, sizeof bv);
        std::memcpy(&sum, ci + j, sizeof sum);
        sum = fv * bv + sum;
        std::memcpy(ci + j, &sum, sizeof sum);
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
