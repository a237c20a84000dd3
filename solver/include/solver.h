// The steepest-descent solver of a square system A x = b.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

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

// How a solve runs, and whom it tells.
struct SolveOptions {
  // The most threads the step of a square system runs on; it takes one
  // where the system is too small to gain from more.
  int threads = 1;
  SolveProgress progress;
  // Told before the first step, in the system's words, why the threads
  // could not be started; the step then runs on one thread. May be empty.
  std::function<void(std::string_view reason)> threads_not_started;
};

// Where the rows of the sized matrix m start, first to last; the storage
// stop when their table cannot be had.
std::vector<const double*> rowStarts(const TMatrix<double>& m);

// Iterates x <- x + ((r, r) / (s, s)) s from x = b, with r = b - A x and
// s = A^T r, until |r| < sigma or max_step steps have been taken. Writes the
// step count (and a notice when the steps ran out) to standard output and
// returns the last approximation as an n x 1 matrix.
TMatrix<double> linearSolveFastDescent(const TMatrix<double>& a, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step,
                                       const SolveOptions& options = {});

// The same iteration on a square system whose coefficients the caller
// holds: rows[i] points at the n elements of row i of A (n = rows.size()
// >= 1, the number of rows of b, which is n x 1), for instance the first n
// elements of each row of an augmented matrix [A|b] from rowStarts, so that
// A is never copied. The rows must outlive the call.
TMatrix<double> linearSolveFastDescent(std::vector<const double*> rows, const TMatrix<double>& b,
                                       double sigma, std::int32_t max_step,
                                       const SolveOptions& options = {});
