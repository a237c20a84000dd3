#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <mutex>

#include "console.h"
#include "signal_action.h"

namespace {

// Set when the terminal's size may have changed since it was last taken.
volatile std::sig_atomic_t g_size_changed = 1;

void noteNewSize(int) { g_size_changed = 1; }

}  // namespace

namespace console {

int terminalColumns() {
  static std::once_flag watching;
  std::call_once(watching, [] { detail::installIfDefault(SIGWINCH, noteNewSize); });
  static int columns = 0;
  if (g_size_changed != 0) {
    g_size_changed = 0;
    winsize size{};
    columns = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }
  return columns;
}

}  // namespace console
