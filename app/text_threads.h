// The program's pool for the text of a matrix, at the load and the report.
#pragma once

#include "task_pool.h"

namespace app {

// The most threads the text runs on. Parsing and formatting stop gaining
// before the step does: a load of order 8000 took 0.61 s on 8 threads and
// 0.88 s on 15 (bench/README.md).
inline constexpr int kMostTextThreads = 8;

// The pool of `threads` threads, kMostTextThreads at most: one pool, made
// anew only when another count is asked for. Threads that cannot start
// are told of on standard error.
tasks::TaskPool& textThreads(int threads);

}  // namespace app
