#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// How often a state that gives no event to poll for is looked at again.
constexpr std::chrono::milliseconds kRecheck = 5ms;

std::chrono::milliseconds leftUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return std::max(0ms, left);
}

// The program's process, between fork and exec: system calls only. It
// becomes a job of its own in the foreground of the terminal, as a shell
// with job control starts it; SIGTTOU is held off while it takes the
// terminal from the background.
[[noreturn]] void startProgram(int terminal, char* const argv[], const char* directory,
                               const PtyOptions& options) {
  setpgid(0, 0);
  sigset_t hold;
  sigemptyset(&hold);
  sigaddset(&hold, SIGTTOU);
  sigprocmask(SIG_BLOCK, &hold, nullptr);
  tcsetpgrp(terminal, getpid());
  for (int fd = 0; fd <= 2; ++fd) dup2(terminal, fd);
  if (terminal > 2) close(terminal);
  if (options.nonblocking)
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // The program must meet the signals with their usual dispositions, even
  // when the test runner ignores or blocks some of them.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number)
    signal(signal_number, SIG_DFL);
  for (int signal_number : options.ignored_signals) signal(signal_number, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (chdir(directory) != 0) _exit(126);
  execv(argv[0], argv);
  _exit(127);
}

// Ends the way the program ended, so the test sees the program's status.
[[noreturn]] void endLike(int status) {
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

// The shell's stand-in, between fork and _exit: system calls only. It leads
// the session of the terminal and stays the program's parent, so that the
// program's process group is not orphaned and Ctrl+Z really stops it (the
// kernel drops stop signals sent to an orphaned group). It tells the test
// the program's process id, shows every stop of the program by stopping
// itself, continues the program when continued (as fg does), and ends as
// the program ended. It keeps the terminal's file description, which the
// program shares, to report the file status flags the program left on it.
[[noreturn]] void startShell(int terminal, int master, int pid_report, int flags_report,
                             char* const argv[], const char* directory,
                             const PtyOptions& options) {
  setsid();
  if (ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(126);
  close(master);
  const pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) startProgram(terminal, argv, directory, options);
  if (write(pid_report, &job, sizeof job) != sizeof job) _exit(126);
  close(pid_report);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job) {
      if (errno == EINTR) continue;
      _exit(125);
    }
    if (!WIFSTOPPED(status)) {
      const int flags = fcntl(terminal, F_GETFL);
      if (write(flags_report, &flags, sizeof flags) != sizeof flags) _exit(125);
      close(terminal);
      endLike(status);
    }
    raise(SIGSTOP);
    kill(job, SIGCONT);
  }
}

// Whether two sets of terminal modes agree in every flag, control character
// and speed.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// The flags of a set of modes, for a failure message.
std::string describeModes(const termios& modes) {
  char text[160];
  std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %d VTIME %d",
                static_cast<unsigned>(modes.c_iflag), static_cast<unsigned>(modes.c_oflag),
                static_cast<unsigned>(modes.c_cflag), static_cast<unsigned>(modes.c_lflag),
                modes.c_cc[VMIN], modes.c_cc[VTIME]);
  return text;
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::filesystem::path& directory,
                       const PtyOptions& options) {
  // Made before fork: the child makes system calls only.
  std::vector<std::string> words{program};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const char* name = ptsname(master_);
  if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
  terminal_path_ = name;
  const int terminal = open(terminal_path_.c_str(), O_RDWR | O_NOCTTY);
  if (terminal < 0) throw std::runtime_error("cannot open " + terminal_path_);
  const winsize size{25, options.columns, 0, 0};
  ioctl(terminal, TIOCSWINSZ, &size);
  tcgetattr(terminal, &start_modes_);

  int pid_report[2];
  int flags_report[2];
  if (pipe2(pid_report, O_CLOEXEC) != 0 || pipe2(flags_report, O_CLOEXEC) != 0)
    throw std::runtime_error("no pipe");
  shell_ = fork();
  if (shell_ < 0) throw std::runtime_error("fork failed");
  if (shell_ == 0)
    startShell(terminal, master_, pid_report[1], flags_report[1], argv.data(),
               directory.c_str(), options);
  // Only the program and its shell keep the terminal open, so its output
  // ends when they end.
  close(terminal);
  close(pid_report[1]);
  close(flags_report[1]);
  flags_report_ = flags_report[0];
  // A long paste is written as far as the terminal takes it (see send).
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  ssize_t got = 0;
  do {
    got = read(pid_report[0], &program_, sizeof program_);
  } while (got < 0 && errno == EINTR);
  close(pid_report[0]);
  if (got != sizeof program_) {
    waitpid(shell_, nullptr, 0);
    throw std::runtime_error("the program did not start");
  }
}

