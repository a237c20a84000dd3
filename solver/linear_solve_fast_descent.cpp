#include <iostream>

#include "solver.h"

namespace {

// (r, r) / (s, s). A zero direction (s = 0: the residual is already zero,
// r lies in the null space of A^T, or the system is empty) gives a step of
// length 0 instead of a division by zero, so x stays finite and the step's
// accuracy test decides as usual.
double stepLength(const TMatrix<double>& r, const TMatrix<double>& s) {
  const double rr = r % r;
  const double ss = s % s;
  return ss == 0.0 ? 0.0 : rr / ss;
}

}  // namespace

TMatrix<double> linearSolveFastDescent(const TMatrix<double>& a, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step,
                                       const SolveProgress& progress) {
  const int n = a.getSizeRow();
  TMatrix<double> x(b);
  const TMatrix<double> a_tr = a.getTranspose();
  TMatrix<double> r(n, 1);
  TMatrix<double> s(n, 1);
  std::int32_t k = 0;
  while (k < max_step) {
    r = b - a * x;
    s = a_tr * r;
    x += stepLength(r, s) * s;
    // The residual tested is that of x before this step's update, and the
    // update stays applied when the test passes.
    const double residual_norm = norma(r);
    if (progress.step) progress.step(k + 1, residual_norm);
    if (residual_norm < sigma) break;
    ++k;
  }
  if (progress.finish) progress.finish();
  std::cout << "Число шагов: " << k << std::endl;
  if (k == max_step) std::cout << "Заданная точность не достигнута" << std::endl;
  return TMatrix<double>(x);
}
