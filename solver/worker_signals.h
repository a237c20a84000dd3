// The signal mask a worker thread starts with.
#pragma once

#include <pthread.h>

#include <csignal>

namespace solver {

// While it lives, the calling thread has every signal blocked but those a
// fault raises, so that threads started meanwhile inherit that mask: the
// signals sent to the process then reach the main thread, whose handlers
// give the terminal back, and a fault still stops the thread it happens in.
class WorkerSignalMask {
 public:
  WorkerSignalMask() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_SETMASK, &blocked, &previous_);
  }
  ~WorkerSignalMask() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  WorkerSignalMask(const WorkerSignalMask&) = delete;
  WorkerSignalMask& operator=(const WorkerSignalMask&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace solver
