// The descent solver: step counts, the not-attained notice, zero
// directions, and bit-identity with the plain reference iteration.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "capture_stdout.h"
#include "matrix_rows.h"
#include "reference_descent.h"
#include "solver.h"

namespace {

Matrix toColumn(const std::vector<double>& v) {
  Matrix m(static_cast<int>(v.size()), 1);
  for (int i = 1; i <= m.getSizeRow(); ++i) m(i, 1) = v[i - 1];
  return m;
}

std::string stepLines(std::int32_t count, bool notice) {
  return "Число шагов: " + std::to_string(count) + "\n" +
         (notice ? "Заданная точность не достигнута\n" : "");
}

struct Solved {
  std::vector<double> x;
  std::string printed;
};

Solved solve(const Rows& a, const std::vector<double>& b, double sigma, std::int32_t max_step) {
  const Matrix ma = fromRows(a);
  const Matrix mb = toColumn(b);
  CoutCapture out;
  const Matrix x = linearSolveFastDescent(ma, mb, sigma, max_step);
  Solved solved{{}, out.text()};
  for (int i = 1; i <= x.getSizeRow(); ++i) solved.x.push_back(x(i, 1));
  EXPECT_EQ(x.getSizeCol(), 1);
  // The inputs are only read.
  for (int i = 1; i <= ma.getSizeRow(); ++i) {
    EXPECT_EQ(mb(i, 1), b[i - 1]);
    for (int j = 1; j <= ma.getSizeCol(); ++j) EXPECT_EQ(ma(i, j), a[i - 1][j - 1]);
  }
  return solved;
}

TEST(Norma, SumsTheSquaresOfAllElements) {
  EXPECT_EQ(norma(fromRows({{3, 4}})), 5.0);
  EXPECT_EQ(norma(fromRows({{-3}})), 3.0);
  EXPECT_EQ(norma(fromRows({{1, 2}, {2, 4}})), 5.0);
  EXPECT_EQ(norma(Matrix()), 0.0);
}

TEST(Descent, Cases) {
  const Rows two = {{4, 1}, {1, 3}};
  const Rows nearly_identity = {{1, 0}, {0, 1 + 1e-9}};
  struct Case {
    const char* name;
    Rows a;
    std::vector<double> b;
    double sigma;
    std::int32_t max_step;
    std::string printed;  // empty: check the notice rule from the reference
    std::vector<double> x;  // empty: only compared with the reference
  };
  const Case cases[] = {
      {"no step allowed", two, {1, 2}, 1e-07, 0, stepLines(0, true), {1, 2}},
      {"negative step limit", two, {1, 2}, 1e-07, -1, stepLines(0, false), {1, 2}},
      {"identity: b is the solution at once", {{1, 0}, {0, 1}}, {3, -4}, 1e-07, 10000,
       stepLines(0, false), {3, -4}},
      {"2I lands on the solution in its first step", {{2, 0}, {0, 2}}, {3, -4}, 1e-07, 10000,
       stepLines(1, false), {1.5, -2}},
      {"singular, residual in the null space of A^T: steps run out, x stays b",
       {{1, 1}, {1, 1}}, {1, -1}, 1e-07, 50, stepLines(50, true), {1, -1}},
      {"accuracy 0 can never be reached", two, {1, 2}, 0.0, 40, stepLines(40, true), {}},
      {"negative accuracy", two, {1, 2}, -1.0, 7, stepLines(7, true), {}},
      {"residual below sigma at x = b still applies one update", nearly_identity, {1, 1}, 1e-07,
       10, stepLines(0, false), {}},
      {"two equations", two, {1, 2}, 1e-07, 10000, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Solved got = solve(c.a, c.b, c.sigma, c.max_step);
    const ReferenceResult want = referenceDescent(c.a, c.b, c.sigma, c.max_step);
    const std::string expected =
        c.printed.empty() ? stepLines(want.steps, want.steps == c.max_step) : c.printed;
    EXPECT_EQ(got.printed, expected);
    EXPECT_EQ(got.x, want.x);
    if (!c.x.empty()) {
      EXPECT_EQ(got.x, c.x);
    }
    for (double v : got.x) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(Descent, TheUpdateOfThePassingStepStaysApplied) {
  const Solved got = solve({{1, 0}, {0, 1 + 1e-9}}, {1, 1}, 1e-07, 10);
  EXPECT_NE(got.x[1], 1.0);
}

TEST(Descent, TwoEquationsSolveToThePrintedDigits) {
  const Solved got = solve({{4, 1}, {1, 3}}, {1, 2}, 1e-07, 10000);
  EXPECT_NEAR(got.x[0], 1.0 / 11.0, 1e-7);
  EXPECT_NEAR(got.x[1], 7.0 / 11.0, 1e-7);
}

TEST(Descent, LimitsAroundTheStepThatPasses) {
  const Rows a = {{4, 1, 0}, {1, 3, 1}, {0, 1, 5}};
  const std::vector<double> b = {1, 2, 3};
  const std::int32_t passes_at = referenceDescent(a, b, 1e-10, 100000).steps;
  ASSERT_GT(passes_at, 2);
  // The test passes in the last allowed step: no notice.
  EXPECT_EQ(solve(a, b, 1e-10, passes_at + 1).printed, stepLines(passes_at, false));
  // One step fewer: the limit is reached first.
  EXPECT_EQ(solve(a, b, 1e-10, passes_at).printed, stepLines(passes_at, true));
}

TEST(Descent, ResidualEqualToSigmaDoesNotStop) {
  // At x = b the residual of diag(1, 2) with b = (0, 3) is (0, -3): exactly 3.
  const Solved got = solve({{1, 0}, {0, 2}}, {0, 3}, 3.0, 1);
  EXPECT_EQ(got.printed, stepLines(1, true));
}

TEST(Descent, MatchesTheReferenceBitForBitOnRandomSystems) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int n : {1, 3, 8, 17, 40}) {
    SCOPED_TRACE(n);
    Rows a(n, std::vector<double>(n));
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) a[i][j] = value(random);
      a[i][i] += n;  // well conditioned, yet many steps at a tight sigma
      b[i] = value(random) * 1e3;
    }
    const Solved got = solve(a, b, 1e-12, 500);
    const ReferenceResult want = referenceDescent(a, b, 1e-12, 500);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.printed, stepLines(want.steps, want.steps == 500));

