// The step's pool of threads: a sweep given up leaves the pool fit for the
// next, which gives r, s and (r, r) bit for bit as one thread's sweep; and
// every call ends, however few processors the threads share and however
// late a worker wakes.
#include "step_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ends_within.h"
#include "mixed_system.h"
#include "one_pass_step.h"

namespace {

struct System : MixedSystem {
  std::vector<const double*> starts = rows();
};

System systemOf(int n) { return {mixedSystem(n, 11)}; }

// x after the step from the pool's r and s, as the step forms it.
std::vector<double> steppedX(const solver::StepVectors& v, double rr) {
  double ss = 0.0;
  for (double sj : v.s) ss = sj * sj + ss;
  std::vector<double> x = v.b;
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = x[j] + v.s[j] * (rr / ss);
  return x;
}

TEST(StepPool, ASweepGivenUpLeavesThePoolFitForTheNext) {
  const System system = systemOf(600);
  solver::OnePassStep one(system.starts, system.b, 1);
  const double want_rr = one.advance();
  for (int threads : {2, 5}) {
    SCOPED_TRACE(threads);
    solver::StepVectors v{system.starts, system.b, system.b, std::vector<double>(600),
                          std::vector<double>(600)};
    solver::StepPool pool(v, threads);
    double rr = 0.0;
    EXPECT_FALSE(pool.sweep(threads, 0.0, rr));
    pool.answerTime(threads, 0.0);
    // Every count of the pool's threads, one after another.
    for (int count = threads; count >= 2; --count) {
      SCOPED_TRACE(std::to_string(count) + " of them");
      EXPECT_TRUE(pool.sweep(count, 1e9, rr));
      EXPECT_EQ(rr, want_rr);
      EXPECT_EQ(steppedX(v, rr), one.x());
    }
  }
}

// More threads than processors, so that workers are asleep or waiting for
// a core when the calls come: answers that time out and sweeps given up at
// once, over and over, must each end, and the pool then sweeps as one
// thread does.
TEST(StepPool, EveryCallEndsOnOneProcessorAndOnTwo) {
  const System system = systemOf(600);
  solver::OnePassStep one(system.starts, system.b, 1);
  const double want_rr = one.advance();
  for (int cpus : {1, 2}) {
    SCOPED_TRACE(std::to_string(cpus) + " processors");
    const std::optional<int> status = exitStatusWithin(std::chrono::seconds(60), [&] {
      if (!pinToCpus(cpus)) return 2;
      solver::StepVectors v{system.starts, system.b, system.b, std::vector<double>(600),
                            std::vector<double>(600)};
      solver::StepPool pool(v, 6);
      double rr = 0.0;
      for (int k = 0; k < 200; ++k) {
        const int count = 2 + k % 5;
        pool.answerTime(count, k % 2 == 0 ? 0.0 : 1e-5);
        if (pool.sweep(count, k % 3 == 0 ? 1e-4 : 0.0, rr) && rr != want_rr) return 1;
      }
      if (!pool.sweep(6, 1e9, rr)) return 1;
      return rr == want_rr && steppedX(v, rr) == one.x() ? 0 : 1;
    });
    ASSERT_TRUE(status.has_value()) << "a call on the pool never ended";
    if (*status == 2) GTEST_SKIP() << "fewer than " << cpus << " processors to pin to";
    EXPECT_EQ(*status, 0);
  }
}

// Whole solves as the program runs them, short and many, each starting
// its threads afresh and choosing between them and one thread.
TEST(StepPool, ManyShortThreadedSolvesEnd) {
  const System system = systemOf(1000);
  const std::optional<int> status = exitStatusWithin(std::chrono::seconds(120), [&] {
    for (int solve = 0; solve < 60; ++solve) {
      solver::OnePassStep step(system.starts, system.b, 8);
      for (int k = 0; k < 40; ++k) step.advance();
    }
    return 0;
  });
  ASSERT_TRUE(status.has_value()) << "a solve never ended";
  EXPECT_EQ(*status, 0);
}

}  // namespace
