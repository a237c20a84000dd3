#include "step_pool.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "descent_kernel.h"
#include "worker_signals.h"

namespace solver {
namespace {

int blocksOf(int n, int rows_per_block) { return (n + rows_per_block - 1) / rows_per_block; }

// Times a waiting thread looks again before it sleeps: long enough to
// catch a neighbour that is a block behind, short enough that a thread
// whose neighbour was preempted gives its core back at once.
constexpr int kSpins = 2000;

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Returns once done(value of a) holds: a few looks, then sleeps until the
// value changes.
template <class T, class Done>
void await(const std::atomic<T>& a, Done done) {
  for (int i = 0; i < kSpins; ++i) {
    if (done(a.load(std::memory_order_acquire))) return;
    relax();
  }
  for (;;) {
    const T seen = a.load(std::memory_order_acquire);
    if (done(seen)) return;
    a.wait(seen, std::memory_order_acquire);
  }
}

// Returns once `workers` have counted themselves in to `finished`, as the
// calling thread waits: it never sleeps, so that it keeps its core (a
// thread woken from sleep on a loaded machine lands on a core shared with
// other work and runs the next sweeps at half speed), and it yields that
// core to any thread queued on it. With every processor busy, this and
// the shorter limit of a try took 8 threads from 1.19-1.59 x one thread
// to 0.71-0.94 x at n = 4000 and 8000.
void awaitWorkers(const std::atomic<int>& finished, int workers) {
  for (int i = 0; finished.load(std::memory_order_acquire) != workers; ++i) {
    if (i < kSpins)
      relax();
    else
      std::this_thread::yield();
  }
}

template <class T>
void publish(std::atomic<T>& a, T value) {
  a.store(value, std::memory_order_release);
  a.notify_all();
}

}  // namespace

StepPool::StepPool(StepVectors& v, int threads)
    : v_(v), n_(static_cast<int>(v.rows.size())), threads_(threads), partial_(v.rows.size()),
      progress_(new Counter[threads]) {
  for (int t = 0; t <= threads_; ++t)
    bounds_.push_back(static_cast<int>(static_cast<long long>(n_) * t / threads_));
  block_rows_ = rowsPerBlock(n_, 64);
  const WorkerSignalMask mask;
  try {
    for (int t = 1; t < threads_; ++t) workers_.emplace_back(&StepPool::work, this, t);
  } catch (...) {
    stopWorkers();
    throw;
  }
}

StepPool::~StepPool() { stopWorkers(); }

bool StepPool::sweep(double limit, double& rr) {
  settleAnswers();
  for (int t = 0; t < threads_; ++t) progress_[t].blocks.store(0, std::memory_order_relaxed);
  finished_.store(0, std::memory_order_relaxed);
  stopped_.store(false, std::memory_order_relaxed);
  deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(limit));
  publish(generation_, generation_.load(std::memory_order_relaxed) + 1);
  if (sweepSlice(0)) {
    // The workers' last blocks, still under the limit.
    for (int i = 0; finished_.load(std::memory_order_acquire) != threads_ - 1; ++i) {
      if ((i & 63) == 0 && overdue()) break;
      relax();
    }
  }
  // Stopped or not, every worker is done with the vectors before they are
  // used again.
  awaitWorkers(finished_, threads_ - 1);
  rr = rr_;
  return !stopped_.load(std::memory_order_relaxed);
}

bool StepPool::overdue() {
  if (Clock::now() < deadline_) return false;
  stopped_.store(true, std::memory_order_release);
  // Every counter a worker may wait on moves, so that each wakes, sees the
  // stop and leaves its slice.
  for (int t = 0; t < threads_; ++t) publish(progress_[t].blocks, INT_MAX);
  return true;
}

