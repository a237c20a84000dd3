// Which way the next sweep of the step goes: on the threads or on the
// calling thread alone. Both give the same bits, so the choice may change
// from step to step; it follows the time each took when last measured.
// Threads that share their cores with other work can make a sweep many
// times slower than one thread: the step then goes on one thread and
// tries the threads again only now and then, so seldom that the tries
// cost at most kMostLoss of the time; when they are faster again it goes
// back to them, and tries one thread as seldom.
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
    if (threads_seconds_ == 0.0) return true;
    if (one_seconds_ == 0.0) return false;
    const bool threads_faster = threads_seconds_ <= one_seconds_;
    return steps_ >= next_try_ ? !threads_faster : threads_faster;
  }

  // The sweep just run took `seconds`, on the threads or on one.
  void took(bool on_threads, double seconds) {
    ++steps_;
    const bool known_before = threads_seconds_ > 0.0 && one_seconds_ > 0.0;
    const bool threads_were_faster = threads_seconds_ <= one_seconds_;
    (on_threads ? threads_seconds_ : one_seconds_) = std::max(seconds, 1e-9);
    if (threads_seconds_ == 0.0 || one_seconds_ == 0.0) return;
    const bool threads_faster = threads_seconds_ <= one_seconds_;
    const bool tried_slower = on_threads != threads_were_faster;
    if (known_before && !tried_slower && threads_faster == threads_were_faster) return;
    // A try of the slower way, or a change of which way is faster: the
    // next try comes when the loss of one try is at most kMostLoss of the
    // steps between.
    const double fast = std::min(threads_seconds_, one_seconds_);
    const double slow = std::max(threads_seconds_, one_seconds_);
    const double steps_between = (slow / fast - 1.0) / kMostLoss;
    next_try_ = steps_ + static_cast<std::int64_t>(std::clamp(steps_between, 4.0, 1e9));
  }

 private:
  double threads_seconds_ = 0.0;  // the last sweep on the threads; 0 before the first
  double one_seconds_ = 0.0;      // the last sweep on one thread; 0 before the first
  std::int64_t steps_ = 0;
  std::int64_t next_try_ = 0;
};

}  // namespace solver
