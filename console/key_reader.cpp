#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <string>

#include "console.h"
#include "key_decoder.h"
#include "terminal_mode.h"

namespace console {

namespace {

using detail::Wait;

// A terminal sends the bytes of one key's escape sequence in one burst, so
// they follow the ESC within a few milliseconds even over a network, while
// nobody presses Esc and then another key within 100 ms. An ESC with nothing
// after it for 100 ms is therefore the Esc key.
constexpr std::chrono::milliseconds kEscapeGap{100};
// The further bytes of a sequence already started; the timeout only keeps a
// sequence cut short from waiting for the next key press.
constexpr std::chrono::milliseconds kSequenceByteWait{100};

// Waits until standard input has something to read (a byte, the end, or an
// error for read to report) or the wait runs out.
bool inputArrivesWithin(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;
  }
}

// One byte straight from the terminal with read(2): text that std::cin or
// stdio have already buffered stays where it is, for the next prompt.
int readTerminalByte(Wait wait) {
  if (wait != Wait::kForever &&
      !inputArrivesWithin(wait == Wait::kEscapeGap ? kEscapeGap : kSequenceByteWait))
    return detail::kTimedOut;
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return kEndOfInput;
  }
}

// Not a terminal: the key is the next byte of the stream std::cin reads,
// whatever state std::cin is in. An ESC is Esc: a script is its bytes.
int readStreamByte() {
  std::streambuf* const input = std::cin.rdbuf();
  if (input == nullptr) return kEndOfInput;
  using Traits = std::char_traits<char>;
  const Traits::int_type byte = input->sbumpc();
  return Traits::eq_int_type(byte, Traits::eof()) ? kEndOfInput : byte;
}

}  // namespace

int readKey() {
  std::cout.flush();
  if (isatty(STDIN_FILENO) == 0) return readStreamByte();
  static detail::KeyDecoder terminal_keys(readTerminalByte);
  const detail::KeyModeScope key_mode;
  return terminal_keys.nextKey();
}

}  // namespace console
