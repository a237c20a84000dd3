#include "number_read.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstring>
#include <istream>
#include <streambuf>
#include <system_error>

namespace numtext {

namespace {

using Traits = std::char_traits<char>;

constexpr int kEnd = Traits::eof();

// A stream buffer may throw from its refill: a file stream does on a read
// error. The readers then end as the stream's own extractors do, with
// badbit and whatever was read kept, so a failing disk ends the input like
// its end instead of ending the program.
constexpr std::ios_base::iostate kReadError = std::ios_base::badbit;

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
  while (c != kEnd && isSpace(static_cast<char>(c))) c = sb->snextc();
  return c;
}

// The digits of one number as it is read character by character, held in
// memory that does not depend on the number's length. The value is kept as
// 0.d1 d2 d3 ... times 10^point, with d1 the leading non-zero digit. The
// first kKeptDigits digits are kept; of the rest only whether one of them
// is non-zero matters (a sticky digit after the kept ones), since a decimal
// halfway between two doubles has at most 767 significant digits: the kept
// digits and the sticky one round to the same double as the whole number.
// The position of the point and the exponent saturate far beyond any range
// a double has, so no count wraps around however long the text is.
class BoundedDecimal {
 public:
  void integerDigit(char c) {
    if (kept_ == 0 && c == '0') return;  // a leading zero
    keep(c);
    point_ = saturated(point_ + 1);
  }
  void fractionDigit(char c) {
    if (kept_ == 0 && c == '0') {
      point_ = saturated(point_ - 1);
      return;
    }
    keep(c);
  }
  void exponentDigit(char c) { exponent_ = saturated(exponent_ * 10 + (c - '0')); }
  void negateExponent() { exponent_ = -exponent_; }

  // The nearest double to the number read; beyond the range of double the
  // largest double with the number's sign, below it zero with that sign.
  double value(bool negative) const {
    if (kept_ == 0) return negative ? -0.0 : 0.0;
    // Both terms lie within kSaturation, so the sum cannot overflow; the
    // text's exponent is clamped to a range from_chars takes as written.
    const long long scale = std::clamp(point_ + exponent_, -kTextExponentLimit, kTextExponentLimit);
    char text[kKeptDigits + 32];
    char* p = text;
    if (negative) *p++ = '-';
    *p++ = '0';
    *p++ = '.';
    p = std::copy(digits_, digits_ + kept_, p);
    if (sticky_) *p++ = '1';
    *p++ = 'e';
    p = std::to_chars(p, text + sizeof(text), scale).ptr;
    double result = 0.0;
    if (std::from_chars(text, p, result).ec == std::errc::result_out_of_range) {
      // 0.d1... x 10^scale lies in [10^(scale-1), 10^scale): a positive
      // scale is beyond DBL_MAX, any other is below the smallest subnormal.
      result = scale > 0 ? DBL_MAX : 0.0;
      if (negative) result = -result;
    }
    return result;
  }

 private:
  static constexpr int kKeptDigits = 800;
  // 10^17: ten times it plus a digit still fits in 64 bits.
  static constexpr long long kSaturation = 100'000'000'000'000'000;
  static constexpr long long kTextExponentLimit = 100'000;

  static long long saturated(long long x) { return std::clamp(x, -kSaturation, kSaturation); }

  void keep(char c) {
    if (kept_ < kKeptDigits) {
      digits_[kept_++] = c;
    } else if (c != '0') {
      sticky_ = true;
    }
  }

  char digits_[kKeptDigits];
  int kept_ = 0;
  bool sticky_ = false;
  long long point_ = 0;
  long long exponent_ = 0;
};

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
  BoundedDecimal number;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = sb->snextc();
  }
  bool any_digit = false;
  for (; isDigit(c); c = sb->snextc()) {
    number.integerDigit(static_cast<char>(c));
    any_digit = true;
  }
  if (c == '.') {
    for (c = sb->snextc(); isDigit(c); c = sb->snextc()) {
      number.fractionDigit(static_cast<char>(c));
      any_digit = true;
    }
  }
  bool valid = any_digit;
  if (valid && (c == 'e' || c == 'E')) {
    c = sb->snextc();
    const bool negative_exponent = c == '-';
    if (c == '+' || c == '-') c = sb->snextc();
    valid = isDigit(c);
    for (; isDigit(c); c = sb->snextc()) number.exponentDigit(static_cast<char>(c));
    if (negative_exponent) number.negateExponent();
  }
  if (c == kEnd) state |= std::ios_base::eofbit;
  if (!valid) {
    state |= std::ios_base::failbit;
    return false;
  }
  value = number.value(negative);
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

// A stream buffer over a text in memory, which it only reads, so that the
// character-wise reader can settle a number there.
class TextBuffer : public std::streambuf {
 public:
  TextBuffer(const char* begin, const char* end) {
    setg(const_cast<char*>(begin), const_cast<char*>(begin), const_cast<char*>(end));
  }
};

// The index of the stream's word that holds its attached ReadStop.
int readStopIndex() {
  static const int index = std::ios_base::xalloc();
  return index;
}

// Where the next number of a stream buffer starts, taken before it is read,
// since a number that cannot be read leaves its first characters consumed.
struct NextText {
  bool any = false;  // false at the end of the input
  std::uint64_t offset = ReadStop::kUnknown;
  char text[ReadStop::kTextBytes];
  std::size_t size = 0;

  explicit NextText(std::streambuf* sb) {
    if (skipWhitespace(sb) == kEnd) return;
    any = true;
    const auto position = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (position != std::streampos(std::streamoff(-1)))
      offset = static_cast<std::uint64_t>(std::streamoff(position));
    const char* p = GetArea::next(sb);
    const char* const end = GetArea::end(sb);
    while (p != end && size < sizeof(text) && !isSpace(*p)) text[size++] = *p++;
  }

