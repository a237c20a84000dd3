#include "number_read.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>
#include <system_error>

namespace numread {

namespace {

using Traits = std::char_traits<char>;

constexpr int kEnd = Traits::eof();

// Direct access to the get area of any stream buffer. A pointer to a
// protected member formed in a derived class has the base class as its
// class, so it may be applied to every std::streambuf.
class GetArea : public std::streambuf {
 public:
  static const char* next(std::streambuf* sb) { return (sb->*&GetArea::gptr)(); }
  static const char* end(std::streambuf* sb) { return (sb->*&GetArea::egptr)(); }

  // Consumes the characters of the get area up to position.
  static void advanceTo(std::streambuf* sb, const char* position) {
    std::ptrdiff_t left = position - next(sb);
    while (left > 0) {
      const int step = left > INT_MAX ? INT_MAX : static_cast<int>(left);
      (sb->*&GetArea::gbump)(step);
      left -= step;
    }
  }
};

constexpr bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The value of c as a digit in base (8, 10 or 16), or -1.
constexpr int digitValue(int c, unsigned base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < static_cast<int>(base) ? d : -1;
}

// Skips the whitespace at the start of [p, end). Runs of blanks, which pad
// the fields of written matrices, are passed eight at a time.
const char* skipWhitespace(const char* p, const char* end) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  for (;;) {
    while (end - p >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof(word));
      const std::uint64_t others = word ^ kBlanks;  // non-zero bytes: no blank
      if (others != 0) {
        const int bits = std::endian::native == std::endian::little ? std::countr_zero(others)
                                                                    : std::countl_zero(others);
        p += bits / 8;
        break;
      }
      p += 8;
    }
    if (p == end || !isSpace(*p)) return p;
    ++p;
  }
}

// Skips whitespace and returns the first other character, or kEnd.
int skipWhitespace(std::streambuf* sb) {
  int c = sb->sgetc();
  while (c != kEnd && isSpace(c)) c = sb->snextc();
  return c;
}

// The characters of one number as it is read from the stream buffer: short
// numbers stay on the stack, longer ones move to the heap.
class Token {
 public:
  void push(char c) {
    if (size_ < sizeof(small_)) {
      small_[size_++] = c;
      return;
    }
    if (size_ == sizeof(small_)) large_.assign(small_, size_);
    large_.push_back(c);
    ++size_;
  }
  const char* begin() const { return size_ <= sizeof(small_) ? small_ : large_.data(); }
  const char* end() const { return begin() + size_; }

 private:
  char small_[64];
  std::string large_;
  std::size_t size_ = 0;
};

// For a token that from_chars found out of range: true when its magnitude
// is huge (it overflowed), false when it is tiny (it underflowed). Only the
// position of the leading non-zero digit and the exponent matter, since the
// two cases lie hundreds of decades apart.
bool isHuge(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  long long lead = 0;  // decimal exponent of the leading non-zero digit
  bool found = false;
  bool after_point = false;
  for (; p != last && (isDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      after_point = true;
      continue;
    }
    if (!found && *p == '0') {
      if (after_point) --lead;
      continue;
    }
    if (!found) {
      found = true;
      if (after_point) --lead;
    } else if (!after_point) {
      ++lead;
    }
  }
  long long exponent = 0;
  if (p != last) {  // 'e' or 'E', an optional sign, digits
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    for (; p != last; ++p) {
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    if (negative) exponent = -exponent;
  }
  return lead + exponent > 0;
}

// Converts a complete, valid token (no '+' in front) to the nearest double.
// Beyond the range of double: the largest double with the number's sign, or
// zero with that sign for a number too small even for a subnormal.
double convert(const char* first, const char* last) {
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = *first == '-';
    value = isHuge(first, last) ? DBL_MAX : 0.0;
    if (negative) value = -value;
  }
  return value;
}

