// An executor for tests: each run starts its tasks on threads of their own
// (task 0 on the calling thread) and joins them, so that every task runs
// at the same time as the others.
#pragma once

#include <functional>
#include <thread>
#include <vector>

#include "task_executor.h"

class ThreadExecutor final : public tasks::Executor {
 public:
  explicit ThreadExecutor(int threads) : threads_(threads) {}

  int concurrency() const override { return threads_; }

  void run(int count, const std::function<void(int task)>& task) override {
    std::vector<std::thread> others;
    for (int t = 1; t < count; ++t) others.emplace_back(task, t);
    if (count > 0) task(0);
    for (std::thread& other : others) other.join();
  }

 private:
  int threads_;
};
