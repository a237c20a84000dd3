// The one-pass step against the plain two-product loops, bit for bit, on
// one thread and on several; and the threads it starts.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "address_space_limit.h"
#include "capture_stdout.h"
#include "kernels.h"
#include "matrix_rows.h"
#include "mixed_system.h"
#include "one_pass_step.h"
#include "reference_descent.h"
#include "solver.h"

namespace {

using System = MixedSystem;

std::vector<double> stepped(const System& system, int threads, int steps,
                            solver::SweepWay way = solver::SweepWay::kChosen) {
  solver::OnePassStep step(system.rows(), system.b, threads, way);
  for (int k = 0; k < steps; ++k) step.advance();
  return step.x();
}

int bitDifferences(const std::vector<double>& x, const std::vector<double>& y) {
  int differing = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::bit_cast<std::uint64_t>(x[i]) != std::bit_cast<std::uint64_t>(y[i])) ++differing;
  return differing;
}

// The direction s = A^T r with its sums running down in i: what a step
// that reordered them would give.
std::vector<double> directionSummedDownwards(const Rows& a, const std::vector<double>& r) {
  std::vector<double> s(r.size());
  for (std::size_t j = 0; j < r.size(); ++j)
    for (std::size_t i = r.size(); i-- > 0;) s[j] = a[i][j] * r[i] + s[j];
  return s;
}

constexpr int kSteps = 4;

// Puts back the kernels' own choice of build when a test ends.
struct KernelWidthGuard {
  const kernels::KernelWidth chosen = kernels::kernelWidth();
  ~KernelWidthGuard() { kernels::useKernelWidth(chosen); }
};

// Orders on and off the kernels' widths of 4, 8 and 16 rows and 4 and 8
// columns, and of many blocks, so that every slice adds blocks while
// later ones are still in its pipeline, the last wider than the pieces of
// columns the direction kernel takes; thread counts that slice them
// evenly and not; every build of the kernels this processor runs; and
// each way a sweep may go: as chosen, always on the threads, and always
// given up there and done again on one thread.
TEST(OnePassStep, BitIdenticalToThePlainLoopsOnAnyNumberOfThreadsAndEveryBuild) {
  const KernelWidthGuard guard;
  const std::vector<kernels::KernelWidth> widths = kernels::runnableKernelWidths();
  EXPECT_EQ(guard.chosen, widths.back());
  int reordered_differences = 0;
  for (int n : {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 33, 100, 257, 1000, 2100}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const System system = mixedSystem(n, 20261222 + static_cast<std::uint64_t>(n));
    const std::vector<double> want = referenceDescent(system.a, system.b, 0.0, kSteps).x;
    for (kernels::KernelWidth width : widths) {
      SCOPED_TRACE("build " + std::to_string(static_cast<int>(width)));
      kernels::useKernelWidth(width);
      for (int threads : {1, 2, 3, 4, 7, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        for (solver::SweepWay way :
             {solver::SweepWay::kChosen, solver::SweepWay::kThreads, solver::SweepWay::kGivenUp}) {
          SCOPED_TRACE("way " + std::to_string(static_cast<int>(way)));
          EXPECT_EQ(bitDifferences(stepped(system, threads, kSteps, way), want), 0);
        }
      }
    }
    // The first direction, from r = b, summed either way.
    const std::vector<double>& r = system.b;
    std::vector<double> upwards(r.size());
    for (std::size_t j = 0; j < r.size(); ++j)
      for (std::size_t i = 0; i < r.size(); ++i) upwards[j] = system.a[i][j] * r[i] + upwards[j];
    reordered_differences += bitDifferences(directionSummedDownwards(system.a, r), upwards);
  }
  // The data are fit to catch a change of order.
  EXPECT_GT(reordered_differences, 100);
}

TEST(OnePassStep, ThreadsBeyondTheOrderAreNotStarted) {
  const System system = mixedSystem(3, 7);
  const std::vector<const double*> rows = system.rows();
  EXPECT_EQ(solver::OnePassStep(rows, system.b, 8).threads(), 3);
  EXPECT_EQ(solver::OnePassStep(rows, system.b, 1).threads(), 1);
}

// A zero direction leaves x as it is, on every thread count.
TEST(OnePassStep, ZeroDirectionKeepsX) {
  const System singular{{{1, 1}, {1, 1}}, {1, -1}};
  for (int threads : {1, 2})
    EXPECT_EQ(stepped(singular, threads, 3), (std::vector<double>{1, -1})) << threads;
}

TEST(OnePassStep, ThreadsOnlyWhereTheOrderIsLargeEnough) {
  EXPECT_EQ(solver::threadsWorthStarting(4000, 4), 4);
  EXPECT_EQ(solver::threadsWorthStarting(400, 4), 4);
  EXPECT_EQ(solver::threadsWorthStarting(399, 4), 1);
  EXPECT_EQ(solver::threadsWorthStarting(4000, 1), 1);
}

// Threads the system cannot start are told of once, before the first
// step, and the solve goes on in one thread with the same x. The child
// runs in a fresh process, which has no thread stacks cached from earlier
// tests to start them on.
TEST(OnePassStepDeathTest, ThreadsThatCannotStartAreToldOfAndTheSolveGoesOn) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need address space at every thread start";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const System system = mixedSystem(400, 11);
  EXPECT_EXIT(
      {
        const std::vector<double> want = referenceDescent(system.a, system.b, 0.0, kSteps).x;
        const Matrix a = fromRows(system.a);
        Matrix b(400, 1);
        for (int i = 1; i <= 400; ++i) b(i, 1) = system.b[i - 1];
        std::string told;
        SolveOptions options;
        options.threads = 4;
        options.threads_not_started = [&](std::string_view reason) {
          told += reason.empty() ? "no reason;" : "not started;";
        };
        options.progress.step = [&](std::int32_t, double) { told += "step;"; };
        CoutCapture out;
        if (!limitAddressSpace(std::uint64_t{4} << 20)) std::exit(2);
        const Matrix x = linearSolveFastDescent(a, b, 0.0, kSteps, options);
        std::vector<double> got;
        for (int i = 1; i <= 400; ++i) got.push_back(x(i, 1));
        std::cerr << told << '\n';
        std::exit(bitDifferences(got, want) == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^not started;step;step;step;step;\n$");
}

}  // namespace
