// Every build of the kernels gives the plain loops' sums bit for bit: the
// product, the row dots over a slice of the columns and the direction, at
// sizes that take each run of rows side by side, each number of rows left
// over and each number of columns left over by either vector width.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernels.h"

namespace {

using kernels::KernelWidth;

// Rows of mixed magnitudes, so that a sum taken in another order rounds
// differently.
struct Table {
  Table(int rows, int cols, std::mt19937_64& gen) : values(static_cast<std::size_t>(rows) * cols) {
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (double& v : values) v = std::ldexp(mantissa(gen), exponent(gen));
    for (int i = 0; i < rows; ++i) row.push_back(values.data() + static_cast<std::size_t>(i) * cols);
  }
  std::vector<double> values;
  std::vector<double*> row;
  const double* const* rows() const { return row.data(); }
};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
  return true;
}

class KernelSums : public testing::Test {
 protected:
  ~KernelSums() override { kernels::useKernelWidth(chosen_); }

  // Runs check once in each build the processor runs.
  template <class Check>
  void inEveryBuild(Check check) {
    for (KernelWidth width : kernels::runnableKernelWidths()) {
      SCOPED_TRACE("build " + std::to_string(static_cast<int>(width)));
      kernels::useKernelWidth(width);
      check();
    }
  }

  std::mt19937_64 gen_{20270104};

 private:
  const KernelWidth chosen_ = kernels::kernelWidth();
};

struct Shape {
  int rows, inner, cols;
};

TEST_F(KernelSums, ProductIsTheObviousLoop) {
  // Columns (1 to 40 rows take every run and every rest of 4 and 8 lanes;
  // 4100 and 8200 cross the 4096-element chunks), then wider operands with
  // every rest of columns.
  std::vector<Shape> shapes;
  for (int rows = 1; rows <= 40; ++rows) shapes.push_back({rows, 13, 1});
  shapes.insert(shapes.end(), {{35, 4100, 1}, {3, 8200, 1}, {1, 1, 1}});
  for (int cols = 2; cols <= 17; ++cols) shapes.push_back({3, 5, cols});
  bool reordered_differ = false;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.inner) + " by " +
                 std::to_string(s.inner) + "x" + std::to_string(s.cols));
    const Table a(s.rows, s.inner, gen_);
    const Table b(s.inner, s.cols, gen_);
    std::vector<double> expected(static_cast<std::size_t>(s.rows) * s.cols);
    std::vector<double> backwards(expected.size());
    for (int i = 0; i < s.rows; ++i)
      for (int j = 0; j < s.cols; ++j) {
        double sum = 0.0;
        for (int k = 0; k < s.inner; ++k) sum = a.rows()[i][k] * b.rows()[k][j] + sum;
        expected[static_cast<std::size_t>(i) * s.cols + j] = sum;
        double back = 0.0;
        for (int k = s.inner - 1; k >= 0; --k) back = a.rows()[i][k] * b.rows()[k][j] + back;
        backwards[static_cast<std::size_t>(i) * s.cols + j] = back;
      }
    reordered_differ = reordered_differ || !sameBits(backwards, expected);
    inEveryBuild([&] {
      Table c(s.rows, s.cols, gen_);
      kernels::multiplyRowTables(a.rows(), b.rows(), c.row.data(), s.rows, s.inner, s.cols);
      EXPECT_TRUE(sameBits(c.values, expected));
    });
  }
  // The data are fit to catch a change of order.
  EXPECT_TRUE(reordered_differ);
}

// The step's two kernels over a slice c0 .. c1 of the columns, continuing
// sums that are already under way, as the threads' slices do.
TEST_F(KernelSums, StepKernelsAreThePlainLoopsOverASlice) {
  struct Slice {
    int rows, c0, c1;
  };
  std::vector<Slice> slices;
  for (int rows = 1; rows <= 40; ++rows) slices.push_back({rows, 3, 3 + rows % 17});
  // Slices over several of the direction's pieces of columns, the last one
  // ragged.
  slices.insert(slices.end(),
                {{64, 0, 1000}, {7, 5, 5}, {33, 1, 24}, {16, 5, 3090}, {3, 1021, 2049}});
  for (const Slice& s : slices) {
    SCOPED_TRACE(std::to_string(s.rows) + " rows, columns " + std::to_string(s.c0) + " to " +
                 std::to_string(s.c1));
    const int n = s.c1 + 2;
    const Table a(s.rows, n, gen_);
    const Table x(1, n, gen_);
    const Table start(1, s.rows, gen_);
    const Table s_start(1, n, gen_);
    std::vector<double> dots(start.values);
    for (int i = 0; i < s.rows; ++i)
      for (int k = s.c0; k < s.c1; ++k) dots[i] = a.rows()[i][k] * x.values[k] + dots[i];
    std::vector<double> direction(s_start.values);
    for (int j = s.c0; j < s.c1; ++j)
      for (int i = 0; i < s.rows; ++i)
        direction[j] = a.rows()[i][j] * start.values[i] + direction[j];
    inEveryBuild([&] {
      std::vector<double> sums(start.values);
      kernels::continueRowDots(a.rows(), s.rows, s.c0, s.c1, x.values.data(), sums.data());
      EXPECT_TRUE(sameBits(sums, dots));
      std::vector<double> sv(s_start.values);
      kernels::addRowsToDirection(a.rows(), s.rows, start.values.data(), s.c0, s.c1, sv.data());
      EXPECT_TRUE(sameBits(sv, direction));
    });
  }
}

}  // namespace
