#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "console.h"
#include "terminal_mode.h"

namespace {

// The modes the terminal had before the first key read. Written once, before
// any handler that reads it is installed.
termios g_original_modes;
volatile std::sig_atomic_t g_have_original = 0;
// Set while the terminal may be in key mode; set before switching and
// cleared after switching back, so a signal between the two still restores.
volatile std::sig_atomic_t g_modes_changed = 0;

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Runs from the signal handler as well, so it makes async-signal-safe calls
// only. TCSANOW: the switch must not throw away input typed ahead.
void restoreOriginalModes() {
  if (g_modes_changed == 0) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_original_modes);
  g_modes_changed = 0;
}

// Puts the modes back, then lets the signal do what it would have done. The
// signal stays blocked inside the handler, so the raised one is delivered,
// with the default disposition, as soon as the handler returns.
void restoreAndReraise(int signal_number) {
  restoreOriginalModes();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

// Only signals still at their default disposition get the handler: one that
// the caller ignores (nohup) or handles itself is left alone.
void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = restoreAndReraise;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kRestoringSignals) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : kRestoringSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

bool saveOriginalModesOnce() {
  if (g_have_original != 0) return true;
  if (tcgetattr(STDIN_FILENO, &g_original_modes) != 0) return false;
  g_have_original = 1;
  // Also covers std::exit from deep inside the program (the matrix library
  // stops that way when storage runs out).
  std::atexit(restoreOriginalModes);
  installSignalHandlers();
  return true;
}

}  // namespace

namespace console {

namespace detail {

KeyModeScope::KeyModeScope() {
  if (isatty(STDIN_FILENO) == 0 || !saveOriginalModesOnce()) return;
  termios key_mode = g_original_modes;
  key_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  key_mode.c_cc[VMIN] = 1;
  key_mode.c_cc[VTIME] = 0;
  g_modes_changed = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
}

KeyModeScope::~KeyModeScope() { restoreOriginalModes(); }

}  // namespace detail

void restoreTerminal() { restoreOriginalModes(); }

}  // namespace console
