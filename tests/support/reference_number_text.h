// The number text form computed the plain way, step by step in extended
// precision, as the reference that formatNumber must match byte for byte:
// the exponent estimate, the scaling by a power of ten from repeated
// squaring, the rounding at the sixth digit, and every digit taken as
// d = (int)m, m = (m - d) * 10 in long double.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "number_powers.h"

namespace reference {

namespace detail {

inline constexpr int kPrecision = 6;

inline constexpr std::array<long double, 21> kHalfUnit = {
    5e-1L,  5e-2L,  5e-3L,  5e-4L,  5e-5L,  5e-6L,  5e-7L,
    5e-8L,  5e-9L,  5e-10L, 5e-11L, 5e-12L, 5e-13L, 5e-14L,
    5e-15L, 5e-16L, 5e-17L, 5e-18L, 5e-19L, 5e-20L, 5e-21L,
};

inline constexpr std::array<long double, numtext::kMaxPowerOfTen + 1> kPowersOfTen = [] {
  std::array<long double, numtext::kMaxPowerOfTen + 1> table{};
  for (int n = 0; n <= numtext::kMaxPowerOfTen; ++n)
    table[static_cast<std::size_t>(n)] = numtext::powerOfTenBySquaring(n);
  return table;
}();

inline int binaryExponent(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased != 0) return biased - 1023;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  return (63 - std::countl_zero(fraction)) - 1074;
}

inline char takeDigit(long double& m) {
  const int d = static_cast<int>(m);
  m = (m - d) * 10;
  return static_cast<char>('0' + d);
}

}  // namespace detail

// The digits of the rounded scaled value m with the point: lead digits
// before it in fixed notation (lead is the exponent of the first digit), one
// in scientific (lead 0), then six, trailing zeros removed without
// show_point.
inline std::string mantissaText(long double m, int lead, bool show_point) {
  using namespace detail;
  std::string text;
  if (lead >= 0) {
    for (int i = 0; i <= lead; ++i) text += takeDigit(m);
  } else {
    text += '0';
  }
  text += '.';
  const int zeros = lead < 0 ? -(lead + 1) : 0;
  for (int i = 0; i < kPrecision; ++i) text += i < zeros ? '0' : takeDigit(m);

  if (!show_point) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

inline std::string formatNumber(double v, bool show_point) {
  using namespace detail;
  if (std::isnan(v)) return "nan";
  std::string text;
  if (v < 0) text += '-';
  if (std::isinf(v)) return text + "inf";

  const double a = std::fabs(v);
  int e = 0;
  long double m = 0.0L;
  if (a != 0) {
    e = binaryExponent(a) * 2466 / 8192;
    const long double wide = a;
    if (e > 0) m = wide / kPowersOfTen[static_cast<std::size_t>(e)];
    if (e < 0) m = wide * kPowersOfTen[static_cast<std::size_t>(-e)];
    if (e == 0) m = wide;
    if (m < 1) {
      m *= 10;
      e -= 1;
    }
  }

  const bool scientific = e < -4 || e > kPrecision;
  const int k = scientific ? kPrecision : e + kPrecision;
  if (a != 0 && k >= 0) {
    m += kHalfUnit[static_cast<std::size_t>(k)];
    if (m >= 10) {
      m /= 10;
      e += 1;
    }
  }

  text += mantissaText(m, scientific ? 0 : e, show_point);

  if (scientific) {
    text += 'e';
    text += e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude >= 100) text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
  }
  return text;
}

}  // namespace reference
