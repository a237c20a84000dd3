// A byte source for the key decoder that plays a script of bytes and
// pauses: kPause in a script is a wait that runs out before the next byte
// comes.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "console.h"
#include "key_decoder.h"

inline constexpr int kPause = console::detail::kTimedOut;

// Notes each wait asked for. A pause while the decoder waits for a new key
// just passes; after the script comes the end of input.
struct ByteScript {
  explicit ByteScript(std::vector<int> script_bytes) : bytes(std::move(script_bytes)) {}

  std::vector<int> bytes;
  std::size_t next = 0;
  std::vector<console::detail::Wait> waits;

  int operator()(console::detail::Wait wait) {
    waits.push_back(wait);
    while (wait == console::detail::Wait::kForever && next < bytes.size() && bytes[next] == kPause)
      ++next;
    return next < bytes.size() ? bytes[next++] : console::kEndOfInput;
  }
};
