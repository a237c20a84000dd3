/*
 * Deals the task numbers of one run to the calling thread and the workers, through fields guarded
 * by one mutex. run() sets the task and counts, wakes the workers, takes tasks itself, then waits
 * until the last has returned. Those fields hold a single run, so calls to run() must neither
 * overlap nor nest.
 */
#include "task_pool.h"

#include <string>
#include <utility>

#include "start_workers.h"

namespace tasks {

TaskPool::TaskPool(int threads, NotStarted not_started)
    : threads_(threads < 1 ? 1 : threads), not_started_(std::move(not_started)) {}

TaskPool::~TaskPool() {
  {
    // Setting stop_ under the lock keeps a worker from missing the wake between testing its
    // condition and falling asleep.
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TaskPool::start() {
  started_ = true;
  const std::string failure = startWorkers(workers_, threads_ - 1, [this](int) { work(); });
  if (failure.empty()) return;
  // The threads that started do the work; the calling thread always can.
  threads_ = static_cast<int>(workers_.size()) + 1;
  if (not_started_) not_started_(failure, threads_);
}

void TaskPool::run(int count, const std::function<void(int task)>& task) {
  if (count <= 0) return;
  if (!started_) start();
  std::unique_lock<std::mutex> lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  unfinished_ = count;
  work_.notify_all();
  takeTasks(lock);
  done_.wait(lock, [this] { return unfinished_ == 0; });
  task_ = nullptr;
  count_ = next_ = 0;
}

void TaskPool::takeTasks(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const int t = next_++;
    // The reference stays valid unlocked, since run() cannot return while this task is unfinished.
    const std::function<void(int)>& task = *task_;
    lock.unlock();
    task(t);
    lock.lock();
    if (--unfinished_ == 0) done_.notify_all();
  }
}

void TaskPool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stop_ || next_ < count_; });
    if (stop_) return;
    takeTasks(lock);
  }
}

}  // namespace tasks
