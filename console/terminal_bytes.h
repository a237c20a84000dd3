// The bytes typed on the terminal, in one queue that key reads and line
// reads take from in turn.
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "key_decoder.h"
#include "terminal_mode.h"

namespace console::detail {

// Reads whatever the terminal on a descriptor has into a queue and hands it
// out byte by byte: the byte source of a KeyDecoder.
class TerminalBytes {
 public:
  // `after_continue` runs before a wait for input when the program has gone
  // on after a stop since the last one, as `take_continued` (with the
  // signals of continueSignals held) tells, also when the stop came just
  // before the wait rather than during it.
  explicit TerminalBytes(int fd, std::function<void()> after_continue = [] {},
                         bool (*take_continued)() = takeContinued)
      : fd_(fd), after_continue_(std::move(after_continue)), take_continued_(take_continued) {}

  // The next byte, kTimedOut when none came within the wait, or kEndOfInput
  // once the terminal is gone (hung up, or a read failed).
  int take(Wait wait);

  // Throws away what was typed and not yet taken, queued or still with the
  // terminal.
  void drop();

 private:
  // Waits up to `wait` for the terminal to have input; false when it ran out.
  bool inputArrives(Wait wait) const;
  // Reads what the terminal has into the queue; false once it is gone.
  bool fill();

  const int fd_;
  const std::function<void()> after_continue_;
  bool (*const take_continued_)();
  std::deque<unsigned char> queue_;
  bool ended_ = false;
};

}  // namespace console::detail
