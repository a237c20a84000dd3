// Construction, sizing, assignment and element access of TMatrix, with the
// error lines each misuse prints.
#include <gtest/gtest.h>

#include <cstdint>

#include "MATRIX6.h"
#include "capture_stdout.h"
#include "matrix_rows.h"

namespace {

// Checks the pattern that numbered() gives: element (i, j) is 10 * i + j, so (2, 3) is 23 and a
// swapped or shifted element shows. The sizes are asserted first, because an access outside the
// matrix would quietly read its first element. A failed ASSERT leaves only this function; the
// calling test goes on.
void expectNumbered(const Matrix& m, int rows, int cols) {
  ASSERT_EQ(m.getSizeRow(), rows);
  ASSERT_EQ(m.getSizeCol(), cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) EXPECT_EQ(m(i, j), 10.0 * i + j) << i << "," << j;
}

// One size that is zero or negative makes the whole matrix 0 x 0 and prints code 2. The default
// constructor gives the same empty matrix and prints nothing.
TEST(TMatrixStorage, ConstructorsAndTheirCodes) {
  struct Case {
    int row, col;
    int rows_after, cols_after;
    std::string printed;
  };
  const Case cases[] = {
      {3, 4, 3, 4, ""},          {1, 1, 1, 1, ""},
      {0, 4, 0, 0, errorLines({2})}, {3, 0, 0, 0, errorLines({2})},
      {0, 0, 0, 0, errorLines({2})}, {-1, 2, 0, 0, errorLines({2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "x" + std::to_string(c.col));
    // The capture has to exist before the matrix, since the constructor itself prints the line.
    CoutCapture out;
    const Matrix m(c.row, c.col);
    EXPECT_EQ(m.getSizeRow(), c.rows_after);
    EXPECT_EQ(m.getSizeCol(), c.cols_after);
    EXPECT_EQ(out.text(), c.printed);
  }
  CoutCapture out;
  const Matrix empty;
  EXPECT_EQ(empty.getSizeRow(), 0);
  EXPECT_EQ(empty.getSizeCol(), 0);
  EXPECT_EQ(out.text(), "");
}

TEST(TMatrixStorage, FreshElementsReadZero) {
  const Matrix m(2, 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(m(i, j), 0.0);
}

TEST(TMatrixStorage, CopyIsDeep) {
  Matrix source = numbered(2, 3);
  Matrix copy(source);
  copy(1, 1) = -1.0;
  expectNumbered(source, 2, 3);
  EXPECT_EQ(copy(1, 1), -1.0);
  EXPECT_EQ(copy(2, 3), 23.0);
}

TEST(TMatrixStorage, CopyOfEmptyReportsCode1) {
  const Matrix empty;
  CoutCapture out;
  const Matrix copy(empty);
  EXPECT_EQ(out.text(), errorLines({1}));
  EXPECT_EQ(copy.getSizeRow(), 0);
}

// An empty target takes the source's shape; a sized one accepts only exactly its own. A refused
// assignment prints code 3 and leaves sizes and elements alone. In the transposed case both sides
// hold six elements, so comparing element counts would not be enough.
TEST(TMatrixStorage, Assignment) {
  struct Case {
    const char* name;
    int target_rows, target_cols;  // 0 x 0 is an empty target
    int source_rows, source_cols;
    std::string printed;
    bool copied;
  };
  const Case cases[] = {
      {"into empty", 0, 0, 2, 3, "", true},
      {"same shape", 2, 3, 2, 3, "", true},
      {"transposed shape", 3, 2, 2, 3, errorLines({3}), false},
      {"fewer columns", 2, 2, 2, 3, errorLines({3}), false},
      {"empty into sized", 2, 3, 0, 0, errorLines({3}), false},
      {"empty into empty", 0, 0, 0, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix target;
    if (c.target_rows > 0) {
      target.setSize(c.target_rows, c.target_cols);
      // numbered() gives no negative elements, so any element written by a refused assignment
      // would differ from -5.
      target.init(-5.0);
    }
    Matrix source;
    if (c.source_rows > 0) source = numbered(c.source_rows, c.source_cols);
    // Capturing starts after target and source are set up, so the text holds only what the tested
    // assignment prints.
    CoutCapture out;
    Matrix& result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(out.text(), c.printed);
    if (c.copied) {
      expectNumbered(target, c.source_rows, c.source_cols);
    } else {
      ASSERT_EQ(target.getSizeRow(), c.target_rows);
      ASSERT_EQ(target.getSizeCol(), c.target_cols);
      for (int i = 1; i <= c.target_rows; ++i)
        for (int j = 1; j <= c.target_cols; ++j) EXPECT_EQ(target(i, j), -5.0);
    }
  }
}

// An assignment that released the target's storage before copying would lose the elements here, as
// both names refer to one matrix.
TEST(TMatrixStorage, SelfAssignmentChangesNothing) {
  Matrix a = numbered(2, 3);
  const Matrix& alias = a;
  CoutCapture out;
  a = alias;
  EXPECT_EQ(out.text(), "");
  expectNumbered(a, 2, 3);
}

// The address of the first element is the same afterwards: the temporary's elements are copied in
// and its storage is not taken over, so pointers to elements survive an assignment between equal
// shapes.
TEST(TMatrixStorage, AssignmentFromATemporaryCopiesIntoTheExistingShape) {
  Matrix target(2, 1);
  const double* before = &target(1, 1);
  target = numbered(2, 1);
  expectNumbered(target, 2, 1);
  EXPECT_EQ(&target(1, 1), before);
}

// Sizes 0 and 0 together empty the matrix without a message. A single zero or a negative size is
// refused with code 6 and leaves the matrix as it was.
TEST(TMatrixStorage, SetSize) {
  struct Case {
    int row, col;
    int rows_after, cols_after;
    std::string printed;
  };
  const Case cases[] = {
      {0, 0, 0, 0, ""},
      {0, 3, 2, 3, errorLines({6})},
      {3, 0, 2, 3, errorLines({6})},
      {2, -1, 2, 3, errorLines({6})},
      {-2, -2, 2, 3, errorLines({6})},
      {4, 1, 4, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    Matrix m = numbered(2, 3);
    CoutCapture out;
    m.setSize(c.row, c.col);
    EXPECT_EQ(out.text(), c.printed);
    EXPECT_EQ(m.getSizeRow(), c.rows_after);
    EXPECT_EQ(m.getSizeCol(), c.cols_after);
    if (!c.printed.empty()) expectNumbered(m, 2, 3);
  }
}

// Asking for the present sizes is not a shortcut: the elements are dropped and read as zero
// afterwards.
TEST(TMatrixStorage, SetSizeToTheSameSizesDropsTheElements) {
  Matrix m = numbered(2, 3);
  m.setSize(2, 3);
  EXPECT_EQ(m(2, 3), 0.0);
  Matrix empty;
  CoutCapture out;
  empty.setSize(0, 0);
  EXPECT_EQ(out.text(), "");
}

// The addresses are compared because a write goes to the first element too: a(3, 1) = 7.0 changes
// a(1, 1). Column 4 of row 1 counts as outside and does not run on into row 2.
TEST(TMatrixStorage, ElementAccessOutsideRefersToTheFirstElement) {
  Matrix a = numbered(2, 3);
  EXPECT_EQ(a(1, 1), 11.0);
  EXPECT_EQ(a(2, 3), 23.0);
  const int outside[][2] = {{0, 1}, {3, 1}, {1, 0}, {1, 4}, {-7, 99}};
  for (const auto& p : outside) {
    SCOPED_TRACE(std::to_string(p[0]) + "," + std::to_string(p[1]));
    CoutCapture out;
    EXPECT_EQ(&a(p[0], p[1]), &a(1, 1));
    EXPECT_EQ(out.text(), errorLines({4}));
  }
  CoutCapture out;
  a(3, 1) = 7.0;
  EXPECT_EQ(a(1, 1), 7.0);
  const Matrix& constant = a;
  EXPECT_EQ(constant(2, 2), 22.0);
}

// A single index works along the one row or the one column, from 1. A 2 x 2 matrix has neither, so
// every index is refused with code 5, even 1, and the result refers to the first element.
TEST(TMatrixStorage, VectorAccess) {
  Matrix row = numbered(1, 4);
  Matrix col = numbered(4, 1);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(&row[k], &row(1, k));
    EXPECT_EQ(&col[k], &col(k, 1));
  }
  Matrix single = numbered(1, 1);
  Matrix square = numbered(2, 2);
  struct Case {
    Matrix* m;
    int k;
  };
  const Case refused[] = {{&row, 0}, {&row, 5}, {&col, 0}, {&col, 5},
                          {&single, 0}, {&single, 2}, {&square, 1}, {&square, 2}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.k);
    CoutCapture out;
    EXPECT_EQ(&(*c.m)[c.k], &(*c.m)(1, 1));
    EXPECT_EQ(out.text(), errorLines({5}));
  }
  EXPECT_EQ(&single[1], &single(1, 1));
}

// In a 0 x 0 matrix even (1, 1) is outside, yet the returned reference has to be writable. Each
// access prints its own code, 4 for two indices and 5 for one, and the matrix stays empty.
TEST(TMatrixStorage, AccessOnAnEmptyMatrixStaysInsideStorage) {
  Matrix empty;
  CoutCapture out;
  empty(1, 1) = 3.0;
  empty[1] = 4.0;
  EXPECT_EQ(out.text(), errorLines({4, 5}));
  EXPECT_EQ(empty.getSizeRow(), 0);
}

// Every row starts on a cache line: rows of each small size, fresh and
// kept from a released matrix, rows from the heap's own pages, and the
// rows of a copy, which are not cleared first.
TEST(TMatrixStorage, EveryRowStartsOnACacheLine) {
  // The line is 64 bytes. Nine doubles take 72, so rows laid end to end would start the second one
  // off a line; each row's start is therefore tested, not just the first.
  const auto onLine = [](const Matrix& m) {
    for (int i = 1; i <= m.getSizeRow(); ++i)
      if (reinterpret_cast<std::uintptr_t>(&m(i, 1)) % 64 != 0) return false;
    return true;
  };
  for (int cols : {1, 2, 3, 5, 8, 9, 1001, 40000}) {
    SCOPED_TRACE(std::to_string(cols) + " columns");
    { const Matrix released(3, cols); }
    // The matrix of the same shape released just before gives this one the chance to receive kept
    // storage instead of fresh.
    Matrix m(3, cols);
    EXPECT_TRUE(onLine(m));
    EXPECT_TRUE(onLine(Matrix(m)));
  }
}

}  // namespace
