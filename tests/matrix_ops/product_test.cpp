// The matrix product, the dot product and the transpose of TMatrix. The
// product runs in a vectorised kernel; it must give bit for bit what the
// obvious triple loop gives.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "capture_stdout.h"
#include "matrix_rows.h"

namespace {

TEST(TMatrixProduct, SmallProduct) {
  const Matrix a = fromRows({{1, 2, 3}, {4, 5, 6}});
  const Matrix b = fromRows({{7, 8}, {9, 10}, {11, 12}});
  CoutCapture out;
  EXPECT_EQ(rowsOf(a * b), (Rows{{58, 64}, {139, 154}}));
  EXPECT_EQ(rowsOf(a), (Rows{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(rowsOf(b), (Rows{{7, 8}, {9, 10}, {11, 12}}));
  EXPECT_EQ(out.text(), "");
}

TEST(TMatrixProduct, SquareMatrixTimesColumnAndItself) {
  const Matrix a = fromRows({{2, -1}, {0.5, 3}});
  const Matrix x = fromRows({{4}, {-2}});
  EXPECT_EQ(rowsOf(a * x), (Rows{{10}, {-4}}));
  EXPECT_EQ(rowsOf(a * a), (Rows{{3.5, -5}, {2.5, 8.5}}));
}

// The same product for an element type that does not take the kernel.
TEST(TMatrixProduct, OtherElementType) {
  TMatrix<float> a(2, 3);
  TMatrix<float> b(3, 1);
  for (int k = 1; k <= 3; ++k) {
    a(1, k) = static_cast<float>(k);
    a(2, k) = static_cast<float>(k + 3);
    b(k, 1) = static_cast<float>(k + 6);
  }
  const TMatrix<float> p = a * b;
  ASSERT_EQ(p.getSizeRow(), 2);
  ASSERT_EQ(p.getSizeCol(), 1);
  EXPECT_EQ(p(1, 1), 50.0f);
  EXPECT_EQ(p(2, 1), 122.0f);
}

// Terms 0.5, 1e16, -1e16 and 0.25 sum to 0.25 in increasing k from zero;
// adding them pairwise gives 0 and backwards 0.5. Nine rows take both the
// vectorised and the single-row paths, two columns the row sweep.
TEST(TMatrixProduct, TermsAddInIncreasingOrder) {
  Matrix a(9, 4);
  for (int i = 1; i <= 9; ++i) {
    a(i, 1) = 0.5;
    a(i, 2) = 1e16;
    a(i, 3) = -1e16;
    a(i, 4) = 0.25;
  }
  Matrix ones(4, 2);
  ones.init(1.0);
  const Matrix by_column = a * ones.getCol(1);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(by_column(i, 1), 0.25) << i;
  EXPECT_EQ(rowsOf(a.getRow(1) * ones), (Rows{{0.25, 0.25}}));
}

// A matrix whose elements have mixed signs and magnitudes from 2^-30 to
// 2^30, so that any change in the order of a sum shows in its rounding.
Matrix randomMatrix(int rows, int cols, std::mt19937_64& gen) {
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  Matrix m(rows, cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m(i, j) = std::ldexp(mantissa(gen), exponent(gen));
  return m;
}

// The product by definition, with its sum running up or down in k.
Matrix obviousProduct(const Matrix& a, const Matrix& b, bool k_increasing) {
  const int inner = a.getSizeCol();
  Matrix c(a.getSizeRow(), b.getSizeCol());
  for (int i = 1; i <= a.getSizeRow(); ++i)
    for (int j = 1; j <= b.getSizeCol(); ++j) {
      double sum = 0.0;
      for (int step = 0; step < inner; ++step) {
        const int k = k_increasing ? step + 1 : inner - step;
        sum = a(i, k) * b(k, j) + sum;
      }
      c(i, j) = sum;
    }
  return c;
}

int bitDifferences(const Matrix& x, const Matrix& y) {
  int differing = 0;
  for (int i = 1; i <= x.getSizeRow(); ++i)
    for (int j = 1; j <= x.getSizeCol(); ++j)
      if (std::bit_cast<std::uint64_t>(x(i, j)) != std::bit_cast<std::uint64_t>(y(i, j)))
        ++differing;
  return differing;
}

TEST(TMatrixProduct, BitIdenticalToObviousLoop) {
  struct Shape {
    int rows, inner, cols;
  };
  // Column operands (the solver's case) at sizes on and off the kernel's
  // widths of 4 to 32 rows and 4 and 8 columns (29 rows take each width of
  // four lanes once), across its 4096-column chunks and over many of them
  // (9 x 60001 and 16 x 33000); rows, columns, outer products and wider
  // right operands.
  const Shape shapes[] = {
      {1, 1, 1},     {7, 7, 1},     {8, 8, 1},     {12, 12, 1},    {13, 13, 1},
      {33, 33, 1},   {127, 127, 1}, {128, 128, 1}, {9, 1031, 1},   {5, 512, 1},
      {6, 4100, 1},  {13, 8193, 1}, {9, 60001, 1}, {16, 33000, 1}, {1, 13, 1},
      {13, 1, 1},    {1, 13, 9},    {13, 1, 13},   {7, 13, 6},     {33, 13, 8},
      {4, 4, 4},     {13, 7, 1},    {29, 4100, 1},
  };
  std::mt19937_64 gen(20240611);
  int reordered_differences = 0;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.inner) + " by " +
                 std::to_string(s.inner) + "x" + std::to_string(s.cols));
    const Matrix a = randomMatrix(s.rows, s.inner, gen);
    const Matrix b = randomMatrix(s.inner, s.cols, gen);
    CoutCapture out;
    const Matrix product = a * b;
    EXPECT_EQ(out.text(), "");
    ASSERT_EQ(product.getSizeRow(), s.rows);
    ASSERT_EQ(product.getSizeCol(), s.cols);
    EXPECT_EQ(bitDifferences(product, obviousProduct(a, b, true)), 0);
    reordered_differences += bitDifferences(product, obviousProduct(a, b, false));
  }
  // The data are fit to catch a change of order.
  EXPECT_GT(reordered_differences, 100);
}

// A failed product hands back its working matrix as the sized constructor
// left it: zero, also when its rows are storage just given back by other
// matrices of the same shape.
TEST(TMatrixProduct, FailedProductReadsZeroAlsoInReusedStorage) {
  std::mt19937_64 gen(5);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      const Matrix used = randomMatrix(40, 3, gen);
      const Matrix also_used = randomMatrix(40, 3, gen);
    }
    const Matrix a = randomMatrix(40, 3, gen);
    CoutCapture out;
    const Matrix failed = a * a;
    EXPECT_EQ(out.text(), errorLines({9}));
    EXPECT_EQ(rowsOf(failed), Rows(40, std::vector<double>(3, 0.0)));
  }
}

