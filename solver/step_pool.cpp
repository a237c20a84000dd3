#include "step_pool.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

#include "kernels.h"
#include "start_workers.h"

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

// A thread that waits for another it cannot do without, which is running:
// a few looks, then it yields its core to any thread queued on it. It
// never sleeps, so that it keeps its core: a thread woken from sleep on a
// loaded machine lands on a core shared with other work.
template <class Done>
void spinUntil(Done done) {
  for (int i = 0; !done(); ++i) {
    if (i < kSpins)
      relax();
    else
      std::this_thread::yield();
  }
}

// The word of a call: how many workers joined it and left it, whether it
// is closed to joins, what it asks, on how many threads, and its
// generation.
using Word = std::uint64_t;
constexpr Word kCountMask = 0x1ff;  // nine bits: up to 511 threads
constexpr int kLeftShift = 9;
constexpr Word kClosed = Word{1} << 18;
constexpr int kCallShift = 19;
constexpr int kThreadsShift = 21;
constexpr int kGenerationShift = 30;
static_assert(StepPool::kMostThreads <= static_cast<int>(kCountMask));

template <class Call>
Word callWord(Word generation, Call call, int threads) {
  return generation << kGenerationShift | static_cast<Word>(threads) << kThreadsShift |
         static_cast<Word>(call) << kCallShift;
}
Word generationOf(Word w) { return w >> kGenerationShift; }
int threadsOf(Word w) { return static_cast<int>(w >> kThreadsShift & kCountMask); }
int joinedOf(Word w) { return static_cast<int>(w & kCountMask); }
int leftOf(Word w) { return static_cast<int>(w >> kLeftShift & kCountMask); }

}  // namespace

StepPool::StepPool(StepVectors& v, int threads)
    : v_(v), n_(static_cast<int>(v.rows.size())), threads_(threads), partial_(v.rows.size()),
      progress_(new LineWord[threads]), bells_(new LineWord[threads]) {
  // Slice t of a sweep on `count` threads is columns
  // bounds_[count][t] .. bounds_[count][t + 1] - 1.
  bounds_.resize(static_cast<std::size_t>(threads_) + 1);
  for (int count = 1; count <= threads_; ++count)
    for (int t = 0; t <= count; ++t)
      bounds_[count].push_back(static_cast<int>(static_cast<long long>(n_) * t / count));
  block_rows_ = rowsPerBlock(n_, 64);
  start_failure_ = tasks::startWorkers(workers_, threads_ - 1, [this](int t) { work(t); });
  // A sweep needs every slice: without them all the pool is of no use.
  if (!start_failure_.empty()) stopWorkers();
}

StepPool::~StepPool() { stopWorkers(); }

void StepPool::stopWorkers() {
  open(Call::kStop, threads_);
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

int StepPool::joined() const { return joinedOf(call_.load(std::memory_order_acquire)); }
int StepPool::left() const { return leftOf(call_.load(std::memory_order_acquire)); }
bool StepPool::stopped() const { return (call_.load(std::memory_order_acquire) & kClosed) != 0; }

void StepPool::awaitLeaving() const {
  spinUntil([this] {
    const Word w = call_.load(std::memory_order_acquire);
    return leftOf(w) == joinedOf(w);
  });
}

void StepPool::open(Call call, int threads) {
  awaitLeaving();
  ++generation_;
  call_.store(callWord(generation_, call, threads), std::memory_order_seq_cst);
  // Only the workers of the call are woken: the others, left asleep, would
  // wake only to find the call is not theirs, on cores the call needs.
  for (int t = 1; t < threads; ++t) bells_[t].word.publish(bells_[t].word.load() + 1);
}

void StepPool::stop() {
  call_.fetch_or(kClosed, std::memory_order_seq_cst);
  // Every counter a worker may wait on moves, so that each wakes, sees the
  // stop and leaves its slice.
  for (int t = 0; t < threadsOf(call_.load(std::memory_order_relaxed)); ++t)
    progress_[t].word.publish(INT_MAX);
}

void StepPool::close() {
  stop();
  awaitLeaving();
}

bool StepPool::join(Word w) {
  Word now = w;
  while (generationOf(now) == generationOf(w) && (now & kClosed) == 0) {
    if (call_.compare_exchange_weak(now, now + 1, std::memory_order_seq_cst)) return true;
  }
  return false;
}

void StepPool::leave() { call_.fetch_add(Word{1} << kLeftShift, std::memory_order_acq_rel); }

bool StepPool::sweep(int threads, double limit, double& rr) {
  for (int t = 0; t < threads; ++t) progress_[t].word.publish(0);
  // No limit is longer than some years, so that the deadline stays in range.
  deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(std::min(limit, 1e9)));
  open(Call::kSweep, threads);
  if (sweepSlice(0, threads)) {
    // The workers' last blocks, still under the limit.
    for (int i = 0; left() != threads - 1; ++i) {
      if ((i & 63) == 0 && overdue()) break;
      relax();
    }
  }
  if (stopped()) {
    // Every worker inside is done with the vectors before they are used
    // again; the others will find the sweep closed.
    close();
    return false;
  }
  rr = rr_;
  return true;
}

