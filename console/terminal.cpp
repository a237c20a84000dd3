#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "signal_action.h"
#include "terminal_mode.h"

namespace {

using console::detail::installIfDefault;
using console::detail::setAction;

// The modes the terminal had when the program took it, and reader mode
// made from them. Written once, before any handler that reads them is
// installed.
termios g_original_modes;
termios g_reader_modes;
volatile std::sig_atomic_t g_have_original = 0;
// Set while the terminal may be in reader mode; set before switching and
// cleared after switching back, so a signal between the two still restores.
volatile std::sig_atomic_t g_modes_changed = 0;
// Set while the program owns the terminal, so that a program continued
// after a stop gets reader mode back.
volatile std::sig_atomic_t g_reader_active = 0;
// Set when the program went on after a stop while it owned the terminal:
// what the shell wrote meanwhile may cover the prompt.
volatile std::sig_atomic_t g_continued = 0;
// The file status flags of standard input and output as found (-1: not a
// terminal). A terminal that an earlier program left non-blocking is made
// blocking for the run, so that no output is lost to EAGAIN, and given back
// non-blocking.
constexpr int kStandardFds[] = {STDIN_FILENO, STDOUT_FILENO};
int g_original_flags[2] = {-1, -1};

// Every signal whose default action ends the program: the terminal is given
// back before it takes effect.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,
    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The functions below run from the signal handlers as well, so they make
// async-signal-safe calls only. TCSANOW: a switch must not throw away input
// typed ahead.
void restoreOriginalModes() {
  if (g_modes_changed == 0) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_original_modes);
  for (int fd : kStandardFds) {
    const int flags = g_original_flags[fd];
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) fcntl(fd, F_SETFL, flags);
  }
  g_modes_changed = 0;
}

void switchToReaderMode() {
  g_modes_changed = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_reader_modes);
  for (int fd : kStandardFds) {
    const int flags = g_original_flags[fd];
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
}

// Outside the signal handlers: the output still buffered goes out before the
// terminal may be non-blocking again.
void flushAndRestore() {
  std::fflush(stdout);
  restoreOriginalModes();
}

// Puts the modes back, then lets the signal do what it would have done. The
// signal stays blocked inside the handler, so the raised one is delivered,
// with the default disposition, as soon as the handler returns; a fault
// signal that the handler returns from strikes again with the default
// disposition in any case.
void restoreAndReraise(int signal_number) {
  restoreOriginalModes();
  setAction(signal_number, SIG_DFL);
  raise(signal_number);
}

void resumeReading() {
  if (g_reader_active == 0) return;
  switchToReaderMode();
  g_continued = 1;
}

// Ctrl+Z: the shell gets the terminal back as it was, the program stops as
// it would without the handler, and once it goes on gets reader mode back.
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
  resumeReading();
  errno = saved_errno;
}

// SIGCONT: reader mode comes back, also after a stop by SIGSTOP, which no
// handler sees, during which the shell may have set the terminal to its own
// modes.
void resumeOnContinue(int) {
  const int saved_errno = errno;
  resumeReading();
  errno = saved_errno;
}

void installSignalHandlers() {
  for (int signal_number : kEndingSignals) installIfDefault(signal_number, restoreAndReraise);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    installIfDefault(signal_number, restoreAndReraise);
  installIfDefault(SIGTSTP, stopWithOriginalModes);
  installIfDefault(SIGCONT, resumeOnContinue);
}

bool saveOriginalModesOnce() {
  if (g_have_original != 0) return true;
  if (tcgetattr(STDIN_FILENO, &g_original_modes) != 0) return false;
  g_reader_modes = g_original_modes;
  g_reader_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  g_reader_modes.c_cc[VMIN] = 1;
  g_reader_modes.c_cc[VTIME] = 0;
  for (int fd : kStandardFds)
    if (isatty(fd) != 0) g_original_flags[fd] = fcntl(fd, F_GETFL);
  g_have_original = 1;
  // Also covers std::exit from deep inside the program (the matrix library
  // stops that way when storage runs out).
  std::atexit(flushAndRestore);
  installSignalHandlers();
  return true;
}

}  // namespace

namespace console::detail {

bool enterReaderMode() {
  if (isatty(STDIN_FILENO) == 0 || !saveOriginalModesOnce()) return false;
  g_reader_active = 1;
  switchToReaderMode();
  return true;
}

bool takeContinued() {
  const bool continued = g_continued != 0;
  g_continued = 0;
  return continued;
}

sigset_t continueSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTSTP);
  sigaddset(&signals, SIGCONT);
  return signals;
}

void restoreTerminalModes() {
  g_reader_active = 0;
  flushAndRestore();
}

}  // namespace console::detail
