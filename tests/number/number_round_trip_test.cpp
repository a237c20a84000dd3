// formatNumber's text read back with readDouble lies within the rounding of
// its last printed digit: random bit patterns, values across the notation
// boundaries and the neighbours of the powers of ten.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "number_read.h"
#include "number_text.h"

namespace {

// How far the value may lie from what its text reads back as, judged from
// the text alone. Six digits follow the point, so the unit of the last digit
// is 10^-6 in fixed notation and 10^(exponent - 6) in scientific notation.
// Rounding keeps within half a unit, except where the estimated exponent
// was one low: the value then has a leading 1 in scientific notation, the
// rounding went to the digit after the last one printed and the last digit
// was cut, so the value lies up to one unit above the text.
struct Bound {
  long double below;  // how far the value may lie under the text
  long double above;  // how far it may lie over it
};

Bound boundFromText(const std::string& text) {
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return {0.5e-6L, 0.5e-6L};
  const long double unit = std::pow(10.0L, std::stoi(text.substr(e + 1)) - 6);
  const char lead = text[text[0] == '-' ? 1 : 0];
  // When the exponent was estimated one low the scaled value lay between 10
  // and about 20.15 and was rounded a digit too far left: the text then
  // starts with 1 or 2 and may lie up to a whole unit below the value.
  return {unit / 2, lead == '1' || lead == '2' ? unit : unit / 2};
}

void expectReadsBackNear(double v) {
  char buffer[numtext::kMaxNumberText];
  const std::string text(buffer, numtext::formatNumber(v, true, buffer));
  std::istringstream in(text);
  double back = 0.0;
  ASSERT_TRUE(numtext::readDouble(in, back)) << text;
  // Compare magnitudes, so that "above" means further from zero.
  const long double value = std::fabs(static_cast<long double>(v));
  const long double read = std::fabs(static_cast<long double>(back));
  const Bound bound = boundFromText(text);
  // Room for the reading, which rounds the text to the nearest double.
  const long double slack = read * 0x1p-52L + std::numeric_limits<double>::denorm_min();
  EXPECT_LE(read - value, bound.below + slack) << text << " from " << v;
  EXPECT_LE(value - read, bound.above + slack) << text << " from " << v;
}

TEST(NumberRoundTrip, LeadingTwoAfterALowExponentEstimate) {
  char buffer[numtext::kMaxNumberText];
  EXPECT_EQ(std::string(buffer, numtext::formatNumber(2.0034298e264, true, buffer)),
            "2.003429e+264");
  expectReadsBackNear(2.0034298e264);
}

TEST(NumberRoundTrip, RandomBitPatterns) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v)) continue;
    expectReadsBackNear(v);
  }
}

// Values spread evenly over the decades where both notations and both
// rounding directions occur.
TEST(NumberRoundTrip, RandomValuesAcrossTheNotationBoundaries) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> decade(-7.0, 10.0);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::pow(10.0, decade(random));
    expectReadsBackNear(i % 2 == 0 ? v : -v);
  }
}

// Next to each power of ten, where rounding carries into a new digit.
TEST(NumberRoundTrip, NeighboursOfPowersOfTen) {
  for (int k = -320; k <= 308; ++k) {
    double v = std::pow(10.0, k);
    for (int step = 0; step < 8; ++step) v = std::nextafter(v, 0.0);
    for (int step = 0; step < 16; ++step) {
      expectReadsBackNear(v);
      v = std::nextafter(v, HUGE_VAL);
    }
  }
}

}  // namespace
