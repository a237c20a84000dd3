// The choice between the threads and one thread, fed with the times a
// machine might show: it keeps to the faster way, tries the slower one so
// seldom that the tries cost at most kMostLoss, never sweeps on threads
// that answer slowly, and follows a change of the machine's load.
#include "sweep_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Seconds = std::function<double(bool on_threads, int step)>;
using Answer = std::function<double(int step)>;

struct Sweeps {
  double seconds = 0.0;  // sweeps and answers
  int on_threads = 0;    // sweeps on the threads
};

// Steps k = first .. first + steps - 1 with the times the functions give.
Sweeps run(solver::SweepChoice& choice, int first, int steps, const Seconds& sweep,
        const Answer& answer) {
  Sweeps r;
  for (int k = first; k < first + steps; ++k) {
    const bool threads = choice.sweep(
        [&](double) {
          r.seconds += answer(k);
          return answer(k);
        },
        [&](bool on_threads, double) {
          r.seconds += sweep(on_threads, k);
          return sweep(on_threads, k);
        });
    r.on_threads += threads ? 1 : 0;
  }
  return r;
}

const Answer kQuick = [](int) { return 1e-6; };

TEST(SweepChoice, KeepsToTheFasterWayAndLosesLittleTryingTheOther) {
  struct Case {
    const char* name;
    double threads_seconds;
    double one_seconds;
    double answer_seconds;
  };
  const Case cases[] = {
      {"threads four times faster", 1.0, 4.0, 1e-6},
      {"threads twenty times slower, answering quickly", 20.0, 1.0, 1e-6},
      {"threads a hundred times slower, answering slowly", 100.0, 1.0, 0.5},
      {"threads a little slower", 1.02, 1.0, 1e-6},
      {"the same", 1.0, 1.0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::SweepChoice choice;
    const int steps = 10000;
    const Sweeps r = run(
        choice, 0, steps, [&](bool threads, int) { return threads ? c.threads_seconds : c.one_seconds; },
        [&](int) { return c.answer_seconds; });
    const double best = steps * std::min(c.threads_seconds, c.one_seconds);
    // The first sweeps measure both ways, where the answer allows.
    const double first_two = c.answer_seconds < 0.1 ? c.threads_seconds + c.one_seconds : c.one_seconds;
    EXPECT_LE(r.seconds - first_two, best * (1.0 + solver::SweepChoice::kMostLoss));
    if (c.threads_seconds < c.one_seconds) {
      EXPECT_GT(r.on_threads, steps * 9 / 10);
    }
    if (c.threads_seconds > c.one_seconds * 1.5) {
      EXPECT_LT(r.on_threads, steps / 10);
    }
    if (c.answer_seconds > 0.1) {
      EXPECT_EQ(r.on_threads, 0);
    }
  }
}

TEST(SweepChoice, FollowsTheMachineWhenItsLoadChanges) {
  // The threads are fast, then share their cores for a while, answering
  // slowly, then are fast again.
  const auto loaded = [](int k) { return k >= 1000 && k < 3000; };
  const Seconds sweep = [&](bool threads, int k) {
    return threads ? (loaded(k) ? 100.0 : 1.0) : 3.0;
  };
  const Answer answer = [&](int k) { return loaded(k) ? 1.0 : 1e-6; };
  solver::SweepChoice choice;
  const Sweeps quiet = run(choice, 0, 1000, sweep, answer);
  const Sweeps busy = run(choice, 1000, 2000, sweep, answer);
  const Sweeps again = run(choice, 3000, 2000, sweep, answer);
  EXPECT_GT(quiet.on_threads, 950);
  // The answers find the load before any sweep on the threads; they cost
  // at most kMostLoss.
  EXPECT_EQ(busy.on_threads, 0);
  EXPECT_LE(busy.seconds, 2000 * 3.0 * (1.0 + solver::SweepChoice::kMostLoss) + 1.0);
  EXPECT_GT(again.on_threads, 1500);
}

// A try of the other way is given up once it has taken as long as one
// thread takes, since it has lost by then; the way kept is given a margin
// over that, so that one slow sweep does not end it.
TEST(SweepChoice, ATryIsGivenUpSoonerThanTheWayKept) {
  solver::SweepChoice choice;
  double limit = 0.0;
  const auto quick = [](double) { return 1e-6; };
  const auto taking = [&limit](double seconds) {
    return [&limit, seconds](bool, double sweep_limit) {
      limit = sweep_limit;
      return seconds;
    };
  };
  EXPECT_FALSE(choice.sweep(quick, taking(2.0)));
  EXPECT_TRUE(choice.sweep(quick, taking(1.0)));
  EXPECT_EQ(limit, 2.0);
  EXPECT_TRUE(choice.sweep(quick, taking(1.0)));
  EXPECT_GT(limit, 2.0 * 1.2);
}

}  // namespace
