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
#include <string>

namespace tasks {
class Executor;
}

namespace numtext {

// The whitespace that separates numbers: blank, tab, newline, vertical tab,
// form feed and carriage return.
constexpr bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Optional sign, digits with an optional point (at least one digit), an
// optional exponent. Beyond the range of double: the largest double with
// the number's sign; below the smallest subnormal: zero with that sign. The
// stream stays good in both cases.
bool readDouble(std::istream& in, double& value);

// How far readDoubles and readDoublesInParallel got on a stream, for a
// caller that tells what was not read: attached to the stream, it is
// filled by every such read on it.
struct ReadStop {
  static constexpr std::uint64_t kUnknown = UINT64_MAX;
  // The first characters of the text kept, at most this many.
  static constexpr std::size_t kTextBytes = 64;

  std::uint64_t stored = 0;  // numbers stored by all the reads
  bool at_text = false;      // a read stopped at text that is no number
  // That text's position in the stream (its buffer's pubseekoff), or
  // kUnknown where the buffer tells none; and its first characters, up to
  // whitespace (fewer where the buffer held no more at hand).
  std::uint64_t offset = kUnknown;
  std::string text;
};

// Attaches `stop` to the stream, or detaches it (nullptr); it must live
// while it is attached.
void attachReadStop(std::istream& in, ReadStop* stop);

// The ReadStop attached to the stream, or nullptr.
ReadStop* attachedReadStop(std::istream& in);

// Reads up to count doubles into dst, stopping at the first that cannot be
// read. Returns how many were stored.
std::size_t readDoubles(std::istream& in, double* dst, std::size_t count);

// Reads the numbers of the text [begin, end) into dst, at most `most`, as
// readDoubles reads them from a stream that holds this text and then ends:
// the text must end where the input ends or in whitespace, so that no
// number is cut. Returns how many were stored; stopped tells whether the
// reading stopped at text that is no number, and stop_at, where given, is
// then set to where that text starts.
std::size_t readDoublesInText(const char* begin, const char* end, double* dst, std::size_t most,
                              bool& stopped, const char** stop_at = nullptr);

// The pieces the parallel reader takes from a stream, in characters: large
// enough that the threads seldom meet, small enough that a few in flight
// take little memory.
inline constexpr std::size_t kReadPiece = std::size_t{1} << 18;

// Reads up to count doubles into the elements of rows (each cols long,
// filled row by row), with exactly the values and the stop of readDoubles,
// the numbers parsed by the executor's threads. The stream is read in
// pieces of at most `piece` characters, cut after whitespace, never
// seeking; a piece that the stream does not have at hand is waited for only
// when every piece read before it has been parsed, so a FIFO whose writer
// pauses holds up nothing that is already read. More text than the numbers
// need may be consumed; no more than a few pieces are held at once. A read
// error ends the input like its end, with badbit. Returns how many numbers
// were stored.
std::size_t readDoublesInParallel(std::istream& in, double* const* rows, std::size_t cols,
                                  std::size_t count, tasks::Executor& executor,
                                  std::size_t piece = kReadPiece);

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

}  // namespace numtext
