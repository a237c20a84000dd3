// The threads of the one-pass step. Each thread owns a slice of the
// columns: a row's dot product passes through the slices in order, and
// each thread adds the finished rows to its own part of s, so every sum
// keeps the order of the one-thread sweep and x is the same bit for bit
// for any number of threads.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "step_sweep.h"

namespace solver {

// Threads 1 .. T - 1 wait for each step; the calling thread works slice 0.
// Counters are reset between steps while every worker is waiting for the
// next one, so within a step they only grow.
class StepPool {
 public:
  // Starts threads - 1 workers over v, which must outlive the pool
  // (2 <= threads <= the order). Throws std::system_error when the system
  // cannot start them.
  StepPool(StepVectors& v, int threads);
  ~StepPool();
  StepPool(const StepPool&) = delete;
  StepPool& operator=(const StepPool&) = delete;

  int threads() const { return threads_; }

  // r and s of this step for v.x, and (r, r) in rr. Gives up when the
  // sweep has not ended `limit` seconds after it began, as when its
  // threads wait for cores that other work holds: the workers leave their
  // slices at their next hand-over, and false is returned with r and s
  // half done.
  bool sweep(double limit, double& rr);

  // The seconds it takes every worker to answer a call and do nothing
  // else: some microseconds when each has a core, a time slice of the
  // system's for each that must wait for one. A sweep hands work on
  // between the workers many times, so it takes many such waits. Waits
  // no longer than about `limit`: the workers that have not answered then
  // answer before the pool's next work.
  double answerTime(double limit);

 private:
  struct alignas(64) Counter {
    std::atomic<int> blocks{0};  // blocks of rows whose dot products passed this slice
  };

  StepVectors& v_;
  const int n_;
  const int threads_;
  int block_rows_ = 8;
  std::vector<int> bounds_;      // slice t is columns bounds_[t] .. bounds_[t + 1] - 1
  std::vector<double> partial_;  // the rows' dot products, as far as they have come
  std::unique_ptr<Counter[]> progress_;
  alignas(64) std::atomic<unsigned> generation_{0};
  alignas(64) std::atomic<int> finished_{0};
  bool stop_ = false;          // written before a generation is published
  bool answer_only_ = false;  // likewise: the generation asks for an answer, no sweep
  bool answers_pending_ = false;  // answers not all in when answerTime returned
  std::atomic<bool> stopped_{false};  // the sweep under way was given up
  std::chrono::steady_clock::time_point deadline_;  // the calling thread's, for the sweep under way
  double rr_ = 0.0;    // written by the last slice before it finishes
  std::vector<std::thread> workers_;

  void stopWorkers();
  void work(int t);
  using Clock = std::chrono::steady_clock;

  // Slice t of a sweep; false when the sweep was stopped.
  bool sweepSlice(int t);
  // Waits for done(blocks) as slice t; false when the sweep is stopped.
  template <class Done>
  bool awaitBlocks(int t, const std::atomic<int>& blocks, Done done);
  // The calling thread's look at the clock: past the deadline it stops
  // the sweep and returns true.
  bool overdue();
  void answer();
  void settleAnswers();
};

}  // namespace solver
