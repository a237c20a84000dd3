#include "one_pass_step.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <system_error>
#include <thread>

#include "descent_kernel.h"

namespace solver {
namespace {

// Rows whose dot products are finished before their residuals are added
// into the direction, while they are still in the second-level cache: as
// many as fit 256 KiB, a multiple of eight, at least eight and at most
// `most`. One thread takes at most sixteen, the rows the kernel takes
// side by side (at n = 1000, 10 to 20 % faster than eight; at n = 4000,
// eight are 10 % faster than sixteen). Threads take up to 64, so that the
// hand-overs between them are fewer (at n = 1000 on eight threads, 32 rows
// took 140 us a step, 16 rows 199 us); the first slice keeps as many
// blocks of its part in cache as there are threads, as much as one
// thread's block of whole rows.
int rowsPerBlock(int n, int most) {
  const int fitting = static_cast<int>((256 * 1024) / (8 * static_cast<long long>(n))) / 8 * 8;
  return std::clamp(fitting, 8, most);
}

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

template <class T>
void publish(std::atomic<T>& a, T value) {
  a.store(value, std::memory_order_release);
  a.notify_all();
}

}  // namespace

// Threads 1 .. T - 1 wait for each step; the calling thread works slice 0.
// Counters are reset between steps while every worker is waiting for the
// next one, so within a step they only grow.
class OnePassStep::Pool {
 public:
  Pool(OnePassStep& step, int threads)
      : step_(step), n_(static_cast<int>(step.rows_.size())), threads_(threads),
        partial_(step.rows_.size()), progress_(new Counter[threads]) {
    for (int t = 0; t <= threads_; ++t)
      bounds_.push_back(static_cast<int>(static_cast<long long>(n_) * t / threads_));
    block_rows_ = rowsPerBlock(n_, 64);
    // The workers start with the signals sent to the process blocked, so
    // that those reach the calling thread, whose handlers give the
    // terminal back; the signals a fault raises stay with the thread.
    sigset_t blocked, previous;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_SETMASK, &blocked, &previous);
    try {
      for (int t = 1; t < threads_; ++t) workers_.emplace_back(&Pool::work, this, t);
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      stopWorkers();
      throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~Pool() { stopWorkers(); }

  int threads() const { return threads_; }

  // r and s of this step; returns (r, r).
  double sweep() {
    for (int t = 0; t < threads_; ++t) progress_[t].blocks.store(0, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    publish(generation_, generation_.load(std::memory_order_relaxed) + 1);
    sweepSlice(0);
    await(finished_, [this](int done) { return done == threads_ - 1; });
    return rr_;
  }

 private:
  struct alignas(64) Counter {
    std::atomic<int> blocks{0};  // blocks of rows whose dot products passed this slice
  };

  OnePassStep& step_;
  const int n_;
  const int threads_;
  int block_rows_ = 8;
  std::vector<int> bounds_;      // slice t is columns bounds_[t] .. bounds_[t + 1] - 1
  std::vector<double> partial_;  // the rows' dot products, as far as they have come
  std::unique_ptr<Counter[]> progress_;
  alignas(64) std::atomic<unsigned> generation_{0};
  alignas(64) std::atomic<int> finished_{0};
  bool stop_ = false;  // written before a generation is published
  double rr_ = 0.0;    // written by the last slice before it finishes
  std::vector<std::thread> workers_;

  void stopWorkers() {
    stop_ = true;
    publish(generation_, generation_.load(std::memory_order_relaxed) + 1);
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  void work(int t) {
    unsigned seen = 0;
    for (;;) {
      await(generation_, [seen](unsigned g) { return g != seen; });
      seen = generation_.load(std::memory_order_acquire);
      if (stop_) return;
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
  void sweepSlice(int t) {
    const int c0 = bounds_[t];
    const int c1 = bounds_[t + 1];
    const int last = threads_ - 1;
    const int lag = last - t + 1;
    const int blocks = blocksOf(n_, block_rows_);
    const double* const* rows = step_.rows_.data();
    std::fill(step_.s_.begin() + c0, step_.s_.begin() + c1, 0.0);
    double rr = 0.0;
    int added = 0;
    const auto addBlock = [&] {
      await(progress_[last].blocks, [added](int done) { return done > added; });
      const int i0 = added * block_rows_;
      const int count = std::min(block_rows_, n_ - i0);
      addRowsToDirection(rows + i0, count, step_.r_.data() + i0, c0, c1, step_.s_.data());
      ++added;
    };
    for (int block = 0; block < blocks; ++block) {
      const int i0 = block * block_rows_;
      const int count = std::min(block_rows_, n_ - i0);
      double* const sums = partial_.data() + i0;
      if (t == 0)
        std::fill(sums, sums + count, 0.0);
      else
        await(progress_[t - 1].blocks, [block](int done) { return done > block; });
      continueRowDots(rows + i0, count, c0, c1, step_.x_.data(), sums);
      if (t == last)
        for (int i = 0; i < count; ++i) {
          const double ri = step_.b_[i0 + i] - sums[i];
          step_.r_[i0 + i] = ri;
          rr = ri * ri + rr;
        }
      publish(progress_[t].blocks, block + 1);
      if (block - added >= lag) addBlock();
    }
    while (added < blocks) addBlock();
    if (t == last) rr_ = rr;
  }
};

OnePassStep::OnePassStep(std::vector<const double*> rows, std::vector<double> b, int threads)
    : rows_(std::move(rows)), b_(std::move(b)), x_(b_), r_(b_.size()), s_(b_.size()) {
  const int used = std::min(threads, static_cast<int>(rows_.size()));
  if (used < 2) return;
  try {
    pool_ = std::make_unique<Pool>(*this, used);
  } catch (const std::system_error& e) {
    std::cerr << "slae: не удалось запустить потоки шага (" << e.what()
              << "), шаг идёт в одном потоке" << std::endl;
  }
}

OnePassStep::~OnePassStep() = default;

int OnePassStep::threads() const { return pool_ ? pool_->threads() : 1; }

double OnePassStep::sweepOneThread() {
  const int n = static_cast<int>(rows_.size());
  constexpr int kMostRows = 16;
  const int block_rows = rowsPerBlock(n, kMostRows);
  std::fill(s_.begin(), s_.end(), 0.0);
  double rr = 0.0;
  for (int i0 = 0; i0 < n; i0 += block_rows) {
    const int count = std::min(block_rows, n - i0);
    double sums[kMostRows] = {};
    continueRowDots(rows_.data() + i0, count, 0, n, x_.data(), sums);
    for (int i = 0; i < count; ++i) {
      const double ri = b_[i0 + i] - sums[i];
      r_[i0 + i] = ri;
      rr = ri * ri + rr;
    }
    addRowsToDirection(rows_.data() + i0, count, r_.data() + i0, 0, n, s_.data());
  }
  return rr;
}

double OnePassStep::advance() {
  const double rr = pool_ ? pool_->sweep() : sweepOneThread();
  double ss = 0.0;
  for (double sj : s_) ss = sj * sj + ss;
  // A zero direction (the residual is zero or lies in the null space of
  // A^T) gives a step of length 0, so x stays finite.
  const double length = ss == 0.0 ? 0.0 : rr / ss;
  for (std::size_t j = 0; j < x_.size(); ++j) x_[j] = x_[j] + s_[j] * length;
  return rr;
}

}  // namespace solver
