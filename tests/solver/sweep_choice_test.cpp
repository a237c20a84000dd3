// The choice between the threads and one thread, fed with the times a
// machine might show: it keeps to the faster way, tries the slower one so
// seldom that the tries cost at most kMostLoss, and follows a change.
#include "sweep_choice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `steps` sweeps whose times seconds(threads, step) gives; returns the
// total time and counts the sweeps on the threads.
double run(solver::SweepChoice& choice, int steps,
           const std::function<double(bool, int)>& seconds, int& on_threads) {
  double total = 0.0;
  for (int k = 0; k < steps; ++k) {
    const bool threads = choice.threadsNext();
    const double t = seconds(threads, k);
    choice.took(threads, t);
    total += t;
    on_threads += threads ? 1 : 0;
  }
  return total;
}

TEST(SweepChoice, KeepsToTheFasterWayAndLosesLittleTryingTheOther) {
  struct Case {
    const char* name;
    double threads_seconds;
    double one_seconds;
  };
  const Case cases[] = {
      {"threads four times faster", 1.0, 4.0},
      {"threads twenty times slower", 20.0, 1.0},
      {"threads a little slower", 1.02, 1.0},
      {"the same", 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::SweepChoice choice;
    int on_threads = 0;
    const int steps = 10000;
    const double total =
        run(choice, steps, [&](bool threads, int) { return threads ? c.threads_seconds : c.one_seconds; },
            on_threads);
    const double best = steps * std::min(c.threads_seconds, c.one_seconds);
    // The first two sweeps measure both ways.
    const double first_two = c.threads_seconds + c.one_seconds;
    EXPECT_LE(total - first_two, best * (1.0 + solver::SweepChoice::kMostLoss));
    if (c.threads_seconds < c.one_seconds) {
      EXPECT_GT(on_threads, steps * 9 / 10);
    }
    if (c.threads_seconds > c.one_seconds * 1.5) {
      EXPECT_LT(on_threads, steps / 10);
    }
  }
}

TEST(SweepChoice, FollowsTheMachineWhenItsLoadChanges) {
  // The threads are fast, then share their cores for a while, then are
  // fast again.
  const auto seconds = [](bool threads, int k) {
    const bool loaded = k >= 1000 && k < 3000;
    return threads ? (loaded ? 10.0 : 1.0) : 3.0;
  };
  solver::SweepChoice choice;
  int quiet_on_threads = 0, loaded_on_threads = 0, again_on_threads = 0;
  run(choice, 1000, seconds, quiet_on_threads);
  // Run on from step 1000: each call restarts k at 0, so shift it.
  const double loaded =
      run(choice, 2000, [&](bool t, int k) { return seconds(t, k + 1000); }, loaded_on_threads);
  run(choice, 2000, [&](bool t, int k) { return seconds(t, k + 3000); }, again_on_threads);
  EXPECT_GT(quiet_on_threads, 950);
  // One slow sweep finds the load; the tries after it lose at most kMostLoss.
  EXPECT_LE(loaded, 10.0 + 2000 * 3.0 * (1.0 + solver::SweepChoice::kMostLoss));
  EXPECT_GT(again_on_threads, 1500);
}

}  // namespace
