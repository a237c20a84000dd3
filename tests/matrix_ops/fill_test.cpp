// Filling TMatrix with one value, from the caller's arrays, and identity.
#include <gtest/gtest.h>

#include "capture_stdout.h"
#include "matrix_rows.h"

namespace {

// Fills matrices of various starting sizes through init, initStat, initDynam and setSingle, then
// checks the elements, the new size and the printed codes. Starting from empty, equal and
// different sizes shows that old contents and dimensions do not leak into the result.
const Rows kIdentity3 = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(TMatrixFill, InitSetsEveryElement) {
  Matrix m = numbered(2, 3);
  m.init(2.5);
  EXPECT_EQ(rowsOf(m), (Rows{{2.5, 2.5, 2.5}, {2.5, 2.5, 2.5}}));
  Matrix empty;
  CoutCapture out;
  empty.init(1.0);
  EXPECT_EQ(empty.getSizeRow(), 0);
  EXPECT_EQ(out.text(), "");
}

TEST(TMatrixFill, FromFlatArrayAndFromRowTable) {
  const double flat[] = {1, 2, 3, 4, 5, 6};
  const double row1[] = {1, 2, 3};
  const double row2[] = {4, 5, 6};
  // initDynam follows one pointer per row, whereas initStat reads a single run row by row: with 3
  // columns, element (2, 1) is flat[3], which is 4.
  const double* const table[] = {row1, row2};
  const Rows expected = {{1, 2, 3}, {4, 5, 6}};
  Matrix from_empty;
  from_empty.initStat(flat, 2, 3);
  EXPECT_EQ(rowsOf(from_empty), expected);
  Matrix resized = numbered(3, 3);
  resized.initStat(flat, 2, 3);
  EXPECT_EQ(rowsOf(resized), expected);
  Matrix same_size = numbered(2, 3);
  same_size.initDynam(table, 2, 3);
  EXPECT_EQ(rowsOf(same_size), expected);
  // The same six numbers become one row, so the shape comes from the arguments alone.
  Matrix wide;
  wide.initStat(flat, 1, 6);
  EXPECT_EQ(rowsOf(wide), (Rows{{1, 2, 3, 4, 5, 6}}));
}

// Without valid sizes nothing is read: a null source would crash a read.
TEST(TMatrixFill, NothingReadWithoutValidSizes) {
  CoutCapture out;
  Matrix m = numbered(2, 3);
  // Sizes 0 and 0 together are a valid request that empties the matrix without a message.
  m.initStat(nullptr, 0, 0);
  EXPECT_EQ(m.getSizeRow(), 0);
  EXPECT_EQ(m.getSizeCol(), 0);
  Matrix d = numbered(2, 3);
  d.initDynam(nullptr, 0, 0);
  EXPECT_EQ(d.getSizeRow(), 0);
  EXPECT_EQ(out.text(), "");

  // A single zero or a negative size is refused instead, and the old elements stay.
  Matrix refused = numbered(2, 3);
  refused.initStat(nullptr, 0, 3);
  refused.initDynam(nullptr, -2, 3);
  EXPECT_EQ(rowsOf(refused), rowsOf(numbered(2, 3)));
  EXPECT_EQ(out.text(), errorLines({6, 6}));
}

TEST(TMatrixFill, SetSingleMakesIdentity) {
  struct Case {
    const char* name;
    // A function rather than a stored matrix, so each case builds its own start.
    Matrix (*start)();
  };
  const Case cases[] = {
      {"empty", [] { return Matrix(); }},
      {"2x5", [] { return numbered(2, 5); }},
      {"3x3", [] { return numbered(3, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix m = c.start();
    CoutCapture out;
    // The returned reference must be the matrix itself, which allows calls to be chained.
    EXPECT_EQ(&m.setSingle(3), &m);
    EXPECT_EQ(rowsOf(m), kIdentity3);
    EXPECT_EQ(out.text(), "");
  }
  Matrix one;
  one.setSingle(1);
  EXPECT_EQ(rowsOf(one), (Rows{{1}}));
}

TEST(TMatrixFill, SetSingleRefusesOrderBelowOne) {
  Matrix m = numbered(2, 3);
  CoutCapture out;
  // A refused order also returns the same object, so only the printed code reveals the failure.
  EXPECT_EQ(&m.setSingle(0), &m);
  EXPECT_EQ(&m.setSingle(-2), &m);
  EXPECT_EQ(rowsOf(m), rowsOf(numbered(2, 3)));
  EXPECT_EQ(out.text(), errorLines({28, 28}));
}

}  // namespace
