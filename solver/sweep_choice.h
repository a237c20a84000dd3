// How many threads the next sweep of the step runs on: one, or a count of
// the ladder 2, 4, 8, ... up to all the pool has. Every count gives the
// same bits, so the choice may change from step to step; it follows the
// time each count took, as a running average. Threads that share their
// cores with other work can make a sweep a hundred times slower than one
// thread, since every hand-over between them waits for a core: so the
// first sweep goes on one thread, and a count is tried only after its
// threads have answered a call quickly. From one thread the step climbs
// the ladder, a sweep on each count until one loses badly; then it keeps
// the fastest count and tries the counts beside it only now and then, so
// seldom that the tries cost at most kMostLoss of the time, and moves when
// one of them measures faster, as when the machine's load changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace solver {

class SweepChoice {
 public:
  // The share of the time the tries of other counts may cost.
  static constexpr double kMostLoss = 0.03;

  // Counts from one to most_threads (at least 1).
  explicit SweepChoice(int most_threads) {
    for (int count = 1; count < most_threads; count *= 2) counts_.push_back(count);
    counts_.push_back(most_threads);
    seconds_.assign(counts_.size(), 0.0);
    climbing_ = counts_.size() > 1;
  }

  // One sweep, the whole protocol: when the next count is more than one
  // its threads are asked to answer first, answer_time(count,
  // answerLimit()) giving the seconds they took; then run(count, limit)
  // runs the sweep on that many threads (given up past the limit, to be
  // done again on one) and returns the seconds it took. Returns the count
  // the sweep ran on.
  template <class AnswerTime, class Run>
  int sweep(AnswerTime answer_time, Run run) {
    std::size_t way = next();
    if (way != 0 && !answered(way, answer_time(counts_[way], answerLimit()))) way = 0;
    took(way, run(counts_[way], sweepLimit(way)));
    return counts_[way];
  }

 private:
  // The weight of a new time in its count's average, and how much faster
  // another count must be for the step to move.
  static constexpr double kWeight = 0.25;
  static constexpr double kMargin = 1.05;
  // A quick answer: within this share of a sweep on one thread, or within
  // the time a sleeping thread takes to wake on an idle core.
  static constexpr double kAnswerShare = 0.05;
  static constexpr double kQuickAnswer = 100e-6;
  // The count kept may take this much longer than one thread before a
  // sweep is given up, so that one slow sweep does not end it.
  static constexpr double kSweepLimit = 1.5;

  std::vector<int> counts_;
  std::vector<double> seconds_;  // each count's average; 0 before its first
  std::size_t kept_ = 0;         // the count the step keeps to between tries
  bool climbing_;                // still measuring each count once, from one thread up
  bool try_above_ = true;        // which neighbour the next try takes
  std::int64_t steps_ = 0;
  std::int64_t next_try_ = 0;

  double one() const { return seconds_[0]; }

  // The way of the next sweep: one thread first; the next count up while
  // the step climbs; a neighbour of the kept count, above and below in
  // turn, when a try is due.
  std::size_t next() const {
    if (one() == 0.0) return 0;
    if (climbing_) return unmeasured();
    return steps_ < next_try_ ? kept_ : neighbour();
  }

  // The first count not yet measured (the last when all are).
  std::size_t unmeasured() const {
    std::size_t w = 0;
    while (w + 1 < counts_.size() && seconds_[w] != 0.0) ++w;
    return w;
  }

  // The count beside the kept one that the next try takes.
  std::size_t neighbour() const {
    const bool has_above = kept_ + 1 < counts_.size();
    if (has_above && (try_above_ || kept_ == 0)) return kept_ + 1;
    return kept_ > 0 ? kept_ - 1 : kept_;
  }

  // The longest answer that lets the sweep go on the threads.
  double answerLimit() const { return std::max(kAnswerShare * one(), kQuickAnswer); }

  // How long a sweep on the threads may take before it is given up and
  // done again on one thread: a try, as long as one thread takes, since a
  // try any slower has lost to one thread already and a given-up try costs
  // its limit on top of the sweep done again; the kept count, a little
  // longer.
  double sweepLimit(std::size_t way) const { return (way == kept_ ? kSweepLimit : 1.0) * one(); }

  // A slow answer sends the sweep to one thread, counts as a lost try of
  // that count (its time stays above one thread's until a try measures it
  // again), and puts the next try off until the answers cost at most
  // kMostLoss of the time.
  bool answered(std::size_t way, double seconds) {
    if (seconds <= answerLimit()) return true;
    seconds_[way] = std::max(seconds_[way], kMargin * one());
    climbing_ = false;
    if (way == kept_) kept_ = fastest();
    const double steps_between = seconds / (kMostLoss * one());
    next_try_ = steps_ + 1 + static_cast<std::int64_t>(std::clamp(steps_between, 4.0, 1e9));
    return false;
  }

  std::size_t fastest() const {
    std::size_t best = 0;
    for (std::size_t w = 1; w < counts_.size(); ++w)
      if (seconds_[w] != 0.0 && seconds_[w] < seconds_[best]) best = w;
    return best;
  }

  // The sweep just run took `seconds` on counts_[way] threads.
  void took(std::size_t way, double seconds) {
    ++steps_;
    seconds = std::max(seconds, 1e-9);
    // A try measures a count as it is now; the count kept is averaged, so
    // that one slow sweep does not send the step elsewhere.
    const bool tried = way != kept_ || seconds_[way] == 0.0;
    seconds_[way] = tried ? seconds : seconds_[way] + kWeight * (seconds - seconds_[way]);
    if (way != kept_) try_above_ = !try_above_;
    // A count is left when another is faster by a margin: the one just
    // tried, or, as the kept one slows, the fastest measured.
    const std::size_t best = fastest();
    const bool moved = seconds_[best] * kMargin < seconds_[kept_];
    if (moved) kept_ = best;
    // The climb measures every count once, since a count may lose a little
    // to one thread where a larger one wins; it stops at a count that loses
    // by more than the kept count's limit, as where other work holds the
    // cores, for each count up would lose as much again.
    if (climbing_) {
      const bool lost = way != 0 && seconds_[way] > kSweepLimit * one();
      climbing_ = !lost && seconds_[unmeasured()] == 0.0;
      if (climbing_) return;
    } else if (!moved && !tried) {
      return;
    }
    // The next try comes when its loss is at most kMostLoss of the steps
    // between: the slower the count it takes, the rarer.
    const double tried_next = seconds_[neighbour()];
    const double ratio = tried_next == 0.0 ? 1.0 : tried_next / seconds_[kept_];
    const double steps_between = (ratio - 1.0) / kMostLoss;
    next_try_ = steps_ + static_cast<std::int64_t>(std::clamp(steps_between, 4.0, 1e9));
  }
};

}  // namespace solver
