// Text input and output of TMatrix: sizes, elements, the field of 14, the
// show-point flag and failed streams.
#include <gtest/gtest.h>

#include <sstream>

#include "MATRIX6.h"
#include "capture_stdout.h"
#include "matrix_rows.h"

namespace {

// The padding goes on the left: -2.5 has four characters and gets ten blanks. With show-point set,
// six digits follow the point, so 1.000000 has eight characters and gets six blanks.
TEST(TMatrixText, WriteArrayPadsEveryElementToFourteen) {
  const Matrix row = fromRows({{1, -2.5, 3}});
  std::ostringstream plain;
  EXPECT_EQ(row.writeArray(plain), 1);
  EXPECT_EQ(plain.str(), "             1          -2.5             3\n");
  std::ostringstream shown;
  shown.setf(std::ios_base::showpoint);
  row.writeArray(shown);
  EXPECT_EQ(shown.str(), "      1.000000     -2.500000      3.000000\n");
}

// 12000000.000000 has 15 characters, one more than the field, and is written whole without
// padding. The blank before the next number comes from that number's own padding.
TEST(TMatrixText, LongTextTakesMoreThanTheField) {
  const Matrix row = fromRows({{12e6, 1}});
  std::ostringstream shown;
  shown.setf(std::ios_base::showpoint);
  row.writeArray(shown);
  EXPECT_EQ(shown.str(), "12000000.000000      1.000000\n");
  EXPECT_EQ(shown.width(), 0);
}

// A matrix without elements takes nothing from the stream, so the first number is still there for
// the caller, and both calls still report 1.
TEST(TMatrixText, EmptyMatrix) {
  const Matrix empty;
  std::ostringstream out;
  EXPECT_EQ(empty.writeArray(out), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(empty.writeSize(out), 1);
  EXPECT_EQ(out.str(), "0 0\n");
  Matrix target;
  std::istringstream in("1 2");
  EXPECT_EQ(target.readArray(in), 1);
  int next = 0;
  in >> next;
  EXPECT_EQ(next, 1);
}

TEST(TMatrixText, ReadArrayIgnoresLineStructure) {
  for (const char* text : {"1 2\n3 4\n", "1\n2\n3\n4", "  1\t2 3\n\n4 5 6"}) {
    SCOPED_TRACE(text);
    Matrix m(2, 2);
    std::istringstream in(text);
    EXPECT_EQ(m.readArray(in), 1);
    EXPECT_EQ(m(1, 1), 1);
    EXPECT_EQ(m(1, 2), 2);
    EXPECT_EQ(m(2, 1), 3);
    EXPECT_EQ(m(2, 2), 4);
  }
}

// The 1 is read, then the comma stops the second element. Elements not reached keep their -1, and
// the call still returns 1, so a caller learns of the short read from the stream's state.
TEST(TMatrixText, ReadingStopsAtTheFirstTextThatIsNoNumber) {
  Matrix m(1, 3);
  m.init(-1.0);
  std::istringstream in("1,5 2");
  EXPECT_EQ(m.readArray(in), 1);
  EXPECT_EQ(m(1, 1), 1.0);
  EXPECT_EQ(m(1, 2), -1.0);
  EXPECT_EQ(m(1, 3), -1.0);
  EXPECT_TRUE(in.fail());
}

// Reading ends right behind the last digit needed, which is why the rest begins with the blank
// before the 3.
TEST(TMatrixText, ExtraNumbersStayInTheStream) {
  Matrix m(1, 2);
  std::istringstream in("1 2 3 rest");
  m.readArray(in);
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, " 3 rest");
}

// A result of 0 means that the stream had already failed before the call; the matrix then keeps
// its sizes and elements.
TEST(TMatrixText, FailedStreamsDoNothing) {
  Matrix m = fromRows({{1, 2}});
  std::ostringstream out;
  out.setstate(std::ios_base::failbit);
  EXPECT_EQ(m.writeArray(out), 0);
  EXPECT_EQ(m.writeSize(out), 0);
  std::istringstream in("3 4 5 6");
  in.setstate(std::ios_base::failbit);
  EXPECT_EQ(m.readSize(in), 0);
  EXPECT_EQ(m.readArray(in), 0);
  EXPECT_EQ(m.getSizeCol(), 2);
  EXPECT_EQ(m(1, 2), 2.0);
}

// The sizes 0 and 3 are consumed and refused with code 6, yet reading goes on: 7 and 8 fill the 1
// x 2 matrix that was there.
TEST(TMatrixText, RefusedSizesFillTheOldShape) {
  Matrix m = fromRows({{1, 2}});
  std::istringstream in("0 3 7 8");
  CoutCapture out;
  in >> m;
  EXPECT_EQ(out.text(), errorLines({6}));
  EXPECT_EQ(m.getSizeRow(), 1);
  EXPECT_EQ(m(1, 1), 7.0);
  EXPECT_EQ(m(1, 2), 8.0);
}

TEST(TMatrixText, UnreadableSizesLeaveTheMatrix) {
  Matrix m = fromRows({{1, 2}});
  std::istringstream in("x 3");
  EXPECT_EQ(m.readSize(in), 1);
  EXPECT_EQ(m.getSizeCol(), 2);
  EXPECT_EQ(m(1, 2), 2.0);
}

// The comparison is exact, so the text must carry enough digits: 123.456789 cut to six significant
// digits would come back as 123.457.
TEST(TMatrixText, WrittenTextReadsBack) {
  const Matrix m = fromRows({{1, -2.5, 1e-07}, {123.456789, 0, 12e6}});
  std::stringstream text;
  text << m;
  EXPECT_EQ(text.str().substr(0, 4), "2 3\n");
  Matrix back;
  text >> back;
  ASSERT_EQ(back.getSizeRow(), 2);
  ASSERT_EQ(back.getSizeCol(), 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(back(i, j), m(i, j)) << i << "," << j;
}

}  // namespace
