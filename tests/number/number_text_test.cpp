// formatNumber's text: a table of values and their exact text, fixed
// notation up to 2^24, exponent digits, the longest texts, infinities and
// NaN, the power table's bits; and writeNumber on a stream, with its field
// width and fill.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "number_powers.h"
#include "number_text.h"
#include "number_text_string.h"

namespace {

struct TextCase {
  double value;
  const char* with_point;
  const char* without_point;
};

TEST(NumberText, TableOfValues) {
  const TextCase cases[] = {
      {0.0, "0.000000", "0"},
      {-0.0, "0.000000", "0"},
      {1.0, "1.000000", "1"},
      {-2.5, "-2.500000", "-2.5"},
      {0.1, "0.100000", "0.1"},
      {1.0 / 3.0, "0.333333", "0.333333"},
      {2.0 / 3.0, "0.666667", "0.666667"},
      {123.456789, "123.456789", "123.456789"},
      {0.0001, "0.000100", "0.0001"},
      {0.00005, "5.000000e-05", "5e-05"},
      {1e-07, "1.000000e-07", "1e-07"},
      {-1e-07, "-1.000000e-07", "-1e-07"},
      {1.2e7, "12000000.000000", "12000000"},
      {16777216.0, "1.677722e+07", "1.677722e+07"},
      {1.7e7, "1.700000e+07", "1.7e+07"},
      {1e10, "1.000000e+10", "1e+10"},
      {1e-300, "1.000000e-300", "1e-300"},
      {0.0012, "0.001200", "0.0012"},
      {1234567.0, "1234567.000000", "1234567"},
      // Rounding carries into a new leading digit; the notation stays the
      // one chosen before rounding.
      {0.0000999999999, "1.000000e-04", "1e-04"},
      {9999999.9999999, "10000000.000000", "10000000"},
      {9.9999996, "10.000000", "10"},
      {0.0999999999, "0.100000", "0.1"},
      // Decimal halves whose binary value lies a hair to one side; double
      // arithmetic in place of extended precision rounds them the other way.
      {0.6329325, "0.632933", "0.632933"},
      {8.9237765e-06, "8.923776e-06", "8.923776e-06"},
      {6.1040465e-07, "6.104047e-07", "6.104047e-07"},
      // The estimated exponent is one low: rounding lands one digit further
      // right and the last printed digit is cut, not rounded.
      {123456789.0, "1.234567e+08", "1.234567e+08"},
      // The estimated exponent is two high: after the one correction the
      // leading digit is still 0 (2^-877 = 9.924161...e-265).
      {std::ldexp(1.0, -877), "0.992416e-264", "0.992416e-264"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.with_point);
    EXPECT_EQ(numberText(c.value, true), c.with_point);
    EXPECT_EQ(numberText(c.value, false), c.without_point);
  }
}

// From 10^7 up to 2^24 the estimated exponent is 6, so these values print in
// fixed notation with eight digits before the point.
TEST(NumberText, FixedUpToTwoToTheTwentyFour) {
  const double top = 16777216.0;
  for (double v = 1e7; v < top; v += 123456.789) {
    SCOPED_TRACE(v);
    const std::string text = numberText(v, true);
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
    EXPECT_EQ(text.size(), 15u) << text;
  }
  EXPECT_EQ(numberText(std::nextafter(top, 0.0), true), "16777216.000000");
  EXPECT_EQ(numberText(top, true), "1.677722e+07");
}

TEST(NumberText, ExponentDigits) {
  EXPECT_EQ(numberText(1e-5, false), "1e-05");
  EXPECT_EQ(numberText(3e100, false), "3e+100");
  EXPECT_EQ(numberText(-2.5e-123, false), "-2.5e-123");
}

TEST(NumberText, ExtremesStayWithinTheLongestText) {
  const double extremes[] = {DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min()};
  for (double v : extremes) {
    for (bool show_point : {true, false}) {
      EXPECT_LE(numberText(v, show_point).size(), numtext::kMaxNumberText);
    }
  }
  EXPECT_EQ(numberText(DBL_MAX, true), "1.797693e+308");
  EXPECT_EQ(numberText(-DBL_MAX, true), "-1.797693e+308");
  EXPECT_EQ(numberText(DBL_MIN, true), "2.225074e-308");
  EXPECT_EQ(numberText(std::numeric_limits<double>::denorm_min(), true), "4.940656e-324");
  // Every power of two through the subnormal range and beyond.
  for (int b = -1074; b <= 1023; ++b) {
    SCOPED_TRACE(b);
    const std::string text = numberText(-std::ldexp(1.0, b), true);
    EXPECT_LE(text.size(), numtext::kMaxNumberText);
    EXPECT_EQ(text[0], '-');
  }
}

TEST(NumberText, InfinityAndNan) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(numberText(inf, true), "inf");
  EXPECT_EQ(numberText(-inf, false), "-inf");
  EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN(), true), "nan");
}

// The table of powers must hold the very bits that repeated squaring gives
// at run time; a table folded differently by the compiler would change
// printed digits.
TEST(NumberText, PowerTableMatchesRepeatedSquaringAtRunTime) {
  for (int n = 0; n <= numtext::kMaxPowerOfTen; ++n) {
    volatile int opaque = n;  // keeps the compiler from folding the call
    const int exponent = opaque;
    EXPECT_EQ(numtext::detail::powerOfTen(exponent),
              numtext::powerOfTenBySquaring(exponent))
        << "10^" << exponent;
  }
}

std::string write(double v, bool show_point, std::streamsize width) {
  std::ostringstream out;
  if (show_point) out.setf(std::ios_base::showpoint);
  out.width(width);
  numtext::writeNumber(out, v);
  EXPECT_EQ(out.width(), 0);
  return out.str();
}

TEST(NumberTextStream, FieldWidth) {
  EXPECT_EQ(write(1.0, true, 14), "      1.000000");
  EXPECT_EQ(write(-2.5, false, 14), "          -2.5");
  EXPECT_EQ(write(1.0, false, 0), "1");
  // A text longer than the field is written whole.
  EXPECT_EQ(write(1.2e7, true, 14), "12000000.000000");
  // Wider than the padding buffer.
  EXPECT_EQ(write(3.0, false, 200), std::string(199, ' ') + "3");
}

TEST(NumberTextStream, WidthAppliesToOneNumberOnly) {
  std::ostringstream out;
  out.setf(std::ios_base::showpoint);
  out.width(14);
  numtext::writeNumber(out, 1.0);
  numtext::writeNumber(out, 2.0);
  EXPECT_EQ(out.str(), "      1.0000002.000000");
}

TEST(NumberTextStream, PadsWithTheStreamFill) {
  std::ostringstream out;
  out.fill('*');
  out.width(6);
  numtext::writeNumber(out, 0.5);
  EXPECT_EQ(out.str(), "***0.5");
}

TEST(NumberTextStream, FailedStreamGetsNothing) {
  std::ostringstream out;
  out.setstate(std::ios_base::failbit);
  out.width(14);
  numtext::writeNumber(out, 1.0);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
