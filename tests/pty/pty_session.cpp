#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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

// Runs in the child between fork and exec: system calls only.
[[noreturn]] void startOnTerminal(int terminal, int master, const char* program,
                                  const char* directory) {
  setsid();
  if (ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(126);
  for (int fd = 0; fd <= 2; ++fd) dup2(terminal, fd);
  if (terminal > 2) close(terminal);
  close(master);
  // The program must meet the signals with their usual dispositions, even
  // when the test runner ignores or blocks some of them.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
    signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (chdir(directory) != 0) _exit(126);
  execl(program, program, static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::filesystem::path& directory) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const char* name = ptsname(master_);
  if (name == nullptr) throw std::runtime_error("no pseudo-terminal name");
  terminal_path_ = name;
  const int terminal = open(terminal_path_.c_str(), O_RDWR | O_NOCTTY);
  if (terminal < 0) throw std::runtime_error("cannot open " + terminal_path_);
  const winsize size{25, 80, 0, 0};
  ioctl(terminal, TIOCSWINSZ, &size);
  tcgetattr(terminal, &start_modes_);

  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) startOnTerminal(terminal, master_, program.c_str(), directory.c_str());
  // Only the child keeps the terminal open, so its output ends when it ends.
  close(terminal);
}

PtySession::~PtySession() {
  if (!exit_status_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  close(master_);
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(master_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw std::runtime_error("cannot write to the terminal");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void PtySession::sendSignal(int signal_number) { kill(child_, signal_number); }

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
  } else if (got == 0 || errno != EINTR) {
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

bool PtySession::ended() {
  int status = 0;
  if (!exit_status_ && waitpid(child_, &status, WNOHANG) == child_) exit_status_ = status;
  return exit_status_.has_value();
}

termios PtySession::currentModes() const {
  termios modes{};
  const int terminal = open(terminal_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (terminal < 0) throw std::runtime_error("cannot open " + terminal_path_);
  const int result = tcgetattr(terminal, &modes);
  close(terminal);
  if (result != 0) throw std::runtime_error("cannot read the modes of " + terminal_path_);
  return modes;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describeModes(const termios& modes) {
  char text[160];
  std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %d VTIME %d",
                static_cast<unsigned>(modes.c_iflag), static_cast<unsigned>(modes.c_oflag),
                static_cast<unsigned>(modes.c_cflag), static_cast<unsigned>(modes.c_lflag),
                modes.c_cc[VMIN], modes.c_cc[VTIME]);
  return text;
}