bool StepPool::overdue() {
  if (Clock::now() < deadline_) return false;
  stop();
  return true;
}

template <class Done>
bool StepPool::awaitBlocks(int t, tasks::WakeWord& blocks, Done done) {
  for (int i = 0;; ++i) {
    const int seen = blocks.load();
    if (stopped()) return false;
    if (done(seen)) return true;
    if (t == 0) {
      // The calling thread keeps the time, so it never sleeps.
      if ((i & 63) == 0 && overdue()) return false;
      relax();
    } else if (i < kSpins) {
      relax();
    } else {
      blocks.sleepWhile(seen);
    }
  }
}

double StepPool::answerTime(int threads, double limit) {
  const Clock::time_point start = Clock::now();
  open(Call::kAnswer, threads);
  for (;;) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (joined() == threads - 1 || seconds > limit) {
      close();
      return seconds;
    }
    relax();
  }
}

// Threads that run at the same time all get through at once; threads that
// must take turns on fewer cores pass one by one, a time slice each, as
// the hand-overs of a sweep would.
void StepPool::answer(int threads) {
  for (int i = 0; i < kSpins && joined() < threads - 1 && !stopped(); ++i) relax();
}

void StepPool::work(int t) {
  Word handled = 0;
  for (;;) {
    tasks::WakeWord& bell = bells_[t].word;
    const std::int32_t rung = bell.load();
    const Word w = call_.load(std::memory_order_seq_cst);
    if (generationOf(w) == handled) {
      for (int i = 0; i < kSpins && bell.load() == rung; ++i) relax();
      if (bell.load() == rung) bell.sleepWhile(rung);
      continue;
    }
    handled = generationOf(w);
    const auto call = static_cast<Call>(w >> kCallShift & 3);
    if (call == Call::kStop) return;
    const int threads = threadsOf(w);
    if (t >= threads || !join(w)) continue;
    if (call == Call::kAnswer)
      answer(threads);
    else
      sweepSlice(t, threads);
    leave();
  }
}

// Slice t continues the dot products of each block after slice t - 1 and
// hands them on; the last slice turns them into residuals. A block's
// residuals are added into this slice of s a few blocks later, once the
// last slice has them, while the block's part is still in this core's
// cache. The calling thread looks at the clock after each block too, so
// that a sweep past its limit ends even where no slice waits.
bool StepPool::sweepSlice(int t, int threads) {
  const int c0 = bounds_[threads][t];
  const int c1 = bounds_[threads][t + 1];
  const int last = threads - 1;
  const int lag = last - t + 1;
  const int blocks = blocksOf(n_, block_rows_);
  const double* const* rows = v_.rows.data();
  std::fill(v_.s.begin() + c0, v_.s.begin() + c1, 0.0);
  double rr = 0.0;
  int added = 0;
  const auto addBlock = [&] {
    if (!awaitBlocks(t, progress_[last].word, [added](int done) { return done > added; }))
      return false;
    const int i0 = added * block_rows_;
    const int count = std::min(block_rows_, n_ - i0);
    kernels::addRowsToDirection(rows + i0, count, v_.r.data() + i0, c0, c1, v_.s.data());
    ++added;
    return true;
  };
  for (int block = 0; block < blocks; ++block) {
    const int i0 = block * block_rows_;
    const int count = std::min(block_rows_, n_ - i0);
    double* const sums = partial_.data() + i0;
    if (t == 0)
      std::fill(sums, sums + count, 0.0);
    else if (!awaitBlocks(t, progress_[t - 1].word, [block](int done) { return done > block; }))
      return false;
    kernels::continueRowDots(rows + i0, count, c0, c1, v_.x.data(), sums);
    if (t == last) rr = takeResiduals(v_, i0, count, sums, rr);
    progress_[t].word.publish(block + 1);
    if (t == 0 && overdue()) return false;
    if (block - added >= lag && !addBlock()) return false;
  }
  while (added < blocks)
    if (!addBlock()) return false;
  if (t == last) rr_ = rr;
  return true;
}

}  // namespace solver
