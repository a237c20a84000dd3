#include "number_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <limits>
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

constexpr std::array<long double, kMaxPowerOfTen + 1> kPowersOfTen = makePowerTable();

}  // namespace

long double powerOfTen(int n) { return kPowersOfTen[static_cast<std::size_t>(n)]; }

}  // namespace detail

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the digits follow x87 extended precision");
static_assert(std::endian::native == std::endian::little,
              "digit characters are assembled in words, first character lowest");

__extension__ typedef unsigned __int128 Uint128;

// Digits after the point; the program never sets a precision.
constexpr int kPrecision = 6;

// Half a unit of the k-th digit after the point of the scaled value m.
constexpr long double kHalfUnit[21] = {
    5e-1L,  5e-2L,  5e-3L,  5e-4L,  5e-5L,  5e-6L,  5e-7L,
    5e-8L,  5e-9L,  5e-10L, 5e-11L, 5e-12L, 5e-13L, 5e-14L,
    5e-15L, 5e-16L, 5e-17L, 5e-18L, 5e-19L, 5e-20L, 5e-21L,
};

// 10^n as integers, up to the 10^13 behind the fourteen digits of the
// longest fixed text.
constexpr std::uint64_t kIntegerPowersOfTen[14] = {
    1,         10,         100,         1000,         10000,         100000,         1000000,
    10000000,  100000000,  1000000000,  10000000000,  100000000000,  1000000000000,  10000000000000,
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
  return e < 0 ? wide * detail::powerOfTen(-e) : wide / detail::powerOfTen(e);
}

// Takes the leading digit of m (0 <= m < 10) and moves the next one up.
char takeDigit(long double& m) {
  const int d = static_cast<int>(m);
  m = (m - d) * 10;
  return static_cast<char>('0' + d);
}

// The digits of m placed around the point, taken one at a time by
// takeDigit: lead is the decimal exponent of the first digit in fixed
// notation, 0 in scientific. Kept for the values digitsByExpansion cannot
// vouch for.
[[gnu::noinline]] char* takeDigits(long double m, int lead, bool show_point, char* p) {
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
  return p;
}

// The fields of a positive long double: m = significand * 2^(exponent - 16383 - 63).
struct Extended {
  std::uint64_t significand;
  int exponent;
};

// The fields of m, for 2^-1022 <= m < 2^1023. The significand is the first
// word of the x87 store; the exponent is read from m rounded to a double,
// not from the store: a load of the exponent word only partly covered by
// the x87 store waits for it to reach the cache (the compiler widens any
// such load to eight bytes). Rounding to a double changes the exponent only
// when it carries into the next power of two, from a significand whose top
// two bits are set; a value just above a power of two, rounded down to it,
// has them 10. Measured: formatNumber took 11 to 13 % less time than with
// the exponent word loaded from the store.
Extended fieldsOf(long double m) {
  std::uint64_t significand = 0;
  std::memcpy(&significand, &m, sizeof significand);
  const auto rounded = std::bit_cast<std::uint64_t>(static_cast<double>(m));
  const bool carried = (rounded & ((std::uint64_t{1} << 52) - 1)) == 0 && (significand >> 62) == 3;
  return {significand, static_cast<int>(rounded >> 52) - 1023 + 16383 - (carried ? 1 : 0)};
}

// m >= 10 for the fields of a positive m: 10 is 0xA * 2^60 * 2^(3 - 63).
bool atLeastTen(Extended m) {
  constexpr std::uint64_t kTen = std::uint64_t{16383 + 3} << 4 | 0xA;
  return (static_cast<std::uint64_t>(m.exponent) << 4 | m.significand >> 60) >= kTen;
}

// The first count digits (3 <= count <= 14) that takeDigit takes from m,
// as the integer they spell, found with integer arithmetic; false where
// that arithmetic cannot vouch for them.
//
// For 1 <= m < 16 write m = d0 + f / 2^64. The stepwise digits spell
// d0 * 10^(count-1) + floor(f * 10^(count-1) / 2^64): always when f is a
// multiple of 8, otherwise whenever the low word of that product lies at
// least 2^44 from a multiple of 2^64. number/NOTES.md has the argument;
// number_text_reference_test checks the digits byte for byte against
// takeDigits, for doubles and for scaled values that no double leads to.
[[gnu::always_inline]] inline bool digitsByExpansion(Extended m, int count,
                                                     std::uint64_t& digits) {
  const int q = m.exponent - 16383;
  // Below 1 the leading digit is a 0: the exponent estimate was two high.
  if (q < 0 || q > 3) return false;
  const std::uint64_t leading = m.significand >> (63 - q);
  const std::uint64_t f = m.significand << (q + 1);
  const std::uint64_t scale = kIntegerPowersOfTen[count - 1];
  const Uint128 product = static_cast<Uint128>(f) * scale;
  const auto low = static_cast<std::uint64_t>(product);
  constexpr std::uint64_t kSlack = std::uint64_t{1} << 44;
  const std::uint64_t unsure = std::uint64_t{0} - ((f & 7) != 0 ? 1 : 0);
  if (((low - kSlack) & unsure) > ~std::uint64_t{0} - 2 * kSlack) return false;
  digits = leading * scale + static_cast<std::uint64_t>(product >> 64);
  return true;
}