PtySession::~PtySession() {
  if (!exit_status_) {
    if (program_ > 0) kill(program_, SIGKILL);
    kill(shell_, SIGKILL);
    waitpid(shell_, nullptr, 0);
  }
  close(master_);
  close(flags_report_);
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(master_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno == EAGAIN) {
      // The terminal's input is full until the program reads; it may be
      // waiting for its echo to be taken first.
      pollfd terminal{master_, POLLOUT | POLLIN, 0};
      if (poll(&terminal, 1, static_cast<int>(kRecheck.count())) > 0 &&
          (terminal.revents & POLLIN) != 0)
        readOutput(0ms);
    } else if (put < 0 && errno != EINTR) {
      throw std::runtime_error("cannot write to the terminal");
    }
  }
}

void PtySession::sendSignal(int signal_number) { kill(program_, signal_number); }

bool PtySession::waitForStop(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (!exit_status_ && waitpid(shell_, &status, WNOHANG | WUNTRACED) == shell_) {
      if (WIFSTOPPED(status)) return true;
      exit_status_ = status;
    }
    if (exit_status_ || leftUntil(deadline) == 0ms) return false;
    readOutput(std::min(leftUntil(deadline), kRecheck));
  }
}

void PtySession::resume() { kill(shell_, SIGCONT); }

void PtySession::resize(unsigned short columns) {
  const winsize size{25, columns, 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::readOutput(std::chrono::milliseconds wait) {
  if (output_ended_) {
    std::this_thread::sleep_for(std::min(wait, kRecheck));
    return;
  }
  pollfd from_program{master_, POLLIN, 0};
  if (poll(&from_program, 1, static_cast<int>(wait.count())) <= 0) return;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got > 0) {
    output_.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    // EIO: the program and everything it started have closed the terminal.
    output_ended_ = true;
  }
}

bool PtySession::waitFor(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::size_t found = output_.find(text, matched_end_);
    if (found != std::string::npos) {
      skipped_ = output_.substr(matched_end_, found - matched_end_);
      matched_end_ = found + text.size();
      return true;
    }
    const auto left = leftUntil(deadline);
    if (left == 0ms) return false;
    readOutput(left);
  }
}

bool PtySession::waitForKeyMode(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if ((currentModes().c_lflag & ICANON) == 0) return true;
    if (leftUntil(deadline) == 0ms || ended()) return false;
    readOutput(kRecheck);
  }
}

std::optional<int> PtySession::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!ended()) {
    if (leftUntil(deadline) == 0ms) return std::nullopt;
    readOutput(std::min(leftUntil(deadline), kRecheck));
  }
  while (!output_ended_ && leftUntil(deadline) > 0ms) readOutput(leftUntil(deadline));
  return exit_status_;
}

std::optional<int> PtySession::flagsAtExit() {
  if (!waitForExit()) return std::nullopt;
  int flags = 0;
  ssize_t got = 0;
  do {
    got = read(flags_report_, &flags, sizeof flags);
  } while (got < 0 && errno == EINTR);
  return got == sizeof flags ? std::optional<int>(flags) : std::nullopt;
}

bool PtySession::ended() {
  int status = 0;
  if (!exit_status_ && waitpid(shell_, &status, WNOHANG) == shell_) exit_status_ = status;
  return exit_status_.has_value();
}

int PtySession::openTerminal() const {
  const int terminal = open(terminal_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (terminal < 0) throw std::runtime_error("cannot open " + terminal_path_);
  return terminal;
}

termios PtySession::currentModes() const {
  termios modes{};
  const int terminal = openTerminal();
  const int result = tcgetattr(terminal, &modes);
  close(terminal);
  if (result != 0) throw std::runtime_error("cannot read the modes of " + terminal_path_);
  return modes;
}

void PtySession::putBackStartModes() const {
  const int terminal = openTerminal();
  const int result = tcsetattr(terminal, TCSANOW, &start_modes_);
  close(terminal);
  if (result != 0) throw std::runtime_error("cannot set the modes of " + terminal_path_);
}

std::string modesChangedSinceStart(const PtySession& program) {
  const termios now = program.currentModes();
  if (sameModes(now, program.startModes())) return "";
  return "before: " + describeModes(program.startModes()) + "\nnow:    " + describeModes(now);
}
