// The descent step of a dense n x n system of doubles in one sweep over
// the rows of A: while a block of rows is in cache, their dot products
// with x give their residuals, which are at once added into the direction
// s = A^T r. A is read once a step, its transpose is never formed, and
// nothing is allocated once the step is built. With more than one thread
// each thread owns a slice of the columns: a row's dot product passes
// through the slices in order, and each thread adds the finished rows to
// its own part of s, so every sum keeps the order of the plain loops and
// x is the same bit for bit for any number of threads.
#pragma once

#include <memory>
#include <vector>

namespace solver {

class OnePassStep {
 public:
  // rows[i] points at the n elements of row i of A, which must outlive the
  // step; b is the right-hand side, and x starts as b. threads >= 1 (at
  // most n are used; when the system cannot start them, one).
  OnePassStep(std::vector<const double*> rows, std::vector<double> b, int threads);
  ~OnePassStep();
  OnePassStep(const OnePassStep&) = delete;
  OnePassStep& operator=(const OnePassStep&) = delete;

  // r = b - A x, s = A^T r, then x += ((r, r) / (s, s)) s, or no change
  // of x when s = 0. Returns (r, r) of the x before the update.
  double advance();

  const std::vector<double>& x() const { return x_; }
  int threads() const;

 private:
  class Pool;

  std::vector<const double*> rows_;
  std::vector<double> b_, x_, r_, s_;
  std::unique_ptr<Pool> pool_;

  double sweepOneThread();
};

}  // namespace solver
