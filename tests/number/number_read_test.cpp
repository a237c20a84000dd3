// readDouble, readInt and readIntOrNearest, the readers of one number:
// tables of inputs with what each reads and leaves behind, over every split
// of the stream's buffer; the bounds of readInteger; failed and ended
// streams and a buffer that throws; and the regressions of hex prefixes and
// overflow.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ios>
#include <istream>
#include <iterator>
#include <string>
#include <utility>

#include "chunked_streambuf.h"
#include "number_read.h"
#include "reading_table.h"

namespace {

// What is left in a stream after a read.
std::string restOf(std::istream& in) {
  in.clear();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr double kUntouched = -777.0;

struct DoubleCase {
  const char* input;
  bool ok;
  double value;  // when ok
  const char* rest;
  bool eof;
};

const std::string kFourHundredDigits = "1" + std::string(399, '0');

// Every case runs over buffers that split the input at every position and
// over one without a get area, so the fast path and the character-wise path
// must agree.
TEST(ReadDouble, TableOfInputs) {
  const std::string long_fraction = "0." + std::string(399, '3');
  const std::string long_in_range = "1" + std::string(300, '0');
  const std::string long_tiny = "0." + std::string(400, '0') + "1";
  // A million digits against an exponent of seven: the position of the
  // leading digit and the exponent must both count in full.
  const std::string million_then_tiny = "1" + std::string(1000000, '0') + "e-1000400";
  const std::string million_then_huge = "0." + std::string(1000000, '0') + "1e1000400";
  // 2^53 + 1 lies halfway between two doubles; a non-zero digit far beyond
  // the digits the reader keeps must still round it up.
  const std::string halfway = "9007199254740993." + std::string(900, '0');
  const std::string above_halfway = halfway + "1";
  // Halfway between 1e-20 and the double above it, in 101 significant
  // digits: the tie goes to the even one above. Cut after 80 digits, with
  // the rest as one non-zero digit, it would fall below the tie.
  const std::string long_tie_head =
      "0.00000000000000000001000000000000000020384909906835972161728642085011115827502311"
      "409480384440939815249294042587280273437";
  const std::string long_tie = long_tie_head + "5";
  const std::string below_long_tie = long_tie_head + "4";
  const std::string long_exponent = "1e" + std::string(30, '0') + "5";
  const DoubleCase cases[] = {
      {"1", true, 1.0, "", true},
      {" \t\n\v\f\r-2.5 x", true, -2.5, " x", false},
      {"+3", true, 3.0, "", true},
      {".5 ", true, 0.5, " ", false},
      {"5.", true, 5.0, "", true},
      {"-.5e1", true, -5.0, "", true},
      {"1.5E+2\n", true, 150.0, "\n", false},
      {"2e-3", true, 0.002, "", true},
      {"1.e2", true, 100.0, "", true},
      {"010", true, 10.0, "", true},  // a double has no octal
      {"123456789012345678901234567890", true, 1.2345678901234568e29, "", true},
      {"1,5", true, 1.0, ",5", false},
      {"1.5.3", true, 1.5, ".3", false},
      {"12abc", true, 12.0, "abc", false},
      {"-0", true, -0.0, "", true},
      {"0x1p3", true, 0.0, "x1p3", false},  // no hexadecimal floats
      {"1e-310", true, 1e-310, "", true},
      {long_fraction.c_str(), true, 1.0 / 3.0, "", true},
      {long_in_range.c_str(), true, 1e300, "", true},
      // Beyond the range of double.
      {kFourHundredDigits.c_str(), true, DBL_MAX, "", true},
      {"1e400 ", true, DBL_MAX, " ", false},
      {"-1e400 ", true, -DBL_MAX, " ", false},
      {"1e99999999999999999999", true, DBL_MAX, "", true},
      // Exponents of 2^63 and 2^64 that wrap round in 64 bits.
      {"1e9223372036854775808", true, DBL_MAX, "", true},
      {"1e-9223372036854775809", true, 0.0, "", true},
      {"-1e18446744073709551616", true, -DBL_MAX, "", true},
      {million_then_tiny.c_str(), true, 0.0, "", true},
      {million_then_huge.c_str(), true, DBL_MAX, "", true},
      {halfway.c_str(), true, 9007199254740992.0, "", true},
      {above_halfway.c_str(), true, 9007199254740994.0, "", true},
      {long_tie.c_str(), true, std::nextafter(1e-20, 1.0), "", true},
      {below_long_tie.c_str(), true, 1e-20, "", true},
      {long_exponent.c_str(), true, 1e5, "", true},
      {"1e-400", true, 0.0, "", true},
      {long_tiny.c_str(), true, 0.0, "", true},
      // No number.
      {"abc", false, 0, "abc", false},
      {"", false, 0, "", true},
      {"  \n ", false, 0, "", true},
      {"-", false, 0, "", true},
      {"+", false, 0, "", true},
      {".", false, 0, "", true},
      {"-x", false, 0, "x", false},
      {"- 5", false, 0, " 5", false},
      {"e5", false, 0, "e5", false},
      {",5", false, 0, ",5", false},
      {"1e", false, 0, "", true},
      {"1e+", false, 0, "", true},
      {"1ex", false, 0, "x", false},
      {"1e-x", false, 0, "x", false},
      {"2.5E ", false, 0, " ", false},
      // from_chars accepts these; the input syntax does not.
      {"inf", false, 0, "inf", false},
      {"nan", false, 0, "nan", false},
      {"+-5", false, 0, "-5", false},
      {"-inf", false, 0, "inf", false},
  };
  runReadingTable(cases, [](std::istream& in, const DoubleCase& c) {
    double value = kUntouched;
    const bool ok = numtext::readDouble(in, value);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    } else {
      EXPECT_EQ(value, kUntouched);
    }
    return ok;
  });
}

struct IntCase {
  const char* input;
  bool ok;
  int value;  // when ok
  const char* rest;
  bool eof;
};

TEST(ReadInt, TableOfInputs) {
  const IntCase cases[] = {
      {"42", true, 42, "", true},
      {"  -17 ", true, -17, " ", false},
      {"+5", true, 5, "", true},
      {"010", true, 8, "", true},
      {"0777", true, 511, "", true},
      {"0x1A", true, 26, "", true},
      {"-0x10", true, -16, "", true},
      {"0X1f ", true, 31, " ", false},
      {"0", true, 0, "", true},
      {"0 x", true, 0, " x", false},
      {"08", true, 0, "8", false},
      {"09", true, 0, "9", false},
      {"0.5", true, 0, ".5", false},
      {"12.5", true, 12, ".5", false},
      {"7e3", true, 7, "e3", false},
      {"2147483647", true, INT_MAX, "", true},
      {"-2147483648", true, INT_MIN, "", true},
      {"0x7fffffff", true, INT_MAX, "", true},
      {"-020000000000", true, INT_MIN, "", true},
      // No number.
      {"abc", false, 0, "abc", false},
      {"", false, 0, "", true},
      {" ", false, 0, "", true},
      {"-", false, 0, "", true},
      {"+", false, 0, "", true},
      {"- 1", false, 0, " 1", false},
      {".5", false, 0, ".5", false},
      {"0x", false, 0, "", true},
      {"0xg", false, 0, "g", false},
      {"0X 1", false, 0, " 1", false},
      // Outside int: all digits are consumed.
      {"2147483648", false, 0, "", true},
      {"-2147483649 7", false, 0, " 7", false},
      {"0x80000000", false, 0, "", true},
      {"99999999999999999999999 7", false, 0, " 7", false},
  };
  runReadingTable(cases, [](std::istream& in, const IntCase& c) {
    int value = 12345;
    const bool ok = numtext::readInt(in, value);
    EXPECT_EQ(value, c.ok ? c.value : 12345);
    return ok;
  });
}

// At a prompt an int beyond its range is taken as the nearest limit, as a
// stream's own extraction does, and still fails the read.
TEST(ReadIntOrNearest, TableOfInputs) {
  const IntCase cases[] = {
      {"42", true, 42, "", true},
      {"3000000000", false, INT_MAX, "", true},
      {"-3000000000 x", false, INT_MIN, " x", false},
      {"100000000000000000000000", false, INT_MAX, "", true},
      {"-0x99999999999999999999", false, INT_MIN, "", true},
      {"abc", false, 12345, "abc", false},
      {"0x", false, 12345, "", true},
  };
  runReadingTable(cases, [](std::istream& in, const IntCase& c) {
    int value = 12345;
    const bool ok = numtext::readIntOrNearest(in, value);
    EXPECT_EQ(value, c.value);
    return ok;
  });
}

struct RangeCase {
  const char* input;
  std::int64_t min;
  std::int64_t max;
  bool ok;
  std::int64_t value;
};

TEST(ReadInteger, BoundsAreInclusive) {
  const RangeCase cases[] = {
      {"9223372036854775807", INT64_MIN, INT64_MAX, true, INT64_MAX},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, true, INT64_MIN},
      {"9223372036854775808", INT64_MIN, INT64_MAX, false, 0},
      {"-9223372036854775809", INT64_MIN, INT64_MAX, false, 0},
      {"18446744073709551616", INT64_MIN, INT64_MAX, false, 0},
      {"0xffffffffffffffff", INT64_MIN, INT64_MAX, false, 0},
      {"1", 1, 10, true, 1},
      {"10", 1, 10, true, 10},
      {"0", 1, 10, false, 0},
      {"11", 1, 10, false, 0},
      {"-3", 1, 10, false, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.input);
    ChunkedStreambuf buffer(c.input, 3);
    std::istream in(&buffer);
    std::int64_t value = 99;
    EXPECT_EQ(numtext::readInteger(in, c.min, c.max, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 99);
    EXPECT_EQ(in.fail(), !c.ok);
  }
}

// Once a stream has failed or reached its end, no reader takes anything
// from it, and the condition stays.
struct UnusableCase {
  const char* name;
  const char* input;
  bool failed;  // failbit set at the start, else the stream is read to its end
  const char* rest;
};

TEST(NumberReaders, UnusableStreamReadsNothing) {
  const UnusableCase cases[] = {
      {"failed", "5 6", true, "5 6"},
      {"at its end", "5", false, ""},
  };
  for (const UnusableCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChunkedStreambuf buffer(c.input, 2);
    std::istream in(&buffer);
    if (c.failed) {
      in.setstate(std::ios_base::failbit);
    } else {
      int n = 0;
      ASSERT_TRUE(numtext::readInt(in, n));
      ASSERT_TRUE(in.eof());
      ASSERT_FALSE(in.fail());
    }
    double d = kUntouched;
    int i = 12345;
    double row[2] = {kUntouched, kUntouched};
    EXPECT_FALSE(numtext::readDouble(in, d));
    EXPECT_FALSE(numtext::readInt(in, i));
    EXPECT_EQ(numtext::readDoubles(in, row, 2), 0u);
    EXPECT_EQ(d, kUntouched);
    EXPECT_EQ(i, 12345);
    EXPECT_EQ(row[0], kUntouched);
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(in.eof(), !c.failed);
    EXPECT_EQ(restOf(in), c.rest);
  }
}

TEST(NumberReaders, MixedReadsShareOneStream) {
  ChunkedStreambuf buffer("2\n4 1 1\n1 3 2\n", 4);
  std::istream in(&buffer);
  int n = 0;
  ASSERT_TRUE(numtext::readInt(in, n));
  EXPECT_EQ(n, 2);
  double values[6] = {};
  EXPECT_EQ(numtext::readDoubles(in, values, 6), 6u);
  const double expected[6] = {4, 1, 1, 1, 3, 2};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(values[k], expected[k]);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(restOf(in), "\n");
}

// A file stream's buffer throws from its refill on a read error. The
// readers end there as at the end of the input, with badbit; the numbers
// read before stay, and nothing escapes.
class FailingStreambuf : public std::streambuf {
 public:
  explicit FailingStreambuf(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST(NumberReaders, ReadErrorEndsTheReadWithBadbit) {
  for (const char* text : {"1 2 3", "1 2 3.25", "1 2 -"}) {
    SCOPED_TRACE(text);
    FailingStreambuf buffer(text);
    std::istream in(&buffer);
    double row[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(numtext::readDoubles(in, row, 4), 2u);
    EXPECT_EQ(row[1], 2.0);
    EXPECT_EQ(row[2], kUntouched);
    EXPECT_TRUE(in.bad());
  }
  FailingStreambuf buffer("12");
  std::istream in(&buffer);
  int value = 5;
  EXPECT_FALSE(numtext::readInt(in, value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(in.bad());
}

// Regressions.

// Reading "0x" as 0 and leaving "x" would need two characters of look-ahead,
// which a stream does not offer; the read fails and "0x" is consumed.
TEST(NumberReaders, HexPrefixWithoutDigitsFailsRatherThanGuessing) {
  ChunkedStreambuf buffer("0xz", 1);
  std::istream in(&buffer);
  int value = 3;
  EXPECT_FALSE(numtext::readInt(in, value));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(restOf(in), "z");
}

// An out-of-range number must not fail the stream: the next one is read.
TEST(NumberReaders, OverflowingNumberKeepsTheStreamGood) {
  ChunkedStreambuf buffer(kFourHundredDigits + " 2", 1 << 20);
  std::istream in(&buffer);
  double values[2] = {};
  EXPECT_EQ(numtext::readDoubles(in, values, 2), 2u);
  EXPECT_EQ(values[0], DBL_MAX);
  EXPECT_EQ(values[1], 2.0);
}

}  // namespace
