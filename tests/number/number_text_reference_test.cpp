// formatNumber against the step-by-step extended-precision reference, byte
// for byte, with and without show-point: random bit patterns, the values
// around the notation boundaries, the neighbours of every power of ten and
// of rounding boundaries in every decade, every binade and the subnormals;
// and the digits of scaled values that no double need lead to, where the
// integer expansion of the digits has to give way to the stepwise one.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MATRIX6.h"
#include "number_text.h"
#include "number_text_string.h"
#include "reference_number_text.h"

namespace {

double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

double parse(const char* text) { return std::strtod(text, nullptr); }

// Compares every value and both of its signs; reports the first few
// mismatches with the bits of the value.
class NumberTextAgainstReference : public ::testing::Test {
 protected:
  void check(double v) {
    for (const double w : {v, -v}) {
      for (const bool show_point : {true, false}) {
        const std::string expected = reference::formatNumber(w, show_point);
        const std::string actual = numberText(w, show_point);
        if (actual == expected) continue;
        if (++mismatches_ <= 10) {
          ADD_FAILURE() << "value " << std::hexfloat << w << " (bits 0x" << std::hex
                        << std::bit_cast<std::uint64_t>(w) << std::dec << "), show_point "
                        << show_point << ": \"" << actual << "\", reference \"" << expected << "\"";
        }
      }
    }
  }

  // v and the three doubles on either side of it.
  void checkNeighbours(double v) {
    double below = v;
    double above = v;
    check(v);
    for (int i = 0; i < 3; ++i) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
      check(below);
      check(above);
    }
  }

  void TearDown() override { EXPECT_EQ(mismatches_, 0); }

  std::mt19937_64 random_{20261222};

 private:
  int mismatches_ = 0;
};

TEST_F(NumberTextAgainstReference, RandomBitPatterns) {
  for (int i = 0; i < 2'000'000; ++i) check(fromBits(random_()));
}

