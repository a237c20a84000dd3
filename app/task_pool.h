// The program's threads for the text of a matrix: an executor whose
// workers start at its first run and wait between runs.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "task_executor.h"

class TaskPool final : public tasks::Executor {
 public:
  // threads counts the calling thread, which works in every run.
  explicit TaskPool(int threads);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  int concurrency() const override { return threads_; }
  void run(int count, const std::function<void(int task)>& task) override;

 private:
  int threads_;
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

// The pool the load and the report run on, of `threads` threads: one
// pool, made anew only when another count is asked for.
TaskPool& textThreads(int threads);
