#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <string_view>

#include "console.h"
#include "key_decoder.h"
#include "line_buffer.h"
#include "line_editor.h"
#include "page.h"
#include "terminal_bytes.h"
#include "terminal_mode.h"

namespace console {

namespace {

using detail::Wait;

// Writes the echo of typed text straight to the terminal, after what the
// program has written so far. When standard output goes elsewhere the echo
// still goes to the terminal, as the terminal's own echo would.
void echoToTerminal(std::string_view text) {
  std::cout.flush();
  const int fd = isatty(STDOUT_FILENO) != 0 ? STDOUT_FILENO : STDIN_FILENO;
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put > 0) {
      text.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd output{fd, POLLOUT, 0};
      poll(&output, 1, -1);
    } else if (put == 0 || errno != EINTR) {
      return;
    }
  }
}

std::string& droppedLineNotice() {
  static std::string line;
  return line;
}

// The program's one reader of the terminal: every byte typed goes into one
// queue, from which key reads take keys and std::cin takes edited lines.
class Keyboard {
 public:
  Keyboard() : saved_cin_buffer_(std::cin.rdbuf(&lines_)) {
    editor_.onDroppedLine([] {
      if (!droppedLineNotice().empty()) std::cerr << droppedLineNotice() << std::endl;
    });
  }
  ~Keyboard() {
    std::cin.rdbuf(saved_cin_buffer_);
    detail::restoreTerminalModes();
  }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  int nextKey() {
    // Ctrl+D ended the last line read: std::cin takes lines again.
    if (lines_.takeEndKey()) std::cin.clear();
    // A prompt's read is over by the time a key is read.
    editor_.setPrompt({}, false);
    return keys_.nextKey();
  }

  void prompt(std::string_view text, bool decimal_comma) {
    editor_.setPrompt(text, decimal_comma);
  }

  void dropTyped() {
    bytes_.drop();
    keys_.forgetKept();
  }

 private:
  // After a stop the shell has written over the screen: the prompt and the
  // line being typed, or the page that waits for a key, are shown again.
  void showAgain() {
    if (editor_.showAgain() || !outputIsTerminal()) return;
    const std::string& page = detail::shownPage();
    if (!page.empty()) echoToTerminal(std::string(detail::kClearScreen) + page);
  }

  detail::TerminalBytes bytes_{STDIN_FILENO, [this] { showAgain(); }};
  detail::KeyDecoder keys_{[this](Wait wait) { return bytes_.take(wait); }};
  detail::LineEditor editor_{keys_, echoToTerminal, terminalColumns};
  detail::LineBuffer lines_{editor_};
  std::streambuf* const saved_cin_buffer_;
};

// The keyboard, taken at the first use when standard input is a terminal;
// null otherwise.
Keyboard* terminalKeyboard() {
  static const bool on_terminal = detail::enterReaderMode();
  if (!on_terminal) return nullptr;
  static Keyboard keyboard;
  return &keyboard;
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
  Keyboard* const keyboard = terminalKeyboard();
  return keyboard != nullptr ? keyboard->nextKey() : readStreamByte();
}

void showPrompt(std::string_view prompt, Comma comma) {
  std::cout << prompt << std::flush;
  if (Keyboard* const keyboard = terminalKeyboard())
    keyboard->prompt(prompt, comma == Comma::kDecimalPoint);
}

void takeKeyboard() { terminalKeyboard(); }

void setDroppedLineNotice(std::string_view line) { droppedLineNotice() = line; }

void dropTypedKeys() {
  if (Keyboard* const keyboard = terminalKeyboard()) keyboard->dropTyped();
}

}  // namespace console
