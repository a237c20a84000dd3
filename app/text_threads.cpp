/*
 * Keeps one pool between calls; asking for another count destroys it, and references returned
 * earlier with it.
 */
#include "text_threads.h"

#include <algorithm>
#include <memory>

#include "threads_setting.h"

namespace app {

tasks::TaskPool& textThreads(int threads) {
  // Capped before comparing, so 9 and then 15 share one pool.
  threads = std::min(threads, kMostTextThreads);
  static std::unique_ptr<tasks::TaskPool> pool;
  static int asked = 0;
  if (!pool || asked != threads) {
    pool = std::make_unique<tasks::TaskPool>(threads, warnTextThreadsNotStarted);
    asked = threads;
  }
  return *pool;
}

}  // namespace app