// Reads one number through the stream buffer's public interface, one
// character at a time. The characters taken as the start of a number stay
// consumed when it turns out not to be one; the first character that cannot
// continue it stays in the stream.
bool readDoubleByChar(std::streambuf* sb, double& value, std::ios_base::iostate& state) {
  int c = skipWhitespace(sb);
  if (c == kEnd) {
    state |= std::ios_base::eofbit | std::ios_base::failbit;
    return false;
  }
  Token token;
  auto take = [&] {
    token.push(static_cast<char>(c));
    c = sb->snextc();
  };
  bool valid = false;
  if (c == '+') {
    c = sb->snextc();
  } else if (c == '-') {
    take();
  }
  int digits = 0;
  for (; isDigit(c); ++digits) take();
  if (c == '.') {
    take();
    for (; isDigit(c); ++digits) take();
  }
  if (digits > 0) {
    valid = true;
    if (c == 'e' || c == 'E') {
      take();
      if (c == '+' || c == '-') take();
      valid = isDigit(c);
      while (isDigit(c)) take();
    }
  }
  if (c == kEnd) state |= std::ios_base::eofbit;
  if (!valid) {
    state |= std::ios_base::failbit;
    return false;
  }
  value = convert(token.begin(), token.end());
  return true;
}

// Exact powers of ten: every one up to 10^22 is a double.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;

// Parses a number of the usual short kind at lead (past any sign), wholly
// inside [lead, end): at most 19 digits, an exponent of at most five
// digits, and a value that is an integer up to 2^53 times or divided by a
// power of ten up to 10^22. Both are exact doubles, so one multiplication
// or division, rounded once, gives the nearest double: the value from_chars
// gives. Returns the position after the number and sets magnitude, or
// returns nullptr for any other text, which from_chars then decides.
const char* readShortDecimal(const char* lead, const char* end, double& magnitude) {
  const char* p = lead;
  std::uint64_t mantissa = 0;  // wraps round beyond 19 digits, unused then
  int digits = 0;
  auto take_digits = [&] {
    for (; p != end && isDigit(*p); ++p, ++digits)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  };
  take_digits();
  int after_point = 0;
  if (p != end && *p == '.') {
    const char* fraction = ++p;
    take_digits();
    after_point = static_cast<int>(p - fraction);
  }
  if (digits == 0 || digits > 19 || p == end) return nullptr;
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* first_digit = p;
    for (; p != end && isDigit(*p) && p - first_digit < 5; ++p)
      exponent = exponent * 10 + (*p - '0');
    if (p == first_digit || p == end || isDigit(*p)) return nullptr;
    if (negative) exponent = -exponent;
  }
  const int power = exponent - after_point;
  if (mantissa > kMaxExactInteger || power < -kMaxExactPower || power > kMaxExactPower)
    return nullptr;
  const double m = static_cast<double>(mantissa);
  magnitude = power < 0 ? m / kExactPowersOfTen[-power] : m * kExactPowersOfTen[power];
  return p;
}

// Reads one number that lies wholly inside [p, end), the get area, without
// copying it. Returns the position after it, or nullptr when this cannot
// decide: the area ends inside the number, the text is no number, or the
// number is out of range. The character-wise reader settles those cases.
const char* readDoubleInArea(const char* p, const char* end, double& value) {
  const bool minus = *p == '-';
  const char* first = p;  // from_chars takes no '+'
  if (*p == '+') ++first;
  const char* lead = first;
  if (minus) ++lead;
  // The check of the leading character keeps out what from_chars takes but
  // a number here is not: "inf", "nan", a second sign.
  if (lead == end || !(isDigit(*lead) || *lead == '.')) return nullptr;
  // The quick conversion needs double arithmetic rounded once per
  // operation, which SSE2 gives and the x87 unit does not.
  if constexpr (FLT_EVAL_METHOD == 0) {
    double magnitude = 0.0;
    if (const char* stop = readShortDecimal(lead, end, magnitude); stop != nullptr) {
      value = minus ? -magnitude : magnitude;
      return stop;
    }
  }
  double v = 0.0;
  const auto [stop, ec] = std::from_chars(first, end, v);
  // from_chars stops in front of an exponent letter that has no digits,
  // which makes the whole read fail.
  if (ec != std::errc{} || stop == end || *stop == 'e' || *stop == 'E') return nullptr;
  value = v;
  return stop;
}

}  // namespace

