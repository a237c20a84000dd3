#include <cmath>
#include <iostream>
#include <new>
#include <optional>
#include <vector>

#include "one_pass_step.h"
#include "solver.h"
#include "step_length.h"
#include "step_lines.h"
#include "storage_budget.h"

namespace {

// The iteration of both ways to step. `step` takes one step and returns
// the norm of the residual of x as it was before the step's update; the
// test is on that residual, and the update stays applied when it passes.
// Then the step count, and the notice when the steps ran out.
template <class Step>
void iterate(double sigma, std::int32_t max_step, const SolveProgress& progress, Step step) {
  std::int32_t k = 0;
  while (k < max_step) {
    const double residual_norm = step();
    if (progress.step) progress.step(k + 1, residual_norm);
    if (residual_norm < sigma) break;
    ++k;
  }
  if (progress.finish) progress.finish();
  std::cout << solver::kStepCountLine << k << std::endl;
  if (k == max_step) std::cout << solver::kNotAttainedLine << std::endl;
}

// A square system with a right-hand side column, the shape the one-pass
// step takes.
bool isSquareSystem(const TMatrix<double>& a, const TMatrix<double>& b) {
  const int n = a.getSizeRow();
  return n >= 1 && a.getSizeCol() == n && b.getSizeRow() == n && b.getSizeCol() == 1;
}

// Through TMatrix operations, for every shape the one-pass step does not
// take; their error codes are part of what such a solve prints.
TMatrix<double> solveThroughMatrices(const TMatrix<double>& a, const TMatrix<double>& b,
                                     double sigma, std::int32_t max_step,
                                     const SolveOptions& options) {
  const int n = a.getSizeRow();
  TMatrix<double> x(b);
  const TMatrix<double> a_tr = a.getTranspose();
  TMatrix<double> r(n, 1);
  TMatrix<double> s(n, 1);
  iterate(sigma, max_step, options.progress, [&] {
    r = b - a * x;
    s = a_tr * r;
    const double rr = r % r;
    const double ss = s % s;
    x += solver::stepLength(rr, ss) * s;
    return norma(r);
  });
  return TMatrix<double>(x);
}

// The same iteration by the one-pass step, bit for bit: its sums are those
// of the products, dot products and norm above, in the same order, and
// norma(r) is the square root of (r, r).
TMatrix<double> solveInOnePass(std::vector<const double*> rows, const TMatrix<double>& b,
                               double sigma, std::int32_t max_step, const SolveOptions& options) {
  const int n = static_cast<int>(rows.size());
  std::optional<solver::OnePassStep> step;
  try {
    std::vector<double> rhs;
    rhs.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) rhs.push_back(b(i, 1));
    step.emplace(std::move(rows), std::move(rhs), solver::threadsWorthStarting(n, options.threads));
  } catch (const std::bad_alloc&) {
    // The step's vectors, a few times n doubles, are storage like a
    // matrix's: without them the program stops as it does for a matrix.
    tmatrix::storageFailure("array!=NULL", __LINE__);
  }
  if (!step->threadsFailure().empty() && options.threads_not_started)
    options.threads_not_started(step->threadsFailure());
  iterate(sigma, max_step, options.progress, [&] { return std::sqrt(step->advance()); });
  TMatrix<double> x(n, 1);
  for (int i = 1; i <= n; ++i) x(i, 1) = step->x()[static_cast<std::size_t>(i - 1)];
  return x;
}

}  // namespace

std::vector<const double*> rowStarts(const TMatrix<double>& m) {
  std::vector<const double*> rows;
  try {
    rows.reserve(static_cast<std::size_t>(m.getSizeRow()));
  } catch (const std::bad_alloc&) {
    tmatrix::storageFailure("array!=NULL", __LINE__);
  }
  for (int i = 1; i <= m.getSizeRow(); ++i) rows.push_back(&m(i, 1));
  return rows;
}

TMatrix<double> linearSolveFastDescent(const TMatrix<double>& a, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step,
                                       const SolveOptions& options) {
  if (isSquareSystem(a, b)) return solveInOnePass(rowStarts(a), b, sigma, max_step, options);
  return solveThroughMatrices(a, b, sigma, max_step, options);
}

TMatrix<double> linearSolveFastDescent(std::vector<const double*> rows, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step,
                                       const SolveOptions& options) {
  return solveInOnePass(std::move(rows), b, sigma, max_step, options);
}
