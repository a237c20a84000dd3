// Keeps the plain loops' order; lane_kernels.h tells why.
#include "descent_kernel.h"

#include <utility>

#include "lane_kernels.h"

namespace solver {
namespace {

using tmatrix::detail::Lanes;
using tmatrix::detail::loadLanes;
using tmatrix::detail::storeLanes;

// Columns j .. j + 3 of the direction advanced by rows[i] * r[i] for each
// i in the pack, in order; written out so that the products stay in
// registers.
template <int... i>
[[gnu::always_inline]] inline void addRowsToFour(std::integer_sequence<int, i...>,
                                                 const double* const* rows, const Lanes* rv, int j,
                                                 double* s) {
  Lanes sv, ai[sizeof...(i)];
  loadLanes(sv, s + j);
  (loadLanes(ai[i], rows[i] + j), ...);
  ((sv = ai[i] * rv[i] + sv), ...);
  storeLanes(s + j, sv);
}

template <int R>
[[gnu::always_inline]] inline void addRowsOf(const double* const* rows, const double* r, int c0,
                                             int c1, double* s) {
  constexpr auto each = std::make_integer_sequence<int, R>{};
  // The row pointers are copied to locals, which no store to s can alias,
  // so that they stay in registers rather than being loaded again after
  // each store (9 % faster at n = 100 and 300, 5 % at n = 1000 and 2000).
  const double* row[R];
  Lanes rv[R];
  for (int i = 0; i < R; ++i) {
    row[i] = rows[i];
    rv[i] = Lanes{r[i], r[i], r[i], r[i]};
  }
  int j = c0;
  for (; c1 - j >= 4; j += 4) addRowsToFour(each, row, rv, j, s);
  for (; j < c1; ++j) {
    double sum = s[j];
    for (int i = 0; i < R; ++i) sum = row[i][j] * r[i] + sum;
    s[j] = sum;
  }
}

}  // namespace

// The shared row-dot kernel, built for this target's clones.
SLAE_KERNEL_CLONES
void continueRowDots(const double* const* rows, int count, int c0, int c1, const double* x,
                     double* sums) {
  tmatrix::detail::continueRowDots(rows, count, c0, c1 - c0, x + c0, sums);
}

// Eight rows to each vector of the direction while it sits in a register,
// then a quartet, then single rows.
SLAE_KERNEL_CLONES
void addRowsToDirection(const double* const* rows, int count, const double* r, int c0, int c1,
                        double* s) {
  int i = 0;
  for (; count - i >= 8; i += 8) addRowsOf<8>(rows + i, r + i, c0, c1, s);
  if (count - i >= 4) {
    addRowsOf<4>(rows + i, r + i, c0, c1, s);
    i += 4;
  }
  for (; i < count; ++i) addRowsOf<1>(rows + i, r + i, c0, c1, s);
}

}  // namespace solver