std::size_t readDoubles(std::istream& in, double* dst, std::size_t count) {
  const std::istream::sentry usable(in, true);
  if (!usable) return 0;
  std::streambuf* sb = in.rdbuf();
  std::ios_base::iostate state = std::ios_base::goodbit;
  std::size_t stored = 0;
  while (stored < count) {
    // As many numbers as lie wholly in the get area, consumed in one step.
    const char* p = GetArea::next(sb);
    const char* const end = GetArea::end(sb);
    while (stored < count) {
      p = skipWhitespace(p, end);
      if (p == end) break;
      const char* stop = readDoubleInArea(p, end, dst[stored]);
      if (stop == nullptr) break;
      p = stop;
      ++stored;
    }
    GetArea::advanceTo(sb, p);
    if (stored == count) break;
    if (p == end) {
      if (sb->sgetc() == kEnd) {
        state |= std::ios_base::eofbit | std::ios_base::failbit;
        break;
      }
      // A refilled get area goes round again; a buffer that keeps none is
      // read character by character.
      if (GetArea::next(sb) != GetArea::end(sb)) continue;
    }
    if (!readDoubleByChar(sb, dst[stored], state)) break;
    ++stored;
    if ((state & std::ios_base::eofbit) != 0) {
      if (stored < count) state |= std::ios_base::failbit;
      break;
    }
  }
  in.setstate(state);
  return stored;
}

bool readDouble(std::istream& in, double& value) { return readDoubles(in, &value, 1) == 1; }

bool readInteger(std::istream& in, std::int64_t min, std::int64_t max, std::int64_t& value) {
  const std::istream::sentry usable(in, true);
  if (!usable) return false;
  std::streambuf* sb = in.rdbuf();
  std::ios_base::iostate state = std::ios_base::goodbit;
  int c = skipWhitespace(sb);
  bool valid = false;
  bool negative = false;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  if (c != kEnd) {
    if (c == '+' || c == '-') {
      negative = c == '-';
      c = sb->snextc();
    }
    unsigned base = 10;
    if (c == '0') {
      valid = true;
      base = 8;
      c = sb->snextc();
      if (c == 'x' || c == 'X') {
        base = 16;
        c = sb->snextc();
        valid = digitValue(c, base) >= 0;
      }
    } else {
      valid = isDigit(c);
    }
    // All digits are consumed, also when the value no longer fits.
    for (int d = digitValue(c, base); d >= 0; d = digitValue(c, base)) {
      if (magnitude > (UINT64_MAX - static_cast<unsigned>(d)) / base) overflow = true;
      magnitude = magnitude * base + static_cast<unsigned>(d);
      c = sb->snextc();
    }
  }
  if (c == kEnd) state |= std::ios_base::eofbit;

  std::int64_t number = 0;
  if (valid && !overflow) {
    constexpr auto kMaxMagnitude = static_cast<std::uint64_t>(INT64_MAX);
    if (!negative && magnitude <= kMaxMagnitude) {
      number = static_cast<std::int64_t>(magnitude);
    } else if (negative && magnitude <= kMaxMagnitude + 1) {
      number = magnitude == kMaxMagnitude + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    } else {
      valid = false;
    }
  }
  if (!valid || overflow || number < min || number > max) {
    in.setstate(state | std::ios_base::failbit);
    return false;
  }
  value = number;
  in.setstate(state);
  return true;
}

bool readInt(std::istream& in, int& value) {
  std::int64_t number = 0;
  if (!readInteger(in, INT_MIN, INT_MAX, number)) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace numread
