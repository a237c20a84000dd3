// A sweep on the threads given up at once leaves the pool fit for the next,
// which gives r, s and (r, r) bit for bit as one thread's sweep; and so do
// the answers the threads give between sweeps.
#include "step_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "one_pass_step.h"

namespace {

TEST(StepPool, ASweepGivenUpLeavesThePoolFitForTheNext) {
  const int n = 600;
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<std::vector<double>> a(n, std::vector<double>(n));
  std::vector<const double*> rows;
  for (auto& row : a) {
    for (double& a_ij : row) a_ij = std::ldexp(value(gen), static_cast<int>(gen() % 40) - 20);
    rows.push_back(row.data());
  }
  std::vector<double> b(n);
  for (double& b_i : b) b_i = value(gen);

  // One thread's first sweep, through the step itself.
  solver::OnePassStep one(rows, b, 1);
  const double want_rr = one.advance();

  for (int threads : {2, 5}) {
    SCOPED_TRACE(threads);
    solver::StepVectors v{rows, b, b, std::vector<double>(n), std::vector<double>(n)};
    solver::StepPool pool(v, threads);
    double rr = 0.0;
    EXPECT_FALSE(pool.sweep(0.0, rr));
    pool.answerTime(0.0);
    EXPECT_TRUE(pool.sweep(1e9, rr));
    EXPECT_EQ(rr, want_rr);
    // x after the step from these r and s, as the step forms it.
    double ss = 0.0;
    for (double sj : v.s) ss = sj * sj + ss;
    std::vector<double> x = b;
    for (int j = 0; j < n; ++j) x[j] = x[j] + v.s[j] * (rr / ss);
    EXPECT_EQ(x, one.x());
  }
}

}  // namespace
