// Heap blocks for matrix rows, with the small ones kept for reuse.
//
// An n x 1 column is n + 1 heap blocks, and every operation that yields one
// builds a working column and a copy of it, so code that iterates in TMatrix
// operations takes and releases n one-element rows per operation: a user's
// own loop over columns, or the solver for the shapes its one-pass step
// does not take (the one-pass step itself allocates nothing once built).
// The heap spends far longer on each of those than on the arithmetic; here
// a released small block goes on a per-thread list and the next request of
// its size class takes it back, cleared unless the caller is about to write
// all of it. Larger rows come straight from the heap; calloc clears them
// without touching pages that stay unwritten. A descent step in TMatrix
// operations at n = 100 runs 3.4 x as fast as with every row from the heap
// (fast_path_bench; bench/README.md tells how to run it).
//
// The lists are bounded, so memory in use stays flat once a workload has
// reached its largest number of live blocks. A thread's lists are released
// when the thread ends. Under AddressSanitizer every block goes back to the
// heap at once, so that the sanitizer still sees each use after release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "aligned_block.h"

#ifndef TMATRIX_KEEP_ROW_BLOCKS
#define TMATRIX_KEEP_ROW_BLOCKS (!TMATRIX_UNDER_ADDRESS_SANITIZER)
#endif

namespace tmatrix::detail {

namespace row_blocks {

// Blocks of up to kMaxKeptBytes are kept, in size classes kGranule apart; a
// block is allocated at the full size of its class so that any request of
// the class can reuse it.
inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kMaxKeptBytes = 64;
inline constexpr std::size_t kClasses = kMaxKeptBytes / kGranule;
// Enough for the columns of a step in TMatrix operations at n in the tens
// of thousands; at most 2 MiB of blocks per class.
inline constexpr std::uint32_t kMaxKeptPerClass = 1u << 16;
inline constexpr std::uint32_t kFirstCapacity = 256;

// The kept blocks of each class, on a stack of pointers rather than a list
// threaded through the blocks: taking one then does not wait for a load
// from the block before it.
struct FreeLists {
  void** kept[kClasses];
  std::uint32_t count[kClasses];
  std::uint32_t capacity[kClasses];
  bool release_registered;  // the thread's lists are freed when it ends
  bool closed;              // the thread is ending: keep nothing more
};

// Constant-initialised and trivially destructible, so every access is a
// plain thread-local load; the release at thread end is a separate object.
inline constinit thread_local FreeLists lists{};

struct ReleaseAtThreadEnd {
  ~ReleaseAtThreadEnd() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      for (std::uint32_t i = 0; i < lists.count[c]; ++i) releaseAlignedBlock(lists.kept[c][i]);
      std::free(static_cast<void*>(lists.kept[c]));
      lists.kept[c] = nullptr;
      lists.count[c] = 0;
      lists.capacity[c] = 0;
    }
    lists.closed = true;
  }
};

// Makes room for more kept blocks of class c; false when there is none.
[[gnu::noinline]] inline bool growList(std::size_t c) {
  if (lists.closed || lists.capacity[c] >= kMaxKeptPerClass) return false;
  if (!lists.release_registered) {
    // Passing the declaration constructs the object and schedules its
    // destructor for the end of this thread.
    static thread_local ReleaseAtThreadEnd release;
    static_cast<void>(release);
    lists.release_registered = true;
  }
  const std::uint32_t capacity = lists.capacity[c] == 0 ? kFirstCapacity : 2 * lists.capacity[c];
  void* grown = std::realloc(static_cast<void*>(lists.kept[c]), capacity * sizeof(void*));
  if (grown == nullptr) return false;
  lists.kept[c] = static_cast<void**>(grown);
  lists.capacity[c] = capacity;
  return true;
}

constexpr std::size_t classOf(std::size_t bytes) { return (bytes - 1) / kGranule; }

}  // namespace row_blocks

// Fills rows[0 .. wanted - 1] with kept blocks of count elements of TYPE
// (count >= 1), as far as they go, and returns how many it filled; with
// zeroed every byte of them is zero. The caller obtains the others from
// takeRow.
template <class TYPE>
std::size_t takeKeptRows(TYPE** rows, std::size_t wanted, std::size_t count, bool zeroed) {
  const std::size_t bytes = count * sizeof(TYPE);
  if (!TMATRIX_KEEP_ROW_BLOCKS || bytes > row_blocks::kMaxKeptBytes) return 0;
  using namespace row_blocks;
  const std::size_t c = classOf(bytes);
  const std::size_t taken = wanted < lists.count[c] ? wanted : lists.count[c];
  void* const* const top = lists.kept[c] + (lists.count[c] - taken);
  for (std::size_t i = 0; i < taken; ++i) {
    auto* block = static_cast<unsigned char*>(top[i]);
    // Whole granules of fixed size, which compile to plain stores.
    if (zeroed)
      for (std::size_t g = 0; g <= c; ++g) std::memset(block + g * kGranule, 0, kGranule);
    rows[i] = reinterpret_cast<TYPE*>(block);
  }
  lists.count[c] -= static_cast<std::uint32_t>(taken);
  return taken;
}

// A new block of count elements of elem_size bytes (count >= 1), starting
// on a cache line, with zeroed every byte zero, or null when the heap has
// none. Small blocks are allocated at the full size of their class, so that
// they can be kept on release.
inline void* takeRow(std::size_t count, std::size_t elem_size, bool zeroed) {
  // count * elem_size cannot overflow: the sizes were checked against the
  // machine's memory before.
  const std::size_t bytes = count * elem_size;
  if (TMATRIX_KEEP_ROW_BLOCKS && bytes <= row_blocks::kMaxKeptBytes)
    return takeAlignedBlock((row_blocks::classOf(bytes) + 1) * row_blocks::kGranule, true);
  return takeAlignedBlock(bytes, zeroed);
}

// Releases rows[0 .. n - 1], blocks of count elements of TYPE from
// takeKeptRows or takeRow, keeping as many as the lists take.
template <class TYPE>
void giveBackRows(TYPE* const* rows, std::size_t n, std::size_t count) {
  const std::size_t bytes = count * sizeof(TYPE);
  std::size_t kept = 0;
  if (TMATRIX_KEEP_ROW_BLOCKS && bytes <= row_blocks::kMaxKeptBytes) {
    using namespace row_blocks;
    const std::size_t c = classOf(bytes);
    bool can_grow = true;
    while (can_grow && lists.capacity[c] - lists.count[c] < n) can_grow = growList(c);
    const std::size_t room = lists.capacity[c] - lists.count[c];
    kept = n < room ? n : room;
    void** const top = lists.kept[c] + lists.count[c];
    for (std::size_t i = 0; i < kept; ++i) top[i] = rows[i];
    lists.count[c] += static_cast<std::uint32_t>(kept);
  }
  for (std::size_t i = kept; i < n; ++i) releaseAlignedBlock(rows[i]);
}

}  // namespace tmatrix::detail
