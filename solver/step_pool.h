// The threads of the one-pass step. Each thread owns a slice of the
// columns: a row's dot product passes through the slices in order, and
// each thread adds the finished rows to its own part of s, so every sum
// keeps the order of the one-thread sweep and x is the same bit for bit
// for any number of threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "step_sweep.h"
#include "wake_word.h"

namespace solver {

// Threads 1 .. T - 1 wait for each call; the calling thread works slice 0.
// A call (a sweep, an answer or the stop) is a generation of the word
// call_, which counts the workers that joined it and that left it. The
// calling thread never waits for a worker that has not joined: a call
// that is given up takes no more joins, so a worker that wakes late finds
// it closed and leaves the vectors alone, and the calling thread waits
// only for the workers inside it, which are running.
class StepPool {
 public:
  // The most threads a pool runs on.
  static constexpr int kMostThreads = 511;

  // Starts threads - 1 workers over v, which must outlive the pool
  // (2 <= threads <= the order and kMostThreads). A call may use fewer:
  // the calling thread and workers 1 .. count - 1.
  StepPool(StepVectors& v, int threads);
  ~StepPool();
  StepPool(const StepPool&) = delete;
  StepPool& operator=(const StepPool&) = delete;

  int threads() const { return threads_; }
  // Why the system would not start every worker, in its words; empty when
  // it did. A pool that could not start them all is not to be called.
  const std::string& startFailure() const { return start_failure_; }

  // r and s of this step for v.x, and (r, r) in rr, on `threads` of the
  // pool's threads (2 or more). Gives up when the sweep has not ended
  // `limit` seconds after it began, as when its
  // threads wait for cores that other work holds, or for a worker that
  // has not woken: the workers leave their slices at their next
  // hand-over, and false is returned with r and s half done.
  bool sweep(int threads, double limit, double& rr);

  // The seconds it takes the workers of a call on `threads` to answer
  // it and do nothing else: some microseconds when each has a core, a time slice of the
  // system's for each that must wait for one. A sweep hands work on
  // between the workers many times, so it takes many such waits. Waits
  // no longer than about `limit`; the call is then closed.
  double answerTime(int threads, double limit);

 private:
  using Clock = std::chrono::steady_clock;
  using Word = std::uint64_t;
  enum class Call : Word { kSweep, kAnswer, kStop };

  // A word in a cache line of its own.
  struct alignas(64) LineWord {
    tasks::WakeWord word;
  };

  StepVectors& v_;
  const int n_;
  const int threads_;
  int block_rows_ = 8;
  std::vector<std::vector<int>> bounds_;  // the slices of each count of threads
  std::vector<double> partial_;  // the rows' dot products, as far as they have come
  std::unique_ptr<LineWord[]> progress_;  // blocks of rows whose dot products passed each slice
  alignas(64) std::atomic<Word> call_{0};  // the call under way, as callWord() packs it
  std::unique_ptr<LineWord[]> bells_;     // each worker's, rung for each call it is in
  Word generation_ = 0;                    // the calling thread's count of calls
  Clock::time_point deadline_;  // the calling thread's, for the sweep under way
  double rr_ = 0.0;             // written by the last slice before it leaves
  std::vector<std::thread> workers_;
  std::string start_failure_;

  void stopWorkers();
  // Opens a new call on `threads` once every worker has left the last one.
  void open(Call call, int threads);
  // Closes the call under way to joins and wakes the workers inside.
  void stop();
  // stop(), then waits for the workers inside to leave.
  void close();
  // The workers that joined the call under way and that left it.
  int joined() const;
  int left() const;
  // Waits until every worker that joined the call under way has left.
  void awaitLeaving() const;
  bool stopped() const;

  void work(int t);
  // A worker's entry into the call of word w: false when it is closed or
  // past.
  bool join(Word w);
  void leave();
  // A worker's answer: it waits, looking without a pause for sleep, until
  // every worker of the call has joined, for a while at most.
  void answer(int threads);

  // Slice t of a sweep on `threads`; false when the sweep was stopped.
  bool sweepSlice(int t, int threads);
  // Waits for done(blocks) as slice t; false when the sweep is stopped.
  template <class Done>
  bool awaitBlocks(int t, tasks::WakeWord& blocks, Done done);
  // The calling thread's look at the clock: past the deadline it stops
  // the sweep and returns true.
  bool overdue();
};

}  // namespace solver