  void tell(ReadStop& stop) const {
    stop.at_text = true;
    stop.offset = offset;
    stop.text.assign(text, size);
  }
};

// Reads into dst[stored ..] until count numbers are stored or one cannot
// be read; the end conditions met are added to state, and a stop at text
// that is no number to `stop` where there is one.
void readDoublesFrom(std::streambuf* sb, double* dst, std::size_t count, std::size_t& stored,
                     std::ios_base::iostate& state, ReadStop* stop) {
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
    if (stop != nullptr) {
      const NextText next(sb);
      if (!readDoubleByChar(sb, dst[stored], state)) {
        if (next.any) next.tell(*stop);
        break;
      }
    } else if (!readDoubleByChar(sb, dst[stored], state)) {
      break;
    }
    ++stored;
    if ((state & std::ios_base::eofbit) != 0) {
      if (stored < count) state |= std::ios_base::failbit;
      break;
    }
  }
}

// What the digits of an integer came to.
enum class Scanned { kNone, kValue, kBelow, kAbove };

// Reads one integer: kValue with number set, kBelow or kAbove for one
// beyond the 64-bit range, kNone for text that is no integer.
Scanned scanInteger(std::streambuf* sb, std::int64_t& number, std::ios_base::iostate& state) {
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
  if (!valid) return Scanned::kNone;
  constexpr auto kMaxMagnitude = static_cast<std::uint64_t>(INT64_MAX);
  if (!overflow && !negative && magnitude <= kMaxMagnitude) {
    number = static_cast<std::int64_t>(magnitude);
    return Scanned::kValue;
  }
  if (!overflow && negative && magnitude <= kMaxMagnitude + 1) {
    number = magnitude == kMaxMagnitude + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    return Scanned::kValue;
  }
  return negative ? Scanned::kBelow : Scanned::kAbove;
}

// scanInteger on a stream: nothing when it is failed or at its end. The end
// conditions met go into the stream; the caller adds failbit as it judges.
Scanned scanInteger(std::istream& in, std::int64_t& number) {
  const std::istream::sentry usable(in, true);
  if (!usable) return Scanned::kNone;
  std::ios_base::iostate state = std::ios_base::goodbit;
  Scanned scanned = Scanned::kNone;
  try {
    scanned = scanInteger(in.rdbuf(), number, state);
  } catch (...) {
    state |= kReadError;
  }
  in.setstate(state);
  return scanned;
}

}  // namespace

void attachReadStop(std::istream& in, ReadStop* stop) { in.pword(readStopIndex()) = stop; }

ReadStop* attachedReadStop(std::istream& in) {
  return static_cast<ReadStop*>(in.pword(readStopIndex()));
}

std::size_t readDoublesInText(const char* begin, const char* end, double* dst, std::size_t most,
                              bool& stopped, const char** stop_at) {
  stopped = false;
  std::size_t stored = 0;
  const char* p = begin;
  while (stored < most) {
    p = skipWhitespace(p, end);
    if (p == end) break;
    if (const char* stop = readDoubleInArea(p, end, dst[stored]); stop != nullptr) {
      p = stop;
    } else {
      // A number that touches the end of the text, one out of range, or
      // text that is none: as the stream's reader settles them.
      TextBuffer rest(p, end);
      std::ios_base::iostate state = std::ios_base::goodbit;
      if (!readDoubleByChar(&rest, dst[stored], state)) {
        stopped = true;
        if (stop_at != nullptr) *stop_at = p;
        break;
      }
      p = GetArea::next(&rest);
    }
    ++stored;
  }
  return stored;
}

std::size_t readDoubles(std::istream& in, double* dst, std::size_t count) {
  const std::istream::sentry usable(in, true);
  if (!usable) return 0;
  std::ios_base::iostate state = std::ios_base::goodbit;
  std::size_t stored = 0;
  ReadStop* const stop = attachedReadStop(in);
  try {
    readDoublesFrom(in.rdbuf(), dst, count, stored, state, stop);
  } catch (...) {
    state |= kReadError;
  }
  if (stop != nullptr) stop->stored += stored;
  in.setstate(state);
  return stored;
}

bool readDouble(std::istream& in, double& value) { return readDoubles(in, &value, 1) == 1; }

bool readInteger(std::istream& in, std::int64_t min, std::int64_t max, std::int64_t& value) {
  std::int64_t number = 0;
  if (scanInteger(in, number) == Scanned::kValue && number >= min && number <= max) {
    value = number;
    return true;
  }
  in.setstate(std::ios_base::failbit);
  return false;
}

bool readInt(std::istream& in, int& value) {
  std::int64_t number = 0;
  if (!readInteger(in, INT_MIN, INT_MAX, number)) return false;
  value = static_cast<int>(number);
  return true;
}

bool readIntOrNearest(std::istream& in, int& value) {
  std::int64_t number = 0;
  const Scanned scanned = scanInteger(in, number);
  if (scanned == Scanned::kValue && number >= INT_MIN && number <= INT_MAX) {
    value = static_cast<int>(number);
    return true;
  }
  const bool below = scanned == Scanned::kBelow || (scanned == Scanned::kValue && number < INT_MIN);
  const bool above = scanned == Scanned::kAbove || (scanned == Scanned::kValue && number > INT_MAX);
  if (below) value = INT_MIN;
  if (above) value = INT_MAX;
  in.setstate(std::ios_base::failbit);
  return false;
}

}  // namespace numtext
