#include <cmath>
#include <iostream>
#include <new>
#include <optional>
#include <vector>

#include "one_pass_step.h"
#include "solver.h"
#include "step_threads.h"
#include "storage_failure.h"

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

// A square system with a right-hand side column, the shape the one-pass
// step takes.
bool isSquareSystem(const TMatrix<double>& a, const TMatrix<double>& b) {
  const int n = a.getSizeRow();
  return n >= 1 && a.getSizeCol() == n && b.getSizeRow() == n && b.getSizeCol() == 1;
}

// The step count and, when the steps ran out, the notice.
void reportSteps(std::int32_t k, std::int32_t max_step) {
  std::cout << "Число шагов: " << k << std::endl;
  if (k == max_step) std::cout << "Заданная точность не достигнута" << std::endl;
}

// Through TMatrix operations, for every shape the one-pass step does not
// take; their error codes are part of what such a solve prints.
TMatrix<double> solveThroughMatrices(const TMatrix<double>& a, const TMatrix<double>& b,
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
  reportSteps(k, max_step);
  return TMatrix<double>(x);
}

// The same iteration by the one-pass step, bit for bit: its sums are those
// of the products, dot products and norm above, in the same order, and
// norma(r) is the square root of (r, r).
TMatrix<double> solveInOnePass(const TMatrix<double>& a, const TMatrix<double>& b, double sigma,
                               std::int32_t max_step, const SolveProgress& progress) {
  const int n = a.getSizeRow();
  std::optional<solver::OnePassStep> step;
  try {
    std::vector<const double*> rows;
    std::vector<double> rhs;
    rows.reserve(static_cast<std::size_t>(n));
    rhs.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
      rows.push_back(&a(i, 1));
      rhs.push_back(b(i, 1));
    }
    step.emplace(std::move(rows), std::move(rhs), solver::stepThreadsFor(n));
  } catch (const std::bad_alloc&) {
    // The step's vectors, a few times n doubles, are storage like a
    // matrix's: without them the program stops as it does for a matrix.
    tmatrix::detail::storageFailure("array!=NULL", __LINE__);
  }
  std::int32_t k = 0;
  while (k < max_step) {
    const double residual_norm = std::sqrt(step->advance());
    if (progress.step) progress.step(k + 1, residual_norm);
    if (residual_norm < sigma) break;
    ++k;
  }
  if (progress.finish) progress.finish();
  reportSteps(k, max_step);
  TMatrix<double> x(n, 1);
  for (int i = 1; i <= n; ++i) x(i, 1) = step->x()[static_cast<std::size_t>(i - 1)];
  return x;
}

}  // namespace

TMatrix<double> linearSolveFastDescent(const TMatrix<double>& a, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step,
                                       const SolveProgress& progress) {
  if (isSquareSystem(a, b)) return solveInOnePass(a, b, sigma, max_step, progress);
  return solveThroughMatrices(a, b, sigma, max_step, progress);
}
