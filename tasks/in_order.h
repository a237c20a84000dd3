// Handing on, in their order, the items that several threads finish in
// any order: the pieces of a parallel reading, the row groups of a
// parallel writing.
#pragma once

#include <atomic>
#include <cstdint>

namespace tasks {

// Calls hand_on(k) for k = handed, handed + 1, ... while ready(k), and
// counts each in handed (waking its waiters). A thread calls it after it
// made an item ready. One thread at a time hands on: the one that finds
// calls at 0; a thread that comes while it works only adds to calls, and
// the worker looks again for each call it finds on leaving, so no ready
// item is left behind.
template <class Ready, class HandOn>
void handOnInOrder(std::atomic<std::uint64_t>& calls, std::atomic<std::uint64_t>& handed,
                   Ready ready, HandOn hand_on) {
  if (calls.fetch_add(1, std::memory_order_acq_rel) != 0) return;
  std::uint64_t seen = 1;
  while (seen != 0) {
    for (std::uint64_t k = handed.load(std::memory_order_relaxed); ready(k);
         k = handed.load(std::memory_order_relaxed)) {
      hand_on(k);
      handed.store(k + 1, std::memory_order_release);
      handed.notify_all();
    }
    seen = calls.fetch_sub(seen, std::memory_order_acq_rel) - seen;
  }
}

}  // namespace tasks
