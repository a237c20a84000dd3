// The threads the program runs the step of order n on when SLAE_THREADS
// leaves the choice to it (or as it asks), for the benchmarks of the
// default: the step and the read of A on the same number of threads.
#pragma once

#include "one_pass_step.h"
#include "threads_setting.h"

inline int defaultStepThreads(int n) {
  static const int setting = app::threadsFromEnvironment();
  return solver::threadsWorthStarting(n, setting);
}