// Log-uniform over 1e-5..1e8, where fixed and scientific notation meet at
// both ends and the fixed texts are longest.
TEST_F(NumberTextAgainstReference, RandomValuesAcrossTheNotationBoundaries) {
  std::uniform_real_distribution<double> exponent(-5.0, 8.0);
  for (int i = 0; i < 500'000; ++i) check(std::pow(10.0, exponent(random_)));
}

TEST_F(NumberTextAgainstReference, NeighboursOfEveryPowerOfTen) {
  char text[16];
  for (int e = -323; e <= 308; ++e) {
    std::snprintf(text, sizeof text, "1e%d", e);
    checkNeighbours(parse(text));
  }
}

// Values whose digits end in a 5 one place after the last printed digit, in
// every decade: seven significant digits for scientific notation, and in
// the decades of fixed notation as many as reach the sixth decimal. Also
// the 9.9999995 that rounds up into the next decade.
TEST_F(NumberTextAgainstReference, NeighboursOfRoundingBoundaries) {
  std::uniform_int_distribution<int> digit(0, 9);
  char text[64];
  const auto boundary = [&](int significant, int e, bool all_nines) {
    std::string digits(1, static_cast<char>('1' + digit(random_) % 9));
    for (int i = 1; i < significant; ++i) digits += static_cast<char>('0' + digit(random_));
    if (all_nines) digits.assign(static_cast<std::size_t>(significant), '9');
    std::snprintf(text, sizeof text, "%s5e%d", digits.c_str(), e - significant);
    return parse(text);
  };
  for (int e = -323; e <= 308; ++e) {
    for (int i = 0; i < 8; ++i) checkNeighbours(boundary(7, e, false));
    checkNeighbours(boundary(7, e, true));
  }
  for (int e = -5; e <= 8; ++e) {
    const int significant = e < 0 ? 6 + e + 1 : e + 7;
    for (int i = 0; i < 2000; ++i) checkNeighbours(boundary(significant, e, false));
    checkNeighbours(boundary(significant, e, true));
  }
}

// The smallest, the largest and a few random values of every binade: the
// exponent estimate is furthest off at the ends of a binade.
TEST_F(NumberTextAgainstReference, EveryBinade) {
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  for (std::uint64_t biased = 1; biased < 2047; ++biased) {
    checkNeighbours(fromBits(biased << 52));
    checkNeighbours(fromBits((biased << 52) | kFraction));
    for (int i = 0; i < 16; ++i) check(fromBits((biased << 52) | (random_() & kFraction)));
  }
}

TEST_F(NumberTextAgainstReference, SubnormalsAndExtremes) {
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  for (int b = 0; b < 52; ++b) checkNeighbours(fromBits(std::uint64_t{1} << b));
  for (int i = 0; i < 100'000; ++i) check(fromBits(random_() & kFraction));
  for (const double v : {0.0, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, fromBits(kFraction)})
    checkNeighbours(v);
  for (const double v : {std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
    check(v);
}

// The mantissa for scaled values m = significand * 2^(q - 63) that need no
// double behind them: random significands in every binade from 1/16 to 10,
// and values next to the ones where extended precision rounds a digit step
// and the integer expansion alone would differ: the product of the
// fraction f = frac(m) * 2^64 and 10^(digits - 1) lies within a few units
// of 10^(digits - 2) of a multiple of 2^64, and f is not a multiple of 8.
class NumberTextMantissa : public ::testing::Test {
 protected:
  void check(std::uint64_t significand, int q, int lead) {
    const long double m = std::ldexp(static_cast<long double>(significand), q - 63);
    for (const bool show_point : {true, false}) {
      char text[numtext::kMaxNumberText];
      const std::string actual(text, numtext::detail::writeMantissa(m, lead, show_point, text));
      const std::string expected = reference::mantissaText(m, lead, show_point);
      if (actual == expected) continue;
      if (++mismatches_ <= 10) {
        ADD_FAILURE() << "significand 0x" << std::hex << significand << std::dec << ", q " << q
                      << ", lead " << lead << ", show_point " << show_point << ": \"" << actual
                      << "\", reference \"" << expected << "\"";
      }
    }
  }

  void TearDown() override { EXPECT_EQ(mismatches_, 0); }

  std::mt19937_64 random_{20261223};

 private:
  int mismatches_ = 0;
};

TEST_F(NumberTextMantissa, RandomSignificandsInEveryBinade) {
  std::uniform_int_distribution<int> binade(-4, 3);
  std::uniform_int_distribution<int> lead(-4, 7);
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  for (int i = 0; i < 1'000'000; ++i) {
    const int q = binade(random_);
    const std::uint64_t significand = random_() | kTop;
    // 10 is 0xA << 60 in the binade of 8.
    if (q == 3 && significand >= (std::uint64_t{0xA} << 60)) continue;
    check(significand, q, lead(random_));
  }
}

TEST_F(NumberTextMantissa, NextToARoundedDigitStep) {
  for (int count = 3; count <= 14; ++count) {
    const int power = count - 1;  // f * 10^power spells the digits after the first
    // The inverse of 5^power modulo 2^64, by Newton's iteration.
    std::uint64_t five = 1;
    for (int i = 0; i < power; ++i) five *= 5;
    std::uint64_t inverse = five;
    for (int i = 0; i < 6; ++i) inverse *= 2 - five * inverse;
    const std::uint64_t low_mask = (std::uint64_t{1} << (64 - power)) - 1;
    for (int q = 0; q <= 1; ++q) {
      for (int i = 0; i < 2000; ++i) {
        // f * 5^power = t modulo 2^(64 - power) puts f * 10^power at t * 2^power
        // from a multiple of 2^64. f is a multiple of 2^(q + 1), as the
        // significand makes it, and t a multiple of it but not of 8.
        const auto widths = static_cast<std::uint64_t>(44 - power - 3);
        const int width = static_cast<int>(random_() % widths) + 1;
        auto t = static_cast<std::int64_t>(random_() & ((std::uint64_t{1} << width) - 1));
        t = t * 8 + (q == 0 ? 2 * static_cast<std::int64_t>(1 + random_() % 3) : 4);
        if ((random_() & 1) != 0) t = -t;
        const std::uint64_t f = ((static_cast<std::uint64_t>(t) * inverse) & low_mask) |
                                (random_() << (64 - power));
        const std::uint64_t leading = q == 0 ? 1 : 2 + (random_() & 1);
        const std::uint64_t significand = leading << (63 - q) | f >> (q + 1);
        const int lead = count - 7;
        check(significand, q, lead);
      }
    }
  }
}

// writeArray puts each text in a field of 14, the way the reference pads it.
TEST_F(NumberTextAgainstReference, WriteArrayFields) {
  constexpr int kRows = 40;
  constexpr int kCols = 50;
  TMatrix<double> m(kRows, kCols);
  std::uniform_real_distribution<double> exponent(-9.0, 12.0);
  std::vector<double> values;
  for (int i = 1; i <= kRows; ++i) {
    for (int j = 1; j <= kCols; ++j) {
      const double magnitude = std::pow(10.0, exponent(random_));
      m(i, j) = (random_() & 1) != 0 ? -magnitude : magnitude;
      values.push_back(m(i, j));
    }
  }
  for (const bool show_point : {true, false}) {
    SCOPED_TRACE(show_point);
    std::string expected;
    for (std::size_t n = 0; n < values.size(); ++n) {
      const std::string text = reference::formatNumber(values[n], show_point);
      if (text.size() < 14) expected.append(14 - text.size(), ' ');
      expected += text;
      if ((n + 1) % kCols == 0) expected += '\n';
    }
    std::ostringstream out;
    if (show_point) out.setf(std::ios_base::showpoint);
    EXPECT_EQ(m.writeArray(out), 1);
    EXPECT_EQ(out.str(), expected);
  }
}

}  // namespace
