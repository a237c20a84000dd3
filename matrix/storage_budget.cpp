#include "storage_budget.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "aligned_block.h"
#include "memory_room.h"

namespace tmatrix::detail {

namespace {

using host::kNoLimit;

// Bytes of row tables and rows that live matrices hold, at the sizes asked
// for; updated by every thread that builds or destroys a matrix.
std::atomic<std::uint64_t> held_bytes{0};
// What the matrices held when the system's figures were last read.
std::atomic<std::uint64_t> held_when_measured{0};

// Reading the system's figures takes a few files under /proc and the
// cgroup tree, tens of microseconds: far longer than building a small
// matrix, such as the n x 1 columns that every product or sum of columns
// builds, so that code iterating in TMatrix operations would spend its
// time here. They are read for a block of kMeasuredBytes or more, and when
// the matrices have grown by kMeasuredGrowth since the last reading; below
// that the reading stands.
constexpr std::uint64_t kMeasuredBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t kMeasuredGrowth = std::uint64_t{64} << 20;

}  // namespace

std::uint64_t storageBytes(std::uint64_t rows, std::uint64_t cols, std::size_t elem_size) {
  if (rows == 0 || cols == 0) return 0;
  constexpr std::uint64_t kRowExtra = kRowLead + sizeof(void*);
  if (cols > (kNoLimit - kRowExtra) / elem_size) return kNoLimit;
  const std::uint64_t row_bytes = cols * elem_size + kRowExtra;
  return row_bytes > kNoLimit / rows ? kNoLimit : rows * row_bytes;
}

std::uint64_t storageRoom(std::uint64_t given_back) {
  const std::uint64_t held = held_bytes.load(std::memory_order_relaxed);
  return host::roomForMatrices(host::measureMemory(), held - std::min(held, given_back));
}

bool reserveStorage(int rows, int cols, std::size_t elem_size) {
  const std::uint64_t bytes =
      storageBytes(static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(cols), elem_size);
  if (bytes == kNoLimit) return false;
  const std::uint64_t held = held_bytes.load(std::memory_order_relaxed);
  const std::uint64_t measured = held_when_measured.load(std::memory_order_relaxed);
  if (bytes >= kMeasuredBytes || held + bytes >= measured + kMeasuredGrowth) {
    held_when_measured.store(held + bytes, std::memory_order_relaxed);
    if (bytes > host::roomForMatrices(host::measureMemory(), held)) return false;
  }
  held_bytes.fetch_add(bytes, std::memory_order_relaxed);
  return true;
}

void releaseStorage(int rows, int cols, std::size_t elem_size) {
  held_bytes.fetch_sub(
      storageBytes(static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(cols), elem_size),
      std::memory_order_relaxed);
}

}  // namespace tmatrix::detail

// The message names the library as its users know it.
void tmatrix::storageFailure(const char* condition, int line) {
  std::fprintf(stderr, "MATRIX6(%d): storage check failed: %s\n", line, condition);
  std::fflush(stderr);
  std::exit(EXIT_FAILURE);
}