template <class Done>
bool StepPool::awaitBlocks(int t, const std::atomic<int>& blocks, Done done) {
  for (int i = 0;; ++i) {
    const int seen = blocks.load(std::memory_order_acquire);
    if (stopped_.load(std::memory_order_acquire)) return false;
    if (done(seen)) return true;
    if (t == 0) {
      // The calling thread keeps the time, so it never sleeps.
      if ((i & 63) == 0 && overdue()) return false;
      relax();
    } else if (i < kSpins) {
      relax();
    } else {
      blocks.wait(seen, std::memory_order_acquire);
    }
  }
}

double StepPool::answerTime(double limit) {
  settleAnswers();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  finished_.store(0, std::memory_order_relaxed);
  answer_only_ = true;
  publish(generation_, generation_.load(std::memory_order_relaxed) + 1);
  for (;;) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (finished_.load(std::memory_order_acquire) == threads_ - 1) {
      answer_only_ = false;
      return seconds;
    }
    if (seconds > limit) {
      answers_pending_ = true;
      return seconds;
    }
    relax();
  }
}

void StepPool::settleAnswers() {
  if (!answers_pending_) return;
  awaitWorkers(finished_, threads_ - 1);
  answers_pending_ = false;
  answer_only_ = false;
}

// A worker's answer: it counts itself in and waits, looking without a
// pause for sleep, until every worker has, for a while at most. Threads
// that run at the same time all get through at once; threads that must
// take turns on fewer cores pass one by one, a time slice each, as the
// hand-overs of a sweep would.
void StepPool::answer() {
  finished_.fetch_add(1, std::memory_order_acq_rel);
  finished_.notify_all();
  for (int i = 0; i < kSpins && finished_.load(std::memory_order_acquire) < threads_ - 1; ++i)
    relax();
}

void StepPool::stopWorkers() {
  settleAnswers();
  stop_ = true;
  publish(generation_, generation_.load(std::memory_order_relaxed) + 1);
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

void StepPool::work(int t) {
  unsigned seen = 0;
  for (;;) {
    await(generation_, [seen](unsigned g) { return g != seen; });
    seen = generation_.load(std::memory_order_acquire);
    if (stop_) return;
    if (answer_only_) {
      answer();
      continue;
    }
    sweepSlice(t);
    finished_.fetch_add(1, std::memory_order_acq_rel);
    finished_.notify_all();
  }
}

// Slice t continues the dot products of each block after slice t - 1 and
// hands them on; the last slice turns them into residuals. A block's
// residuals are added into this slice of s a few blocks later, once the
// last slice has them, while the block's part is still in this core's
// cache.
bool StepPool::sweepSlice(int t) {
  const int c0 = bounds_[t];
  const int c1 = bounds_[t + 1];
  const int last = threads_ - 1;
  const int lag = last - t + 1;
  const int blocks = blocksOf(n_, block_rows_);
  const double* const* rows = v_.rows.data();
  std::fill(v_.s.begin() + c0, v_.s.begin() + c1, 0.0);
  double rr = 0.0;
  int added = 0;
  const auto addBlock = [&] {
    if (!awaitBlocks(t, progress_[last].blocks, [added](int done) { return done > added; }))
      return false;
    const int i0 = added * block_rows_;
    const int count = std::min(block_rows_, n_ - i0);
    addRowsToDirection(rows + i0, count, v_.r.data() + i0, c0, c1, v_.s.data());
    ++added;
    return true;
  };
  for (int block = 0; block < blocks; ++block) {
    const int i0 = block * block_rows_;
    const int count = std::min(block_rows_, n_ - i0);
    double* const sums = partial_.data() + i0;
    if (t == 0)
      std::fill(sums, sums + count, 0.0);
    else if (!awaitBlocks(t, progress_[t - 1].blocks, [block](int done) { return done > block; }))
      return false;
    continueRowDots(rows + i0, count, c0, c1, v_.x.data(), sums);
    if (t == last) rr = takeResiduals(v_, i0, count, sums, rr);
    publish(progress_[t].blocks, block + 1);
    if (block - added >= lag && !addBlock()) return false;
  }
  while (added < blocks)
    if (!addBlock()) return false;
  if (t == last) rr_ = rr;
  return true;
}

}  // namespace solver
