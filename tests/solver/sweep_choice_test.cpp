// The choice of how many threads a sweep runs on, fed with the times a
// machine might show: it climbs to the fastest count and keeps to it, tries
// the others so seldom that the tries cost at most kMostLoss, never sweeps
// on threads that answer slowly, and follows a change of the machine's
// load.
#include "sweep_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using Seconds = std::function<double(int threads, int step)>;
using Answer = std::function<double(int threads, int step)>;

struct Sweeps {
  double seconds = 0.0;           // sweeps and answers
  std::map<int, int> on_threads;  // sweeps on each count of threads

  int on(int threads) const {
    const auto found = on_threads.find(threads);
    return found == on_threads.end() ? 0 : found->second;
  }
};

// Steps k = first .. first + steps - 1 with the times the functions give.
Sweeps run(solver::SweepChoice& choice, int first, int steps, const Seconds& sweep,
           const Answer& answer) {
  Sweeps r;
  for (int k = first; k < first + steps; ++k) {
    const int threads = choice.sweep(
        [&](int count, double) {
          r.seconds += answer(count, k);
          return answer(count, k);
        },
        [&](int count, double) {
          r.seconds += sweep(count, k);
          return sweep(count, k);
        });
    ++r.on_threads[threads];
  }
  return r;
}

const Answer kQuick = [](int, int) { return 1e-6; };

TEST(SweepChoice, KeepsToTheFastestCountAndLosesLittleTryingTheOthers) {
  struct Case {
    const char* name;
    int most;
    std::map<int, double> seconds;  // of a sweep on each count
    double answer_seconds;
    int best;                       // the count most sweeps must take
  };
  const Case cases[] = {
      {"more threads, faster", 8, {{1, 4.0}, {2, 2.1}, {4, 1.2}, {8, 1.0}}, 1e-6, 8},
      {"fastest in the middle", 8, {{1, 4.0}, {2, 2.5}, {4, 1.5}, {8, 2.0}}, 1e-6, 4},
      {"all the processors beyond eight", 15,
       {{1, 4.0}, {2, 2.1}, {4, 1.2}, {8, 1.0}, {15, 0.8}}, 1e-6, 15},
      {"threads twenty times slower, answering quickly", 8,
       {{1, 1.0}, {2, 20.0}, {4, 20.0}, {8, 20.0}}, 1e-6, 1},
      {"threads a hundred times slower, answering slowly", 8,
       {{1, 1.0}, {2, 100.0}, {4, 100.0}, {8, 100.0}}, 0.5, 1},
      {"all about the same", 4, {{1, 1.0}, {2, 1.01}, {4, 1.02}}, 1e-6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::SweepChoice choice(c.most);
    const int steps = 10000;
    const Sweeps r = run(
        choice, 0, steps, [&](int threads, int) { return c.seconds.at(threads); },
        [&](int, int) { return c.answer_seconds; });
    double best = c.seconds.begin()->second;
    double climb = 0.0;  // one sweep of each count, as the climb may take
    for (const auto& [threads, seconds] : c.seconds) {
      best = std::min(best, seconds);
      climb += seconds + c.answer_seconds;
    }
    EXPECT_LE(r.seconds - climb, steps * best * (1.0 + solver::SweepChoice::kMostLoss));
    EXPECT_GT(r.on(c.best), steps * 3 / 4);
    if (c.answer_seconds > 0.1) {
      EXPECT_EQ(r.on(1), steps);
    }
  }
}

TEST(SweepChoice, FollowsTheMachineWhenItsLoadChanges) {
  // Eight threads are fastest; then one busy process shares a core, which
  // slows eight threads but not four; then every core is taken, and the
  // threads answer slowly; then the machine is quiet again.
  const auto phase = [](int k) { return k < 1000 ? 0 : k < 3000 ? 1 : k < 5000 ? 2 : 3; };
  const Seconds sweep = [&](int threads, int k) {
    switch (phase(k)) {
      case 1: return threads == 8 ? 3.0 : 4.0 / threads + 0.2;
      case 2: return threads == 1 ? 4.0 : 100.0;
      default: return 4.0 / threads + 0.2;
    }
  };
  const Answer answer = [&](int, int k) { return phase(k) == 2 ? 1.0 : 1e-6; };
  solver::SweepChoice choice(8);
  const Sweeps quiet = run(choice, 0, 1000, sweep, answer);
  const Sweeps shared = run(choice, 1000, 2000, sweep, answer);
  const Sweeps busy = run(choice, 3000, 2000, sweep, answer);
  const Sweeps again = run(choice, 5000, 2000, sweep, answer);
  EXPECT_GT(quiet.on(8), 950);
  EXPECT_GT(shared.on(4), 1800);
  // The answers find the load before any sweep on the threads; they cost
  // at most kMostLoss.
  EXPECT_EQ(busy.on(1), 2000);
  EXPECT_LE(busy.seconds, 2000 * 4.0 * (1.0 + solver::SweepChoice::kMostLoss) + 1.0);
  EXPECT_GT(again.on(8), 1500);
}

// Where other work holds the cores, a count that loses badly to one thread
// ends the climb: the counts above it would lose as much again, and each
// costs a sweep.
TEST(SweepChoice, AClimbStopsAtACountThatLosesBadly) {
  solver::SweepChoice choice(8);
  const Sweeps r = run(
      choice, 0, 1000, [](int threads, int) { return threads == 1 ? 1.0 : 3.0; }, kQuick);
  EXPECT_EQ(r.on(4), 0);
  EXPECT_EQ(r.on(8), 0);
  EXPECT_GT(r.on(1), 950);
}

// A try of another count is given up once it has taken as long as the
// kept count takes, since it has lost by then; the kept count is given a
// margin over one thread's time, so that one slow sweep does not end it.
TEST(SweepChoice, ATryIsGivenUpSoonerThanTheCountKept) {
  solver::SweepChoice choice(2);
  double limit = 0.0;
  const auto quick = [](int, double) { return 1e-6; };
  const auto taking = [&limit](double seconds) {
    return [&limit, seconds](int, double sweep_limit) {
      limit = sweep_limit;
      return seconds;
    };
  };
  EXPECT_EQ(choice.sweep(quick, taking(2.0)), 1);
  EXPECT_EQ(choice.sweep(quick, taking(1.0)), 2);
  EXPECT_EQ(limit, 2.0);
  EXPECT_EQ(choice.sweep(quick, taking(1.0)), 2);
  EXPECT_GT(limit, 2.0 * 1.2);
}

}  // namespace
