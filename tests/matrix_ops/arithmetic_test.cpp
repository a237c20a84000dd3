// Values of the element-wise and scalar arithmetic of TMatrix, with the
// operands themselves as targets and failed calls leaving their target.
#include <gtest/gtest.h>

#include <cmath>

#include "capture_stdout.h"
#include "matrix_rows.h"

namespace {

// These repeat the operands' values so that a test can show its operands unchanged. The values and
// their results are exact in binary, which allows comparison without a tolerance.
const Rows kA = {{1, 2, 3}, {4, 5, 6}};
const Rows kB = {{0.5, -2, 8}, {-1, 0.25, 3}};

TEST(TMatrixArithmetic, ElementWiseNewAndInPlaceAgree) {
  // Lambdas without captures convert to these function pointers. The in-place ones must state
  // their Matrix& result: a deduced type would drop the reference, and the check that the target
  // itself is returned would have nothing to test.
  struct Case {
    const char* name;
    Matrix (*make)(const Matrix&, const Matrix&);
    Matrix& (*in_place)(Matrix&, const Matrix&);
    Rows expected;
  };
  const Case cases[] = {
      {"sum",
       [](const Matrix& a, const Matrix& b) { return a + b; },
       [](Matrix& a, const Matrix& b) -> Matrix& { return a += b; },
       {{1.5, 0, 11}, {3, 5.25, 9}}},
      {"difference",
       [](const Matrix& a, const Matrix& b) { return a - b; },
       [](Matrix& a, const Matrix& b) -> Matrix& { return a -= b; },
       {{0.5, 4, -5}, {5, 4.75, 3}}},
      {"element-wise product",
       [](const Matrix& a, const Matrix& b) { return a ^ b; },
       [](Matrix& a, const Matrix& b) -> Matrix& { return a ^= b; },
       {{0.5, -4, 24}, {-4, 1.25, 18}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix a = fromRows({{1, 2, 3}, {4, 5, 6}});
    const Matrix b = fromRows({{0.5, -2, 8}, {-1, 0.25, 3}});
    CoutCapture out;
    // The form that makes a new matrix runs first, while a still has its starting values; the
    // in-place form then overwrites them.
    EXPECT_EQ(rowsOf(c.make(a, b)), c.expected);
    EXPECT_EQ(rowsOf(a), kA);
    Matrix& result = c.in_place(a, b);
    EXPECT_EQ(&result, &a);
    EXPECT_EQ(rowsOf(a), c.expected);
    EXPECT_EQ(rowsOf(b), kB);
    EXPECT_EQ(out.text(), "");
  }
}

// The operand is reached through a second name, as a caller would hold it.
TEST(TMatrixArithmetic, MatrixAsItsOwnOperand) {
  // Source and target are the same storage, so each element must be read before it is written. The
  // first element goes 1, 2, 4 and the second -2, -4, 16 through the sum and the element-wise
  // product.
  Matrix a = fromRows({{1, -2}, {3, 0.5}});
  const Matrix& same = a;
  a += same;
  EXPECT_EQ(rowsOf(a), (Rows{{2, -4}, {6, 1}}));
  a ^= same;
  EXPECT_EQ(rowsOf(a), (Rows{{4, 16}, {36, 1}}));
  EXPECT_EQ(rowsOf(a + same), (Rows{{8, 32}, {72, 2}}));
  EXPECT_EQ(rowsOf(a - same), (Rows{{0, 0}, {0, 0}}));
  a -= same;
  EXPECT_EQ(rowsOf(a), (Rows{{0, 0}, {0, 0}}));
}

// The shapes 2 x 3 and 3 x 2 do not match, and a scalar needs a square matrix for its diagonal, so
// all five calls are refused. Each prints its own code, in the order of the calls, and a refused
// call still returns its target.
TEST(TMatrixArithmetic, RefusedInPlaceLeavesTarget) {
  const Matrix other = numbered(3, 2);
  Matrix a = numbered(2, 3);
  const Rows before = rowsOf(a);
  CoutCapture out;
  a += other;
  a -= other;
  a ^= other;
  EXPECT_EQ(&(a += 1.0), &a);
  a -= 1.0;
  EXPECT_EQ(rowsOf(a), before);
  EXPECT_EQ(out.text(), errorLines({11, 12, 13, 16, 17}));
}

TEST(TMatrixArithmetic, ScalingActsOnEveryElement) {
  const Matrix row = fromRows({{1, -2, 3}});
  EXPECT_EQ(rowsOf(row * 2.0), (Rows{{2, -4, 6}}));
  EXPECT_EQ(rowsOf(2.0 * row), (Rows{{2, -4, 6}}));
  EXPECT_EQ(rowsOf(row / 4.0), (Rows{{0.25, -0.5, 0.75}}));
  Matrix col = fromRows({{1}, {-2}, {3}});
  col *= 3.0;
  EXPECT_EQ(rowsOf(col), (Rows{{3}, {-6}, {9}}));
  col /= 2.0;
  EXPECT_EQ(rowsOf(col), (Rows{{1.5}, {-3}, {4.5}}));
  EXPECT_EQ(rowsOf(row), (Rows{{1, -2, 3}}));
}

// Unary minus multiplies by -1.0: a zero element becomes -0.0, which a
// subtraction from zero would not give.
TEST(TMatrixArithmetic, UnaryMinusIsScalingByMinusOne) {
  const Matrix m = fromRows({{0, 1.5}, {-2, 3}});
  const Matrix negated = -m;
  EXPECT_EQ(rowsOf(negated), (Rows{{0, -1.5}, {2, -3}}));
  // The comparison of rows cannot show this, since 0.0 and -0.0 compare equal; only the sign bit
  // tells them apart.
  EXPECT_TRUE(std::signbit(negated(1, 1)));
}

// The scalar stands for a multiple of the unit matrix: adding 5 turns 11 into 16 and leaves 12
// beside it alone. Adding 5 and then subtracting 10 in place must equal subtracting 5 once.
TEST(TMatrixArithmetic, ScalarInSumGoesOnTheDiagonal) {
  const Matrix m = numbered(3, 3);
  EXPECT_EQ(rowsOf(m + 5.0), (Rows{{16, 12, 13}, {21, 27, 23}, {31, 32, 38}}));
  EXPECT_EQ(rowsOf(5.0 + m), rowsOf(m + 5.0));
  EXPECT_EQ(rowsOf(m - 5.0), (Rows{{6, 12, 13}, {21, 17, 23}, {31, 32, 28}}));
  Matrix t = numbered(3, 3);
  t += 5.0;
  EXPECT_EQ(rowsOf(t), rowsOf(m + 5.0));
  t -= 10.0;
  EXPECT_EQ(rowsOf(t), rowsOf(m - 5.0));
  EXPECT_EQ(rowsOf(m), rowsOf(numbered(3, 3)));
}

// The matrix is negated and the scalar added on its diagonal: 2 - 1 = 1 and 2 - 4 = -2, while the
// others become -2 and -3.
TEST(TMatrixArithmetic, ScalarMinusMatrix) {
  const Matrix m = fromRows({{1, 2}, {3, 4}});
  EXPECT_EQ(rowsOf(2.0 - m), (Rows{{1, -2}, {-3, -2}}));
  EXPECT_EQ(rowsOf(m), (Rows{{1, 2}, {3, 4}}));
}

// Unlike the in-place forms, these return a matrix along with the message. The scalar minus a
// matrix gives the negated elements and prints 14, the code of the sum, not 15.
TEST(TMatrixArithmetic, ScalarInSumOfNonSquareGivesCopies) {
  const Matrix m = numbered(2, 3);
  CoutCapture out;
  EXPECT_EQ(rowsOf(m + 5.0), rowsOf(m));
  EXPECT_EQ(rowsOf(m - 5.0), rowsOf(m));
  EXPECT_EQ(rowsOf(2.0 - m), rowsOf(m * -1.0));
  EXPECT_EQ(out.text(), errorLines({14, 15, 14}));
}

// The difference is 0.5 and -2, and twice it is added to it: 0.5 + 1 = 1.5 and -2 - 4 = -6. x is
// sized beforehand, and the 2 x 1 temporary matches that shape.
TEST(TMatrixArithmetic, TemporariesAsOperands) {
  const Matrix b = fromRows({{1}, {2}});
  const Matrix y = fromRows({{0.5}, {4}});
  Matrix x(2, 1);
  x = b - y;
  x += 2.0 * (b - y);
  EXPECT_EQ(rowsOf(x), (Rows{{1.5}, {-6}}));
}

}  // namespace
