// The signal mask a worker thread starts with.
#pragma once

#include <pthread.h>

#include <csignal>

namespace tasks {

// While it lives, the calling thread has every signal blocked but those
// that a thread's own fault or write raises, so that threads started
// meanwhile inherit that mask: the signals sent to the process then reach
// the main thread, whose handlers give the terminal back, while a fault, a
// write to a pipe whose reader has gone or past the file size limit acts
// on the thread that did it, as on one thread.
class WorkerSignalMask {
 public:
  WorkerSignalMask() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (int own : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGPIPE, SIGXFSZ})
      sigdelset(&blocked, own);
    pthread_sigmask(SIG_SETMASK, &blocked, &previous_);
  }
  ~WorkerSignalMask() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  WorkerSignalMask(const WorkerSignalMask&) = delete;
  WorkerSignalMask& operator=(const WorkerSignalMask&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace tasks
