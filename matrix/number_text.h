// The number text form: the one text in which every stream of the program
// prints a double. Formatting is kept apart from the streams so that it can be
// tested and timed on its own.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace numtext {

// Longest text formatNumber can produce, sign and exponent included.
inline constexpr std::size_t kMaxNumberText = 32;

// Writes the number text form of v into out (no padding, no terminating
// zero) and returns its length. With show_point the trailing zeros and the
// point stay; without it they are removed.
std::size_t formatNumber(double v, bool show_point, char* out);

// Writes v on out in the number text form: the stream's show-point flag
// decides the trailing zeros, its field width the blanks put in front.
// The width is reset to 0 afterwards, as for any formatted item.
void writeNumber(std::ostream& out, double v);

}  // namespace numtext
