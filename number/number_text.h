// The number text form: the one text in which every stream of the program
// prints a double. Formatting is kept apart from the streams so that it can be
// tested and timed on its own.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <iosfwd>

namespace tasks {
class Executor;
}

namespace numtext {

// Room that formatNumber needs at out: more than the longest text, sign and
// exponent included (16 characters), since the characters are stored in
// whole words that may reach past the text's end.
inline constexpr std::size_t kMaxNumberText = 32;

// Writes the number text form of v into out (no padding, no terminating
// zero) and returns its length. With show_point the trailing zeros and the
// point stay; without it they are removed. out must have room for
// kMaxNumberText characters; those past the text may be overwritten.
std::size_t formatNumber(double v, bool show_point, char* out);

namespace detail {

// The mantissa of the text: the digits of the rounded scaled value m
// (0 < m < 10) with the point, as formatNumber places them: lead is the
// decimal exponent of the first digit in fixed notation, 0 in scientific.
// Open to tests, which reach values of m that no double leads to. Returns
// the end of the text; out needs room as for formatNumber.
char* writeMantissa(long double m, int lead, bool show_point, char* out);

}  // namespace detail

// A row of a written matrix: every value right-aligned in a field of
// kRowField characters, a longer text written whole, then a newline.
inline constexpr std::size_t kRowField = 14;

// Room that formatRow needs for a row of count values.
constexpr std::size_t rowRoom(std::size_t count) { return count * kMaxNumberText + 1; }

// Writes the row of count values at out, padded with fill, and returns its
// end. A number is formatted behind a field's worth of fill characters, so
// that its field is one copy of fixed length, whatever the length of the
// text.
template <class Value>
char* formatRow(const Value* row, std::size_t count, bool show_point, char fill, char* out) {
  char padded[kRowField + kMaxNumberText];
  std::memset(padded, fill, kRowField);
  char* const text = padded + kRowField;
  for (std::size_t j = 0; j < count; ++j) {
    const std::size_t length = formatNumber(static_cast<double>(row[j]), show_point, text);
    if (length <= kRowField) {
      std::memcpy(out, text + length - kRowField, kRowField);
      out += kRowField;
    } else {
      std::memcpy(out, text, length);
      out += length;
    }
  }
  *out++ = '\n';
  return out;
}

// Writes rows 0 .. rows - 1 on out in order, each as format(row, buffer)
// puts it into a buffer of room characters (returning its end), each with
// one write followed by a flush, as a row written on its own. The rows are
// formatted by the executor's threads, a few ahead of the one written.
// Once out has failed the rest is neither formatted nor written.
void writeRowsInParallel(std::ostream& out, std::size_t rows, std::size_t room,
                         const std::function<char*(std::size_t row, char* buffer)>& format,
                         tasks::Executor& executor);

// Writes v on out in the number text form: the stream's show-point flag
// decides the trailing zeros, its field width the blanks put in front.
// The width is reset to 0 afterwards, as for any formatted item.
void writeNumber(std::ostream& out, double v);

}  // namespace numtext
