// The descent step of a dense n x n system of doubles in one sweep over
// the rows of A: while a block of rows is in cache, their dot products
// with x give their residuals, which are at once added into the direction
// s = A^T r. A is read once a step, its transpose is never formed, and
// nothing is allocated once the step is built. On more than one thread
// the sweep is shared as step_pool.h tells, with the same result bit for
// bit; each step goes on the threads or on the calling thread, whichever
// sweep_choice.h finds faster.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "step_sweep.h"
#include "sweep_choice.h"

namespace solver {

class StepPool;

// The threads worth starting for a step of order n when `requested` are
// allowed: one where n is too small for more to gain.
int threadsWorthStarting(int n, int requested);

// Which way the sweeps of a step with threads go: on the count of threads
// SweepChoice finds fastest; or, so that tests can compare each path,
// every one on the threads with no time limit, on 2, 3, ... up to all of
// them in turn, or every one on all the threads given up after its first
// block and done again on the calling thread.
enum class SweepWay { kChosen, kThreads, kGivenUp };

class OnePassStep {
 public:
  // rows[i] points at the n elements of row i of A, which must outlive the
  // step; b is the right-hand side, and x starts as b. threads >= 1 (at
  // most n are used; when the system cannot start them, one).
  OnePassStep(std::vector<const double*> rows, std::vector<double> b, int threads,
              SweepWay way = SweepWay::kChosen);
  ~OnePassStep();
  OnePassStep(const OnePassStep&) = delete;
  OnePassStep& operator=(const OnePassStep&) = delete;

  // r = b - A x, s = A^T r, then x += ((r, r) / (s, s)) s, or no change
  // of x when s = 0. Returns (r, r) of the x before the update.
  double advance();

  const std::vector<double>& x() const { return v_.x; }
  int threads() const;
  // Why the threads asked for could not be started, in the system's
  // words; empty when they were, or when one was asked for.
  const std::string& threadsFailure() const { return threads_failure_; }

 private:
  StepVectors v_;
  std::unique_ptr<StepPool> pool_;
  SweepChoice choice_{1};
  SweepWay way_;
  std::int64_t forced_sweeps_ = 0;  // sweeps of SweepWay::kThreads so far
  std::string threads_failure_;

  double sweepOneThread();
  // A sweep on the threads; past `limit` seconds it is given up and done
  // again on this thread. Returns (r, r).
  double sweepOnThreads(int threads, double limit);
  // r and s on the threads or on this one, as choice_ says; returns (r, r).
  double sweep();
};

}  // namespace solver