    // On the rows of [A|b] itself, of which the step reads the first n
    // elements only.
    Rows augmented = a;
    for (int i = 0; i < n; ++i) augmented[i].push_back(b[i]);
    const Matrix a_b = fromRows(augmented);
    CoutCapture out;
    const Matrix x = linearSolveFastDescent(rowStarts(a_b), toColumn(b), 1e-12, 500);
    EXPECT_EQ(rowsOf(x), rowsOf(toColumn(want.x)));
    EXPECT_EQ(out.text(), got.printed);
  }
}

TEST(Descent, EmptySystemPrintsTheCodesOfItsEmptyMatricesAndNoFault) {
  const Matrix empty;
  CoutCapture out;
  const Matrix x = linearSolveFastDescent(empty, empty, 1e-07, 10000);
  EXPECT_EQ(x.getSizeRow(), 0);
  // x = copy of b; the transpose; r and s; then one step: A x, b - A x,
  // A^T r, the two dot products, the scaled direction; the result's copy.
  EXPECT_EQ(out.text(), errorLines({1, 2, 1, 2, 2, 2, 1, 2, 1, 2, 1, 26, 26, 2, 1}) +
                            stepLines(0, false) + errorLines({1}));
}

// Shapes that are not a square system with its column go through the
// matrix operations and print their codes.
TEST(Descent, MisShapedInputsPrintTheCodesOfTheirOperations) {
  struct Case {
    const char* name;
    Matrix a, b;
    std::string printed;
  };
  const Case cases[] = {
      {"A not square", numbered(2, 3), numbered(2, 1), errorLines({9, 3}) + stepLines(1, true)},
      {"b longer than A", numbered(2, 2), numbered(3, 1),
       errorLines({9, 8, 3, 11}) + stepLines(0, false)},
      {"b not a column", numbered(2, 2), numbered(2, 2), errorLines({3, 11}) + stepLines(0, false)},
  };
  for (const Case& c : cases) {
    CoutCapture out;
    linearSolveFastDescent(c.a, c.b, 1e-07, 1);
    EXPECT_EQ(out.text(), c.printed) << c.name;
  }
}

TEST(Descent, MemoryInUseStaysFlatOverTenThousandSteps) {
  const Matrix a = fromRows({{4, 1, 0}, {1, 3, 1}, {0, 1, 5}});
  const Matrix b = toColumn({1, 2, 3});
  std::size_t after_first = 0;
  std::size_t after_last = 0;
  SolveOptions options;
  options.progress.step = [&](std::int32_t steps_done, double) {
    if (steps_done == 1) after_first = mallinfo2().uordblks;
    if (steps_done == 10000) after_last = mallinfo2().uordblks;
  };
  CoutCapture out;
  linearSolveFastDescent(a, b, 0.0, 10000, options);
  EXPECT_EQ(out.text(), stepLines(10000, true));
  EXPECT_EQ(after_last, after_first);
}

}  // namespace
