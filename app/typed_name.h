// Reading a file name typed at a prompt, in memory bounded whatever its
// length.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace app {

struct TypedName {
  // The name as typed, or its first kKeptNameBytes bytes (cut at the start
  // of a UTF-8 character) when it is longer: enough for a message.
  std::string kept;
  // How many bytes the whole name has.
  std::size_t bytes = 0;
};

inline constexpr std::size_t kKeptNameBytes = 4096;

// Reads one whitespace-delimited word as `in >> word` does: whitespace in
// front is skipped, the word ends in front of the next whitespace, and the
// stream fails when no character was read. The part beyond kKeptNameBytes
// is read to its end without being stored.
TypedName readTypedName(std::istream& in);

}  // namespace app
