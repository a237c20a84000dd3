// Powers of ten in extended precision for the number text form. They are
// formed by repeated squaring; the table holds exactly those values, built
// at compile time by the same function, so a lookup gives the same bits as
// computing the power afresh. A reference that reproduces the text form
// scales by these same powers.
#pragma once

namespace numtext {

// The largest |e| the scaling needs: the smallest subnormal has e = -323.
inline constexpr int kMaxPowerOfTen = 323;

// 10^n for n >= 0: square the base for each binary digit of n and multiply
// the result by it where the digit is 1, lowest digit first.
constexpr long double powerOfTenBySquaring(int n) {
  long double result = 1.0L;
  long double base = 10.0L;
  while (n > 0) {
    if ((n & 1) != 0) result *= base;
    n >>= 1;
    if (n > 0) base *= base;
  }
  return result;
}

namespace detail {

// 10^n for 0 <= n <= kMaxPowerOfTen, from the table.
long double powerOfTen(int n);

}  // namespace detail

}  // namespace numtext
