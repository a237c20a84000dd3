// The steepest-descent solver of a square system A x = b.
#pragma once

#include <cstdint>
#include <functional>

#include "MATRIX6.h"

// The Euclidean (Frobenius) norm of x: the square root of the sum of the
// squares of all its elements, summed row by row.
double norma(const TMatrix<double>& x);

// Told of a running solve: `step` after every step with the number of steps
// done and the norm of that step's residual, `finish` once, before the step
// count is written. Either may be empty.
struct SolveProgress {
  std::function<void(std::int32_t steps_done, double residual_norm)> step;
  std::function<void()> finish;
};

// Iterates x <- x + ((r, r) / (s, s)) s from x = b, with r = b - A x and
// s = A^T r, until |r| < sigma or max_step steps have been taken. Writes the
// step count (and a notice when the steps ran out) to standard output and
// returns the last approximation as an n x 1 matrix.
TMatrix<double> linearSolveFastDescent(const TMatrix<double>& a, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step,
                                       const SolveProgress& progress = {});
