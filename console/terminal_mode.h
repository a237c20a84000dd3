// Switching the terminal on standard input into the mode in which single key
// presses are read, and back.
#pragma once

namespace console::detail {

// While an object lives, the terminal on standard input delivers each byte as
// it is typed and does not echo it; everything else (Ctrl+C raising SIGINT,
// output processing) stays as it was. The modes found at the first switch are
// saved once and put back when the object goes, at exit, on SIGINT, SIGTERM
// and SIGHUP, and while the program is stopped by Ctrl+Z (SIGTSTP); when it
// goes on (SIGCONT) inside the key read, the key mode comes back. Does
// nothing when standard input is no terminal.
class KeyModeScope {
 public:
  KeyModeScope();
  ~KeyModeScope();
  KeyModeScope(const KeyModeScope&) = delete;
  KeyModeScope& operator=(const KeyModeScope&) = delete;
};

}  // namespace console::detail
