// Something that runs a number of tasks on a set of threads: the text of a
// matrix is read and written through it, so that the threads belong to
// whoever owns them (the program) and the text code only says what to run.
#pragma once

#include <functional>

namespace tasks {

class Executor {
 public:
  // How many tasks can run at the same time (at least 1).
  virtual int concurrency() const = 0;

  // Runs task(0) .. task(count - 1), each once, and returns when all have
  // returned. Tasks may run one after another on a single thread, so a
  // task must never wait for another task to start.
  virtual void run(int count, const std::function<void(int task)>& task) = 0;

 protected:
  ~Executor() = default;
};

}  // namespace tasks
