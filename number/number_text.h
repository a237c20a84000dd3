// The number text form: the one text in which every stream of the program
// prints a double. Formatting is kept apart from the streams so that it can be
// tested and timed on its own.
#pragma once

#include <cstddef>
#include <iosfwd>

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

// Writes v on out in the number text form: the stream's show-point flag
// decides the trailing zeros, its field width the blanks put in front.
// The width is reset to 0 afterwards, as for any formatted item.
void writeNumber(std::ostream& out, double v);

}  // namespace numtext
