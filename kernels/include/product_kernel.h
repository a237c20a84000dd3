// The matrix product of double row tables, vectorised; it keeps the plain
// loop's order, as lane_kernels.h explains.
#pragma once

namespace tmatrix::detail {

// Writes into the rows x cols table `c` the product of the rows x inner
// table `a` and the inner x cols table `b`. Each element is summed as
// sum = a[i][k] * b[k][j] + sum for k increasing, starting from 0.0, so the
// result is bit-identical to the obvious loop. `c` must not share storage
// with `a` or `b`. Nothing is allocated.
void multiplyRowTables(const double* const* a, const double* const* b, double* const* c, int rows,
                       int inner, int cols);

}  // namespace tmatrix::detail
