#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "console.h"
#include "terminal_mode.h"

namespace {

// The modes the terminal had before the first key read, and the key mode
// made from them. Written once, before any handler that reads them is
// installed.
termios g_original_modes;
termios g_key_modes;
volatile std::sig_atomic_t g_have_original = 0;
// Set while the terminal may be in key mode; set before switching and
// cleared after switching back, so a signal between the two still restores.
volatile std::sig_atomic_t g_modes_changed = 0;
// Set while a key read is in progress, so that a program continued inside
// one gets its key mode back.
volatile std::sig_atomic_t g_key_read_active = 0;

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};

// The functions below run from the signal handlers as well, so they make
// async-signal-safe calls only. TCSANOW: a switch must not throw away input
// typed ahead.
void restoreOriginalModes() {
  if (g_modes_changed == 0) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_original_modes);
  g_modes_changed = 0;
}

void enterKeyMode() {
  g_modes_changed = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_key_modes);
}

void setAction(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // The handlers never interrupt one another. SA_RESTART: a line being read
  // from the terminal when the program stops goes on being read after it.
  sigemptyset(&action.sa_mask);
  for (int blocked : kHandledSignals) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Puts the modes back, then lets the signal do what it would have done. The
// signal stays blocked inside the handler, so the raised one is delivered,
// with the default disposition, as soon as the handler returns.
void restoreAndReraise(int signal_number) {
  restoreOriginalModes();
  setAction(signal_number, SIG_DFL);
  raise(signal_number);
}

void resumeKeyRead() {
  if (g_key_read_active != 0) enterKeyMode();
}

// Ctrl+Z: the shell gets the terminal back as it was, the program stops as
// it would without the handler, and once it goes on a key read in progress
// gets its key mode back.
void stopWithOriginalModes(int) {
  const int saved_errno = errno;
  restoreOriginalModes();
  setAction(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // The program stops here until SIGCONT comes; in a process group with no
  // shell to continue it the stop is dropped and this returns at once.
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  setAction(SIGTSTP, stopWithOriginalModes);
  resumeKeyRead();
  errno = saved_errno;
}

// SIGCONT: a key read in progress gets its key mode back, also after a stop
// by SIGSTOP, which no handler sees, during which the shell may have set the
// terminal to its own modes.
void resumeOnContinue(int) {
  const int saved_errno = errno;
  resumeKeyRead();
  errno = saved_errno;
}

// Only signals still at their default disposition get a handler: one that
// the caller ignores (nohup) or handles itself is left alone.
void installSignalHandlers() {
  const auto installIfDefault = [](int signal_number, void (*handler)(int)) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    setAction(signal_number, handler);
  };
  for (int signal_number : kRestoringSignals) installIfDefault(signal_number, restoreAndReraise);
  installIfDefault(SIGTSTP, stopWithOriginalModes);
  installIfDefault(SIGCONT, resumeOnContinue);
}

bool saveOriginalModesOnce() {
  if (g_have_original != 0) return true;
  if (tcgetattr(STDIN_FILENO, &g_original_modes) != 0) return false;
  g_key_modes = g_original_modes;
  g_key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  g_key_modes.c_cc[VMIN] = 1;
  g_key_modes.c_cc[VTIME] = 0;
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
  g_key_read_active = 1;
  enterKeyMode();
}

KeyModeScope::~KeyModeScope() {
  g_key_read_active = 0;
  restoreOriginalModes();
}

}  // namespace detail

void restoreTerminal() { restoreOriginalModes(); }

}  // namespace console
