// Handing on, in their order, the items that several threads finish in
// any order: the pieces of a parallel reading, the row groups of a
// parallel writing.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace numtext::detail {

// Calls hand_on(k) for k = handed, handed + 1, ... while ready(k), and
// counts each in handed (waking its waiters), on whichever thread gets the
// lock. A thread that finds the lock taken leaves its item to the holder,
// who looks again after letting go, so no ready item is left behind. The
// fences make sure that either the late thread gets the lock or the holder
// sees the item it made ready.
template <class Ready, class HandOn>
void handOnInOrder(std::mutex& mutex, std::atomic<std::uint64_t>& handed, Ready ready,
                   HandOn hand_on) {
  for (;;) {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    {
      const std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
      if (!lock.owns_lock()) return;
      for (std::uint64_t k = handed.load(std::memory_order_relaxed); ready(k);
           k = handed.load(std::memory_order_relaxed)) {
        hand_on(k);
        handed.store(k + 1, std::memory_order_release);
        handed.notify_all();
      }
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!ready(handed.load(std::memory_order_acquire))) return;
  }
}

}  // namespace numtext::detail
