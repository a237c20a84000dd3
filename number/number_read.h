// Readers for numbers in the program's input syntax. They scan the stream
// buffer directly (no per-character formatted extraction) and leave the
// stream positioned just after the last character of the number read.
//
// On success the target is set and true is returned. When no number can be
// read the stream's failbit is set, the target keeps its value and false is
// returned; a stream that is already failed or at its end reads nothing.
// Characters taken as the start of a number stay consumed when the text
// turns out to be none (the "-" of "-x", the "1e" of "1ex"); the character
// that stopped the read stays in the stream.
//
// The memory a read uses does not depend on the length of the number: a
// number of any length, and an exponent of any length, read as the nearest
// double. A stream buffer that throws while it is read (as a file stream
// does on a read error) ends the read with badbit set; what was stored
// before stays, and the exception goes no further.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace numread {

// Optional sign, digits with an optional point (at least one digit), an
// optional exponent. Beyond the range of double: the largest double with
// the number's sign; below the smallest subnormal: zero with that sign. The
// stream stays good in both cases.
bool readDouble(std::istream& in, double& value);

// Reads up to count doubles into dst, stopping at the first that cannot be
// read. Returns how many were stored.
std::size_t readDoubles(std::istream& in, double* dst, std::size_t count);

// Optional sign, then 0x/0X and hex digits, 0 and octal digits, or decimal
// digits. A value outside [min, max] is a failed read; so is 0x with no hex
// digit after it, since a stream cannot look two characters ahead to give
// back the x and read 0. The digits are consumed in both cases.
bool readInteger(std::istream& in, std::int64_t min, std::int64_t max,
                 std::int64_t& value);

// readInteger for an int target (std::int32_t is int on this platform).
bool readInt(std::istream& in, int& value);

// readInt, except that an integer outside int is stored as the nearer of
// INT_MIN and INT_MAX, as a stream's own extraction of an int does; the
// read still fails. Text that is no integer leaves value as it was.
bool readIntOrNearest(std::istream& in, int& value);

}  // namespace numread