// The eight decimal digits of x < 10^8, leading zeros included, as
// characters in memory order. Halves, quarters and single digits are split
// in parallel lanes of one word, each quotient by a multiply and shift that
// is exact in its range (y / 100 for y < 10^4, y / 10 for y < 100).
[[gnu::always_inline]] inline std::uint64_t eightDigits(std::uint32_t x) {
  const std::uint64_t halves = (x / 10000) | (std::uint64_t{x % 10000} << 32);
  const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007FU;
  const std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000FU;
  const std::uint64_t singles = tens | ((quarters - tens * 10) << 8);
  return singles | 0x3030303030303030U;
}

// Writes the digits from digitsByExpansion with the point before the last
// six, and a 0 before the point when the digits are all fraction; without
// show_point the fraction's trailing zeros go, and the point with them when
// all six are zeros. The stores are whole words, past the text's end but
// within kMaxNumberText.
[[gnu::always_inline]] inline char* writeDigits(std::uint64_t digits, int lead, bool show_point,
                                              char* p) {
  const std::uint64_t whole = digits / 1000000;
  const auto fraction = static_cast<std::uint32_t>(digits - whole * 1000000);
  const int whole_count = lead < 0 ? 1 : lead + 1;
  const std::uint64_t whole_text =
      eightDigits(static_cast<std::uint32_t>(whole)) >> (8 * (8 - whole_count));
  std::memcpy(p, &whole_text, sizeof whole_text);
  p += whole_count;
  *p = '.';
  const std::uint64_t fraction_text = eightDigits(fraction) >> 16;
  std::memcpy(p + 1, &fraction_text, sizeof fraction_text);
  if (show_point) return p + 1 + kPrecision;
  // The digits that are not '0' are the bytes left nonzero.
  const std::uint64_t nonzero = fraction_text ^ 0x303030303030U;
  const int kept = (std::bit_width(nonzero) + 7) / 8;
  return p + kept + (kept != 0 ? 1 : 0);
}

// The digits of m placed around the point (see detail::writeMantissa), with
// the fields of m at hand.
[[gnu::always_inline]] inline char* mantissaText(long double m, Extended fields, int lead,
                                               bool show_point, char* p) {
  std::uint64_t digits = 0;
  if (digitsByExpansion(fields, lead + kPrecision + 1, digits))
    return writeDigits(digits, lead, show_point, p);
  return takeDigits(m, lead, show_point, p);
}

std::size_t writeWord(const char* word, char* out) {
  const std::size_t length = std::strlen(word);
  std::memcpy(out, word, length);
  return length;
}

std::size_t format(double v, bool show_point, char* out) {
  if (std::isnan(v)) return writeWord("nan", out);
  char* p = out;
  *p = '-';
  p += v < 0 ? 1 : 0;
  if (std::isinf(v)) return static_cast<std::size_t>(p - out) + writeWord("inf", p);

  const double a = std::fabs(v);
  if (a == 0) {
    std::memcpy(p, "0.000000", 8);
    return static_cast<std::size_t>(p - out) + (show_point ? 8 : 1);
  }

  // An estimate above the decimal exponent leaves the scaled value below 1.
  int e = binaryExponent(a) * 2466 / 8192;
  long double m = scaleDown(a, e);
  if (m < 1) {
    m *= 10;
    e -= 1;
  }

  // The notation follows the exponent estimated before rounding, so a value
  // that rounds up across a boundary keeps the notation it started with.
  const bool scientific = e < -4 || e > kPrecision;
  // k is at least 2: fixed notation starts at e = -4.
  const int k = scientific ? kPrecision : e + kPrecision;
  m += kHalfUnit[k];
  // Compared in its fields, which the digits need anyway, the value goes
  // from the x87 unit to the integer one just once.
  Extended fields = fieldsOf(m);
  if (atLeastTen(fields)) {
    m /= 10;
    e += 1;
    fields = fieldsOf(m);
  }

  p = mantissaText(m, fields, scientific ? 0 : e, show_point, p);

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

namespace detail {

char* writeMantissa(long double m, int lead, bool show_point, char* out) {
  return mantissaText(m, fieldsOf(m), lead, show_point, out);
}

}  // namespace detail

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
