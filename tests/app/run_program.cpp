/*
 * Forks a child whose standard streams are three pipes, then feeds its input and drains both
 * outputs from one poll loop, so that a full pipe on one stream cannot stall the others. The loop
 * runs until both outputs reach end of file or the deadline passes. After it the parent closes
 * what it still holds, kills a late child and reaps it, and that status decides the exit code.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

// Resetting to -1 makes a second call harmless, and poll skips a negative descriptor, so a closed
// stream simply drops out of the loop.
void closeIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::filesystem::path& directory,
                      const std::string& input, int timeout_ms,
                      std::uint64_t address_space_limit,
                      const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
    throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The child must drop its own copy of the input's write end, or its standard input would never
    // reach end of file.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      close(fd);
    // The parent ignores SIGPIPE (below) for its own writes; the program
    // starts with the default action, as from a shell, so that a death by
    // SIGPIPE shows in a test.
    signal(SIGPIPE, SIG_DFL);
    if (chdir(directory.c_str()) != 0) _exit(126);
    const rlimit limit{address_space_limit, address_space_limit};
    if (address_space_limit != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end of an output pipe, read would never return 0 and the loop
  // would run to the deadline.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  int to_child = in_pipe[1];
  int from_out = out_pipe[0];
  int from_err = err_pipe[0];
  // Input larger than the pipe's room goes out in parts; a blocking write could wait on a child
  // that is itself waiting for its output to be read.
  fcntl(to_child, F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);

  ProgramRun run;
  std::size_t written = 0;
  if (input.empty()) closeIfOpen(to_child);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool timed_out = false;
  while (from_out >= 0 || from_err >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    char buffer[65536];
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
      if (got > 0) {
        (k == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        closeIfOpen(k == 0 ? from_out : from_err);
      }
    }
    if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t put = write(to_child, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A program that exits without reading its input makes write fail with EPIPE, which just
      // ends the feeding.
      if (put < 0 || written == input.size()) closeIfOpen(to_child);
    }
  }
  closeIfOpen(to_child);
  closeIfOpen(from_out);
  closeIfOpen(from_err);
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // A timeout or a death by signal leaves exit_code at its initial -1.
  if (!timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}
