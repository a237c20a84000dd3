// The matrix product of double row tables, fast yet in the exact order of
// the obvious triple loop.
#pragma once

namespace tmatrix::detail {

// Writes into the rows x cols table `c` the product of the rows x inner
// table `a` and the inner x cols table `b`. Each element is summed as
// sum = a[i][k] * b[k][j] + sum for k increasing, starting from 0.0, so the
// result is bit-identical to the obvious loop; only independent sums of
// different elements run side by side. `c` must not share storage with `a`
// or `b`. Nothing is allocated.
void multiplyRowTables(const double* const* a, const double* const* b, double* const* c, int rows,
                       int inner, int cols);

}  // namespace tmatrix::detail
