// Rows, columns and blocks of TMatrix taken out, put in and exchanged.
#include <gtest/gtest.h>

#include <string>

#include "capture_stdout.h"
#include "matrix_rows.h"

namespace {

// Builds small matrices whose element (i, j) is 10i + j, so that a value tells where it came from,
// and runs getters, setters and swaps on them with indices counted from 1. Whole matrices are
// compared through rowsOf, so a stray write outside the target shows as well as a wrong value
// inside it. Refused calls are told apart by the code captured from standard output.
TEST(TMatrixBlocks, GettersCopyTheirPart) {
  const Matrix m = numbered(3, 4);
  CoutCapture out;
  EXPECT_EQ(rowsOf(m.getPart(1, 1, 3, 3)), (Rows{{11, 12, 13}, {21, 22, 23}, {31, 32, 33}}));
  EXPECT_EQ(rowsOf(m.getCol(4)), (Rows{{14}, {24}, {34}}));
  EXPECT_EQ(rowsOf(m.getRow(2)), (Rows{{21, 22, 23, 24}}));
  // The arguments are first row, first column, row count and column count, so this takes rows 2 to
  // 3 and columns 3 to 4.
  EXPECT_EQ(rowsOf(m.getPart(2, 3, 2, 2)), (Rows{{23, 24}, {33, 34}}));
  EXPECT_EQ(rowsOf(m.getPart(3, 4, 1, 1)), (Rows{{34}}));
  EXPECT_EQ(rowsOf(m.getPart(1, 1, 3, 4)), rowsOf(m));
  EXPECT_EQ(out.text(), "");
}

TEST(TMatrixBlocks, SettersWriteOnlyTheirPart) {
  Matrix m = numbered(3, 3);
  m.setRow(2, fromRows({{-1, -2, -3}}));
  EXPECT_EQ(rowsOf(m), (Rows{{11, 12, 13}, {-1, -2, -3}, {31, 32, 33}}));
  m.setCol(3, fromRows({{7}, {8}, {9}}));
  EXPECT_EQ(rowsOf(m), (Rows{{11, 12, 7}, {-1, -2, 8}, {31, 32, 9}}));
  // The operand gives the block's size and (2, 2) its top left corner, so -2, 8, 32 and 9 are
  // replaced while row 1 and column 1 stay.
  m.setPart(2, 2, fromRows({{0.5, 0.25}, {4, 5}}));
  EXPECT_EQ(rowsOf(m), (Rows{{11, 12, 7}, {-1, 0.5, 0.25}, {31, 4, 5}}));
  m.setPart(1, 1, numbered(3, 3));
  EXPECT_EQ(rowsOf(m), rowsOf(numbered(3, 3)));
}

TEST(TMatrixBlocks, MatrixAsItsOwnOperand) {
  Matrix m = numbered(2, 3);
  // Source and destination are the same storage here, so the copy must not clear or resize the
  // target before reading it.
  m.setPart(1, 1, m);
  EXPECT_EQ(rowsOf(m), rowsOf(numbered(2, 3)));
  Matrix row = numbered(1, 3);
  row.setRow(1, row);
  EXPECT_EQ(rowsOf(row), rowsOf(numbered(1, 3)));
}

TEST(TMatrixBlocks, SwapsExchangeRowsAndColumns) {
  Matrix m = numbered(3, 2);
  m.swapRow(1, 3);
  EXPECT_EQ(rowsOf(m), (Rows{{31, 32}, {21, 22}, {11, 12}}));
  m.swapCol(2, 1);
  EXPECT_EQ(rowsOf(m), (Rows{{32, 31}, {22, 21}, {12, 11}}));
  m.swapRow(2, 2);
  m.swapCol(1, 1);
  EXPECT_EQ(rowsOf(m), (Rows{{32, 31}, {22, 21}, {12, 11}}));
}

// A refused setter or swap prints its code once and writes nothing.
TEST(TMatrixBlocks, RefusedSettersAndSwapsLeaveMatrix) {
  struct Case {
    const char* name;
    void (*call)(Matrix&);
    int code;
  };
  // Block ends count as first index + size - 1: a 2x2 block at row 3 would reach row 4 of 3.
  const Case cases[] = {
      {"setRow with a column", [](Matrix& m) { m.setRow(1, numbered(3, 1)); }, 24},
      {"setRow too short", [](Matrix& m) { m.setRow(1, numbered(1, 2)); }, 24},
      {"setRow(0)", [](Matrix& m) { m.setRow(0, numbered(1, 3)); }, 24},
      {"setRow(4)", [](Matrix& m) { m.setRow(4, numbered(1, 3)); }, 24},
      {"setCol with a row", [](Matrix& m) { m.setCol(1, numbered(1, 3)); }, 25},
      {"setCol(4)", [](Matrix& m) { m.setCol(4, numbered(3, 1)); }, 25},
      {"setPart past last row", [](Matrix& m) { m.setPart(3, 1, numbered(2, 2)); }, 21},
      {"setPart past last column", [](Matrix& m) { m.setPart(1, 3, numbered(2, 2)); }, 21},
      {"setPart at column 0", [](Matrix& m) { m.setPart(1, 0, numbered(1, 1)); }, 21},
      {"setPart of empty", [](Matrix& m) { m.setPart(1, 1, Matrix()); }, 21},
      {"setPart larger than matrix", [](Matrix& m) { m.setPart(1, 1, numbered(4, 4)); }, 21},
      {"swapRow(0, 1)", [](Matrix& m) { m.swapRow(0, 1); }, 22},
      {"swapRow(1, 4)", [](Matrix& m) { m.swapRow(1, 4); }, 22},
      {"swapCol(1, 4)", [](Matrix& m) { m.swapCol(1, 4); }, 23},
      {"swapCol(-1, 1)", [](Matrix& m) { m.swapCol(-1, 1); }, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix m = numbered(3, 3);
    // Operands built inside the lambdas fall within this capture, so they must print nothing
    // either.
    CoutCapture out;
    c.call(m);
    EXPECT_EQ(out.text(), errorLines({c.code}));
    EXPECT_EQ(rowsOf(m), rowsOf(numbered(3, 3)));
  }
}

}  // namespace
