// Which way the next sweep of the step goes: on the threads or on the
// calling thread alone. Both give the same bits, so the choice may change
// from step to step; it follows the time each took, as a running average.
// Threads that share their cores with other work can make a sweep a
// hundred times slower than one thread, since every hand-over between
// them waits for a core: so the first sweep goes on one thread, and the
// threads are tried only after they have answered a call quickly. When
// they lose, the step goes on one thread and tries them again only now
// and then, so seldom that the tries cost at most kMostLoss of the time;
// when they are faster again it goes back to them, and tries one thread
// as seldom.
#pragma once

#include <algorithm>
#include <cstdint>

namespace solver {

class SweepChoice {
 public:
  // The share of the time the tries of the slower way may cost.
  static constexpr double kMostLoss = 0.03;

  // Whether the next sweep runs on the threads.
  bool threadsNext() const {
    if (one_seconds_ == 0.0) return false;
    if (threads_seconds_ == 0.0) return steps_ >= next_try_;
    return steps_ >= next_try_ ? !on_threads_ : on_threads_;
  }

  // How long a sweep on the threads may take before it is given up and
  // done again on one thread: a little longer than one thread takes while
  // the step keeps to the threads, so that one slow sweep does not end
  // it; one thread's time for a try, since a try any slower loses by the
  // margin anyway and each given-up try costs its limit on top of the
  // sweep done again.
  double sweepLimit() const {
    const bool trying = threads_seconds_ == 0.0 || !on_threads_;
    return (trying ? 1.0 : kSweepLimit) * one_seconds_;
  }

  // The longest answer that lets the sweep go on the threads.
  double answerLimit() const { return std::max(kAnswerShare * one_seconds_, kQuickAnswer); }

  // The threads answered a call, made before every sweep on them, in
  // `seconds`: whether the sweep may go on them. A slow answer sends the
  // step to one thread and puts the next try off until the answers cost
  // at most kMostLoss of the time.
  bool answered(double seconds) {
    if (seconds <= answerLimit()) return true;
    // Counted as a lost try: the threads' time stays above one thread's
    // until a try on them measures it again.
    on_threads_ = false;
    threads_seconds_ = std::max(threads_seconds_, kMargin * one_seconds_);
    const double steps_between = seconds / (kMostLoss * one_seconds_);
    next_try_ = steps_ + 1 + static_cast<std::int64_t>(std::clamp(steps_between, 4.0, 1e9));
    return false;
  }

  // One sweep, the whole protocol: when the threads are next they are
  // asked to answer first, answer_time(answerLimit()) giving the seconds
  // they took; then run(on_threads, sweepLimit()) runs the sweep that way
  // (on the threads given up past the limit) and returns the seconds it
  // took. Returns whether it ran on the threads.
  template <class AnswerTime, class Run>
  bool sweep(AnswerTime answer_time, Run run) {
    bool on_threads = threadsNext();
    if (on_threads) on_threads = answered(answer_time(answerLimit()));
    took(on_threads, run(on_threads, sweepLimit()));
    return on_threads;
  }

  // The sweep just run took `seconds`, on the threads or on one.
  void took(bool on_threads, double seconds) {
    ++steps_;
    double& average = on_threads ? threads_seconds_ : one_seconds_;
    const bool first = average == 0.0;
    // A try measures the other way as it is now; the way kept is averaged,
    // so that one slow sweep does not send the step the other way.
    const bool tried = first || on_threads != on_threads_;
    seconds = std::max(seconds, 1e-9);
    average = tried ? seconds : average + kWeight * (seconds - average);
    if (threads_seconds_ == 0.0 || one_seconds_ == 0.0) return;
    if (first) on_threads_ = threads_seconds_ <= one_seconds_;
    // A way is left when the other is faster by a margin.
    const double kept = on_threads_ ? threads_seconds_ : one_seconds_;
    const double other = on_threads_ ? one_seconds_ : threads_seconds_;
    const bool leave = other * kMargin < kept;
    if (leave) on_threads_ = !on_threads_;
    if (!leave && !tried) return;
    // The next try comes when the loss of one try is at most kMostLoss of
    // the steps between.
    const double fast = std::min(threads_seconds_, one_seconds_);
    const double slow = std::max(threads_seconds_, one_seconds_);
    const double steps_between = (slow / fast - 1.0) / kMostLoss;
    next_try_ = steps_ + static_cast<std::int64_t>(std::clamp(steps_between, 4.0, 1e9));
  }

 private:
  // The weight of a new time in its way's average, and how much faster
  // the other way must be for the step to change.
  static constexpr double kWeight = 0.25;
  static constexpr double kMargin = 1.05;
  // A quick answer: within this share of a sweep on one thread, or within
  // the time a sleeping thread takes to wake on an idle core.
  static constexpr double kAnswerShare = 0.05;
  static constexpr double kQuickAnswer = 100e-6;
  static constexpr double kSweepLimit = 1.5;

  double threads_seconds_ = 0.0;  // the average on the threads; 0 before the first
  double one_seconds_ = 0.0;      // the average on one thread; 0 before the first
  bool on_threads_ = true;        // the way the step keeps to between tries
  std::int64_t steps_ = 0;
  std::int64_t next_try_ = 0;
};

}  // namespace solver
