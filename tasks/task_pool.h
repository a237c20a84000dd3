// A pool of threads for the text of a matrix: an executor whose workers
// start at its first run and wait between runs.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "task_executor.h"

namespace tasks {

class TaskPool final : public Executor {
 public:
  // Told, when not all the workers could start, why (in the system's
  // words) and how many threads the pool then runs on.
  using NotStarted = std::function<void(std::string_view reason, int threads)>;

  // threads counts the calling thread, which works in every run.
  explicit TaskPool(int threads, NotStarted not_started = {});
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  int concurrency() const override { return threads_; }
  void run(int count, const std::function<void(int task)>& task) override;

 private:
  int threads_;
  NotStarted not_started_;
  bool started_ = false;
  std::vector<std::thread> workers_;

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;       // tasks of the current run
  int next_ = 0;        // the next task to take
  int unfinished_ = 0;  // tasks of the current run not yet returned
  bool stop_ = false;

  void start();
  void work();
  // Takes and runs tasks of the current run while there are any; the lock
  // is held between tasks.
  void takeTasks(std::unique_lock<std::mutex>& lock);
};

}  // namespace tasks
