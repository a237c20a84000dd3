// An independent scanner for the input syntax of numbers, written for the
// fuzz targets to judge the readers by. It works on the whole text at once
// and says where a number starts and ends, and what it is; it knows nothing
// of streams.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace grammar {

inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline std::size_t skipSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  return at;
}

struct DoubleToken {
  bool valid = false;
  std::size_t begin = 0;  // first character of the number, sign included
  std::size_t end = 0;    // one past its last character
  double value = 0.0;     // valid only: the nearest double, ±DBL_MAX beyond
};

// Optional sign, digits with an optional point (at least one digit in all),
// then an optional exponent that must have digits once its letter is there.
inline DoubleToken scanDouble(std::string_view text, std::size_t at) {
  DoubleToken token;
  std::size_t p = skipSpace(text, at);
  token.begin = p;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
  std::size_t digits = 0;
  while (p < text.size() && isDigit(text[p])) ++p, ++digits;
  if (p < text.size() && text[p] == '.') {
    ++p;
    while (p < text.size() && isDigit(text[p])) ++p, ++digits;
  }
  if (digits == 0) return token;
  if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
    ++p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
    if (p == text.size() || !isDigit(text[p])) return token;
    while (p < text.size() && isDigit(text[p])) ++p;
  }
  token.valid = true;
  token.end = p;
  // strtod rounds correctly; the token holds nothing else it would take
  // (no hexadecimal, no "inf"), and the C locale has '.' as its point.
  const std::string copy(text.substr(token.begin, token.end - token.begin));
  token.value = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(token.value)) token.value = std::copysign(DBL_MAX, token.value);
  return token;
}

struct IntegerToken {
  bool valid = false;     // the syntax is an integer
  bool settled = true;    // false: the rules leave the outcome open ("0x" alone)
  bool fits = false;      // valid and within the 64-bit signed range
  std::size_t end = 0;    // one past the last digit
  std::int64_t value = 0;
};

inline int digitIn(char c, int base) {
  int d = 99;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  return d < base ? d : -1;
}

// Optional sign, then 0x/0X and hex digits, 0 and octal digits, or decimal
// digits. Every digit of the base is part of the number, also past 64 bits.
inline IntegerToken scanInteger(std::string_view text, std::size_t at) {
  IntegerToken token;
  std::size_t p = skipSpace(text, at);
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  int base = 10;
  if (p < text.size() && text[p] == '0') {
    base = 8;
    if (p + 1 < text.size() && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
      if (p + 2 == text.size() || digitIn(text[p + 2], 16) < 0) {
        token.settled = false;
        return token;
      }
      base = 16;
      p += 2;
    }
  } else if (p == text.size() || !isDigit(text[p])) {
    return token;
  }
  token.valid = true;
  std::uint64_t magnitude = 0;
  bool wide = false;  // beyond 64 bits
  for (; p < text.size() && digitIn(text[p], base) >= 0; ++p) {
    const auto d = static_cast<std::uint64_t>(digitIn(text[p], base));
    const auto b = static_cast<std::uint64_t>(base);
    if (magnitude > (UINT64_MAX - d) / b) wide = true;
    magnitude = magnitude * b + d;
  }
  token.end = p;
  const std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0);
  if (wide || magnitude > limit) return token;
  token.fits = true;
  // -magnitude in unsigned arithmetic is the two's complement of the value.
  token.value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  return token;
}

}  // namespace grammar
