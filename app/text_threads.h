// The program's pool for the text of a matrix, at the load and the report.
#pragma once

#include "task_pool.h"

namespace app {

// The pool of `threads` threads: one pool, made anew only when another
// count is asked for. Threads that cannot start are told of on standard
// error.
tasks::TaskPool& textThreads(int threads);

}  // namespace app
