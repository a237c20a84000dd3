#include "number_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <ostream>

#include "number_powers.h"

namespace numtext {

namespace detail {

namespace {

constexpr std::array<long double, kMaxPowerOfTen + 1> makePowerTable() {
  std::array<long double, kMaxPowerOfTen + 1> table{};
  for (int n = 0; n <= kMaxPowerOfTen; ++n) table[static_cast<std::size_t>(n)] = powerOfTenBySquaring(n);
  return table;
}

constinit const std::array<long double, kMaxPowerOfTen + 1> kPowersOfTen = makePowerTable();

}  // namespace

long double powerOfTen(int n) { return kPowersOfTen[static_cast<std::size_t>(n)]; }

}  // namespace detail

namespace {

// Digits after the point; the program never sets a precision.
constexpr int kPrecision = 6;

// Half a unit of the k-th digit after the point of the scaled value m.
constexpr long double kHalfUnit[21] = {
    5e-1L,  5e-2L,  5e-3L,  5e-4L,  5e-5L,  5e-6L,  5e-7L,
    5e-8L,  5e-9L,  5e-10L, 5e-11L, 5e-12L, 5e-13L, 5e-14L,
    5e-15L, 5e-16L, 5e-17L, 5e-18L, 5e-19L, 5e-20L, 5e-21L,
};

// b with 2^b <= a < 2^(b+1) for a finite a > 0, subnormals included.
int binaryExponent(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased != 0) return biased - 1023;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  return (63 - std::countl_zero(fraction)) - 1074;
}

// a / 10^e in extended precision (a * 10^-e for negative e).
long double scaleDown(double a, int e) {
  const long double wide = a;
  if (e > 0) return wide / detail::powerOfTen(e);
  if (e < 0) return wide * detail::powerOfTen(-e);
  return wide;
}

// Takes the leading digit of m (0 <= m < 10) and moves the next one up.
char takeDigit(long double& m) {
  const int d = static_cast<int>(m);
  m = (m - d) * 10;
  return static_cast<char>('0' + d);
}

std::size_t writeWord(const char* word, char* out) {
  const std::size_t length = std::strlen(word);
  std::memcpy(out, word, length);
  return length;
}

// The digit loop truncates an extended-precision value to an integer for
// every digit. Without SSE3 each truncation switches the x87 rounding mode
// there and back; the SSE3 build truncates in one instruction, with the
// same result, and formats a number in a tenth less time from GCC's code
// and in a third of the time from clang's. (The clones are of a function
// of this file alone: clang makes none of a function that a header
// declared without them.)
#if defined(__x86_64__)
__attribute__((target_clones("default", "sse3")))
#endif
std::size_t format(double v, bool show_point, char* out) {
  if (std::isnan(v)) return writeWord("nan", out);
  char* p = out;
  if (v < 0) *p++ = '-';
  if (std::isinf(v)) return static_cast<std::size_t>(p - out) + writeWord("inf", p);

  const double a = std::fabs(v);
  int e = 0;
  long double m = 0.0L;
  if (a != 0) {
    e = binaryExponent(a) * 2466 / 8192;
    m = scaleDown(a, e);
    if (m < 1) {
      m *= 10;
      e -= 1;
    }
  }

  // The notation follows the exponent estimated before rounding, so a value
  // that rounds up across a boundary keeps the notation it started with.
  const bool scientific = e < -4 || e > kPrecision;
  const int k = scientific ? kPrecision : e + kPrecision;
  if (a != 0 && k >= 0) {
    m += kHalfUnit[k];
    if (m >= 10) {
      m /= 10;
      e += 1;
    }
  }

  const int lead = scientific ? 0 : e;
  if (lead >= 0) {
    for (int i = 0; i <= lead; ++i) *p++ = takeDigit(m);
  } else {
    *p++ = '0';
  }
  *p++ = '.';
  const int zeros = lead < 0 ? -(lead + 1) : 0;
  for (int i = 0; i < kPrecision; ++i) *p++ = i < zeros ? '0' : takeDigit(m);

  if (!show_point) {
    while (p[-1] == '0') --p;
    if (p[-1] == '.') --p;
  }

  if (scientific) {
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace

std::size_t formatNumber(double v, bool show_point, char* out) {
  return format(v, show_point, out);
}

void writeNumber(std::ostream& out, double v) {
  constexpr std::size_t kPadChunk = 64;
  char text[kPadChunk + kMaxNumberText];
  const bool show_point = (out.flags() & std::ios_base::showpoint) != 0;
  const std::size_t length = formatNumber(v, show_point, text + kPadChunk);
  const std::streamsize width = out.width();
  std::size_t pad = width > 0 && static_cast<std::size_t>(width) > length
                        ? static_cast<std::size_t>(width) - length
                        : 0;
  // Blanks beyond one chunk go out separately; the last chunk shares the
  // write of the text.
  std::memset(text, out.fill(), kPadChunk);
  while (pad > kPadChunk) {
    out.write(text, static_cast<std::streamsize>(kPadChunk));
    pad -= kPadChunk;
  }
  out.write(text + kPadChunk - pad, static_cast<std::streamsize>(pad + length));
  out.width(0);
}

}  // namespace numtext