TEST(TMatrixDotProduct, CaseTable) {
  const Matrix row3 = fromRows({{1, 2, 3}});
  const Matrix col3 = fromRows({{4}, {5}, {6}});
  struct Case {
    const char* name;
    Matrix left, right;
    double value;
    std::string printed;
  };
  const Case cases[] = {
      {"row . row", row3, fromRows({{4, 5, 6}}), 32, ""},
      {"1x1 . 1x1", fromRows({{1.5}}), fromRows({{-4}}), -6, ""},
      {"column . column", fromRows({{1}, {2}, {3}}), col3, 32, ""},
      {"2x2 . 2x2", numbered(2, 2), numbered(2, 2), 0, errorLines({26})},
      {"empty . empty", Matrix(), Matrix(), 0, errorLines({26})},
      {"row . column", row3, col3, 32, ""},
      {"column . row", col3, row3, 32, ""},
      {"2x3 . 3x2", numbered(2, 3), numbered(3, 2), 0, errorLines({27})},
      {"1x3 . 1x4", row3, numbered(1, 4), 0, ""},
      {"2x3 . 2x2", numbered(2, 3), numbered(2, 2), 0, ""},
      {"empty . row", Matrix(), row3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoutCapture out;
    EXPECT_EQ(c.left % c.right, c.value);
    EXPECT_EQ(out.text(), c.printed);
  }
}

// Each orientation sums in increasing index order from zero.
TEST(TMatrixDotProduct, TermsAddInIncreasingOrder) {
  const Matrix row = fromRows({{0.5, 1e16, -1e16}});
  const Matrix col = fromRows({{0.5}, {1e16}, {-1e16}});
  const Matrix ones_row = fromRows({{1, 1, 1}});
  const Matrix ones_col = fromRows({{1}, {1}, {1}});
  EXPECT_EQ(row % ones_row, 0.0);
  EXPECT_EQ(col % ones_col, 0.0);
  EXPECT_EQ(row % ones_col, 0.0);
  EXPECT_EQ(col % ones_row, 0.0);
}

TEST(TMatrixTranspose, ShapesAndElements) {
  const Matrix m = numbered(2, 3);
  const Matrix t = m.getTranspose();
  EXPECT_EQ(rowsOf(t), (Rows{{11, 21}, {12, 22}, {13, 23}}));
  EXPECT_EQ(rowsOf(t.getTranspose()), rowsOf(m));
  EXPECT_EQ(rowsOf(fromRows({{1, 2, 3}}).getTranspose()), (Rows{{1}, {2}, {3}}));
  EXPECT_EQ(rowsOf(m), rowsOf(numbered(2, 3)));
}

}  // namespace
