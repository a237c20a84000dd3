// A watchdog for code that might never end: the body runs in a child
// process, which is killed when it has not ended in time.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

// The child's exit status when body (which returns it) ended within
// `limit`, nothing when it had to be killed. Long enough a limit is a
// watchdog, not a timing: the body takes a small share of it.
inline std::optional<int> exitStatusWithin(std::chrono::seconds limit,
                                           const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Keeps the calling thread, and the threads it starts, on the first
// `cpus` processors it may use; false when it may use fewer.
inline bool pinToCpus(int cpus) {
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) return false;
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
    if (CPU_ISSET(cpu, &usable)) {
      CPU_SET(cpu, &pinned);
      ++taken;
    }
  return taken == cpus && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}
