// Fuzzes the number text form by its properties. For a double taken from
// the input (the value of the input when it is the text of a number, else
// its first eight bytes as the bits of a double), and for the two doubles
// next to it, formatNumber must give
// - the very bytes of the step-by-step extended-precision reference, with
//   and without show-point;
// - a text of at most kMaxNumberText characters: with show-point
//   [-]digits.dddddd in fixed notation or [-]d.dddddde±XX in scientific
//   notation (d is 0 only where the estimate came out two high, below),
//   and without show-point the same text with its trailing zeros and a
//   bare point removed;
// - the notation that the estimated exponent chooses, and a printed
//   exponent equal to the estimate or one more (a leading 1 then, or a 2
//   for large exponents);
// - a text that reads back within half a unit of its last digit of the
//   value. Where the estimate was one low in scientific notation the
//   rounding went to the digit after the last one printed, which was cut:
//   the value then lies up to one unit above the text.
// writeNumber must put the same text on a stream, padded to the field width.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "number_grammar.h"
#include "number_text.h"
#include "reference_number_text.h"

namespace {

constexpr int kPrecision = 6;

std::string format(double v, bool show_point) {
  char text[numtext::kMaxNumberText + 16];
  const std::size_t length = numtext::formatNumber(v, show_point, text);
  FUZZ_CHECK(length <= numtext::kMaxNumberText, "%zu characters for %.17g", length, v);
  return std::string(text, length);
}

// The text with show-point, taken apart.
struct Parts {
  bool negative = false;
  std::string integer;   // digits before the point
  std::string fraction;  // digits after it
  bool scientific = false;
  int exponent = 0;      // the printed exponent, scientific only
};

bool digitsOnly(std::string_view s) {
  for (const char c : s)
    if (!grammar::isDigit(c)) return false;
  return !s.empty();
}

Parts parse(const std::string& text, double v) {
  Parts parts;
  std::string_view rest = text;
  if (!rest.empty() && rest[0] == '-') {
    parts.negative = true;
    rest.remove_prefix(1);
  }
  const std::size_t e = rest.find('e');
  std::string_view mantissa = rest.substr(0, e);
  if (e != std::string_view::npos) {
    parts.scientific = true;
    const std::string_view exponent = rest.substr(e + 1);
    FUZZ_CHECK(exponent.size() == 3 || exponent.size() == 4, "exponent of \"%s\"", text.c_str());
    FUZZ_CHECK(exponent[0] == '+' || exponent[0] == '-', "exponent sign of \"%s\"", text.c_str());
    FUZZ_CHECK(digitsOnly(exponent.substr(1)), "exponent digits of \"%s\"", text.c_str());
    parts.exponent = std::stoi(std::string(exponent.substr(1)));
    FUZZ_CHECK((exponent.size() == 4) == (parts.exponent >= 100), "exponent width of \"%s\"", text.c_str());
    if (exponent[0] == '-') parts.exponent = -parts.exponent;
    FUZZ_CHECK((exponent[0] == '+') == (parts.exponent >= 0), "\"%s\" has e-00", text.c_str());
  }
  const std::size_t point = mantissa.find('.');
  FUZZ_CHECK(point != std::string_view::npos, "no point in \"%s\" for %.17g", text.c_str(), v);
  parts.integer = mantissa.substr(0, point);
  parts.fraction = mantissa.substr(point + 1);
  FUZZ_CHECK(digitsOnly(parts.integer) && digitsOnly(parts.fraction), "\"%s\" for %.17g", text.c_str(), v);
  FUZZ_CHECK(parts.fraction.size() == kPrecision, "\"%s\" for %.17g", text.c_str(), v);
  if (parts.scientific) {
    FUZZ_CHECK(parts.integer.size() == 1, "\"%s\" for %.17g", text.c_str(), v);
  } else {
    FUZZ_CHECK(parts.integer == "0" || parts.integer[0] != '0', "leading zero in \"%s\"", text.c_str());
    // Estimated exponents up to 6, and a carry or a low estimate add one.
    FUZZ_CHECK(parts.integer.size() <= 8, "\"%s\" for %.17g", text.c_str(), v);
  }
  return parts;
}

// The decimal exponent of the text's leading digit.
int leadingExponent(const Parts& parts) {
  if (parts.scientific) return parts.exponent;
  if (parts.integer != "0") return static_cast<int>(parts.integer.size()) - 1;
  const std::size_t first = parts.fraction.find_first_not_of('0');
  return first == std::string::npos ? 0 : -static_cast<int>(first) - 1;
}

// The exponent estimate that chooses the notation: from the binary exponent
// b of |v|, b * 2466 / 8192 truncated toward zero, one less when |v| lies
// below that power of ten. Two candidates when |v| is too close to the power
// of ten for long double arithmetic to tell.
struct Estimate {
  int low;
  int high;
};

Estimate estimateExponent(double a) {
  if (a == 0) return {0, 0};
  int b = 0;
  std::frexp(a, &b);
  const int e = (b - 1) * 2466 / 8192;
  const long double ratio = static_cast<long double>(a) / std::pow(10.0L, e);
  if (ratio < 1 - 1e-15L) return {e - 1, e - 1};
  if (ratio > 1 + 1e-15L) return {e, e};
  return {e - 1, e};
}

bool scientificFor(int e) { return e < -4 || e > kPrecision; }

std::string withoutTrailingZeros(const std::string& text) {
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  return e == std::string::npos ? mantissa : mantissa + text.substr(e);
}

void checkValue(double v) {
  for (const bool show_point : {true, false}) {
    const std::string expected = reference::formatNumber(v, show_point);
    FUZZ_CHECK(format(v, show_point) == expected, "\"%s\" for %a, the reference gives \"%s\"",
               format(v, show_point).c_str(), v, expected.c_str());
  }
  const std::string text = format(v, true);
  const Parts parts = parse(text, v);
  FUZZ_CHECK(parts.negative == (v < 0), "sign of \"%s\" for %.17g", text.c_str(), v);
  FUZZ_CHECK(format(v, false) == withoutTrailingZeros(text), "\"%s\" without show-point is \"%s\"",
             text.c_str(), format(v, false).c_str());

  const double a = std::fabs(v);
  if (a == 0) {
    FUZZ_CHECK(text == "0.000000", "zero printed as \"%s\"", text.c_str());
    return;
  }
  const Estimate estimate = estimateExponent(a);
  FUZZ_CHECK(parts.scientific == scientificFor(estimate.low) ||
                 parts.scientific == scientificFor(estimate.high),
             "\"%s\" for %.17g, estimated exponent %d", text.c_str(), v, estimate.high);
  const int lead = leadingExponent(parts);
  FUZZ_CHECK(lead >= estimate.low && lead <= estimate.high + 1,
             "\"%s\" for %.17g, estimated exponent %d", text.c_str(), v, estimate.high);
  // A leading 0 in scientific notation: the estimate, less one for the
  // scaled value below 1, was still one too high. The estimate is truncated
  // toward zero, so for a negative binary exponent it rounds up, and its
  // factor 2466 / 8192 lies below log10(2) by enough to add one more for
  // b = -877 and b = -681, in [2^b, 10^(e-1)): 2^-877 prints as
  // 0.992416e-264. The steps do not scale a second time; the text is still
  // the value to six digits.
  if (parts.scientific && parts.integer == "0") {
    FUZZ_CHECK(parts.fraction[0] != '0' && a < std::pow(10.0L, parts.exponent),
               "\"%s\" for %.17g", text.c_str(), v);
  }
  const bool above_estimate = lead > estimate.low;
  // Above the estimate the scaled value was at least 10 (up to 20.15, for
  // large exponents), or rounded up to 10.
  if (lead > estimate.high) {
    const char first = parts.scientific ? parts.integer[0] : text[text.find_first_of("123456789")];
    FUZZ_CHECK(first == '1' || (parts.scientific && first == '2'),
               "\"%s\" for %.17g: above the estimate %d with a leading %c", text.c_str(), v,
               estimate.high, first);
  }

  const grammar::DoubleToken back = grammar::scanDouble(text, 0);
  FUZZ_CHECK(back.valid && back.end == text.size(), "\"%s\" does not read back", text.c_str());
  const long double unit = parts.scientific ? std::pow(10.0L, parts.exponent - kPrecision) : 1e-6L;
  const long double below = unit / 2;  // how far |v| may lie under the text
  const long double above = parts.scientific && above_estimate ? unit : unit / 2;
  // The reading rounds the text to the nearest double, and the formatting
  // works in extended precision.
  const long double read = std::fabs(static_cast<long double>(back.value));
  const long double slack = read * 0x1p-52L + static_cast<long double>(a) * 0x1p-56L +
                            static_cast<long double>(DBL_TRUE_MIN);
  const long double difference = static_cast<long double>(a) - read;
  FUZZ_CHECK(difference <= above + slack && -difference <= below + slack,
             "\"%s\" reads back as %.17g, %.3Lg units from %.17g", text.c_str(), back.value,
             difference / unit, v);
}

// writeNumber: the stream's show-point flag, its width, and the width reset.
void checkWriteNumber(double v, int width, bool show_point) {
  std::ostringstream out;
  if (show_point) out.setf(std::ios_base::showpoint);
  out.width(width);
  numtext::writeNumber(out, v);
  FUZZ_CHECK(out.width() == 0, "width not reset");
  const std::string text = format(v, show_point);
  const std::size_t pad = static_cast<std::size_t>(width) > text.size() ? static_cast<std::size_t>(width) - text.size() : 0;
  FUZZ_CHECK(out.str() == std::string(pad, ' ') + text, "writeNumber wrote \"%s\" for \"%s\" in %d",
             out.str().c_str(), text.c_str(), width);
}

double valueOf(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const grammar::DoubleToken token = grammar::scanDouble(text, 0);
  if (token.valid && token.end == size) return token.value;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, size < sizeof(bits) ? size : sizeof(bits));
  // A ninth byte folds the exponent into [-64, 63], where both notations
  // and the boundaries between them lie.
  if (size > sizeof(bits)) {
    const auto exponent = static_cast<std::uint64_t>(1023 - 64 + data[8] % 128);
    bits = (bits & ~(std::uint64_t{0x7ff} << 52)) | (exponent << 52);
  }
  double v = 0;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const double v = valueOf(data, size);
  if (!std::isfinite(v)) return 0;
  for (const double w : {v, std::nextafter(v, -HUGE_VAL), std::nextafter(v, HUGE_VAL)}) {
    if (!std::isfinite(w)) continue;
    checkValue(w);
    checkValue(-w);
  }
  checkWriteNumber(v, size > 0 ? data[size - 1] % 40 : 0, size % 2 == 0);
  return 0;
}
