// The one-pass step against the plain two-product loops, bit for bit, on
// one thread and on several; and the reading of SLAE_THREADS.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "matrix_rows.h"
#include "one_pass_step.h"
#include "reference_descent.h"
#include "solver.h"
#include "step_threads.h"

namespace {

// Mixed signs and magnitudes from 2^-30 to 2^30, so that any change in the
// order of a sum shows in its rounding.
struct System {
  Rows a;
  std::vector<double> b;
};

System randomSystem(int n, std::mt19937_64& gen) {
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  const auto value = [&] { return std::ldexp(mantissa(gen), exponent(gen)); };
  System system{Rows(static_cast<std::size_t>(n)), std::vector<double>(static_cast<std::size_t>(n))};
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) system.a[i].push_back(value());
    system.b[i] = value();
  }
  return system;
}

std::vector<double> stepped(const System& system, int threads, int steps) {
  std::vector<const double*> rows;
  for (const std::vector<double>& row : system.a) rows.push_back(row.data());
  solver::OnePassStep step(rows, system.b, threads);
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

// Orders on and off the kernel's widths of 4, 8 and 16 rows and 4
// columns, and one of many blocks, so that every slice adds blocks while
// later ones are still in its pipeline; thread counts that slice them
// evenly and not.
TEST(OnePassStep, BitIdenticalToThePlainLoopsOnAnyNumberOfThreads) {
  std::mt19937_64 gen(20261222);
  int reordered_differences = 0;
  for (int n : {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 33, 100, 257, 1000}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    const System system = randomSystem(n, gen);
    const std::vector<double> want = referenceDescent(system.a, system.b, 0.0, kSteps).x;
    for (int threads : {1, 2, 3, 4, 7, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      EXPECT_EQ(bitDifferences(stepped(system, threads, kSteps), want), 0);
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
  std::mt19937_64 gen(7);
  const System system = randomSystem(3, gen);
  std::vector<const double*> rows;
  for (const std::vector<double>& row : system.a) rows.push_back(row.data());
  EXPECT_EQ(solver::OnePassStep(rows, system.b, 8).threads(), 3);
  EXPECT_EQ(solver::OnePassStep(rows, system.b, 1).threads(), 1);
}

// A zero direction leaves x as it is, on every thread count.
TEST(OnePassStep, ZeroDirectionKeepsX) {
  const System singular{{{1, 1}, {1, 1}}, {1, -1}};
  for (int threads : {1, 2})
    EXPECT_EQ(stepped(singular, threads, 3), (std::vector<double>{1, -1})) << threads;
}

TEST(StepThreads, ParsesPositiveNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<int> threads;
  };
  const Case cases[] = {
      {"1", 1},     {"8", 8},          {"0008", 8},       {"256", 256},
      {"257", 256}, {"99999999999999", 256},              {"0", std::nullopt},
      {"-3", std::nullopt},            {"abc", std::nullopt}, {"", std::nullopt},
      {"4x", std::nullopt},            {" 4", std::nullopt},  {"+4", std::nullopt},
      {"2.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(solver::parseStepThreads(c.text), c.threads) << c.text;
}

// The environment is read once per process, so each case runs in a child.
TEST(StepThreadsDeathTest, AValueThatIsNotAPositiveNumberWarnsOnceAndRunsOneThread) {
  for (const char* value : {"abc", "0", "-3"}) {
    SCOPED_TRACE(value);
    EXPECT_EXIT(
        {
          setenv("SLAE_THREADS", value, 1);
          const int first = solver::stepThreadsFor(4000);
          const int second = solver::stepThreadsFor(4000);
          std::exit(first == 1 && second == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "^slae: SLAE_THREADS=\"" + std::string(value) + "\"[^\n]*\n$");
  }
}

TEST(StepThreadsDeathTest, TheWarningComesAtTheFirstReadingAndNotAtTheSolve) {
  EXPECT_EXIT(
      {
        setenv("SLAE_THREADS", "abc", 1);
        const int requested = solver::requestedStepThreads();
        std::cerr << "menu\n";
        std::exit(requested == 1 && solver::stepThreadsFor(4000) == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^slae: SLAE_THREADS=\"abc\"[^\n]*\nmenu\n$");
}

TEST(StepThreadsDeathTest, ThreadsOnlyWhereTheOrderIsLargeEnough) {
  EXPECT_EXIT(
      {
        setenv("SLAE_THREADS", "4", 1);
        std::exit(solver::stepThreadsFor(4000) == 4 && solver::stepThreadsFor(10) == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(
      {
        unsetenv("SLAE_THREADS");
        std::exit(solver::stepThreadsFor(4000));
      },
      testing::ExitedWithCode(1), "^$");
}

}  // namespace
