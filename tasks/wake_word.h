// A 32-bit count that threads may sleep on until it changes, on the
// system's futex. std::atomic's own wait lost wakes here: a pool's workers
// slept on a count the caller had moved, and a solve never ended. This
// word keeps its own count of sleepers, and both sides order their write
// before their read (sequentially consistent), so that either the sleeper
// sees the new value or the writer sees the sleeper and wakes it.
#pragma once

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>

namespace tasks {

class WakeWord {
 public:
  std::int32_t load() const { return value_.load(std::memory_order_acquire); }

  // Sets the value and wakes every thread asleep on the old one.
  void publish(std::int32_t value) {
    value_.store(value, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) != 0) wakeAll();
  }

  // Sleeps while the value is `seen`; may return early, so the caller
  // looks again.
  void sleepWhile(std::int32_t seen) {
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    if (value_.load(std::memory_order_seq_cst) == seen)
      syscall(SYS_futex, &value_, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }

 private:
  static_assert(sizeof(std::atomic<std::int32_t>) == sizeof(std::int32_t));
  void wakeAll() { syscall(SYS_futex, &value_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0); }

  std::atomic<std::int32_t> value_{0};
  std::atomic<std::int32_t> sleepers_{0};
};

}  // namespace tasks
