/*
 * Compares the bytes of a matrix's elements and row table with the machine's physical memory, and
 * ends the program with a message when a storage check fails.
 */
#include "storage_failure.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tmatrix::detail {

namespace {

std::uint64_t physicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // An unknown figure becomes the largest value, so the check does not refuse every matrix.
  if (pages <= 0 || page_size <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

}  // namespace

bool storageCanBeHad(int rows, int cols, std::size_t elem_size) {
  static const std::uint64_t limit = physicalMemoryBytes();
  const auto r = static_cast<std::uint64_t>(rows);
  const auto c = static_cast<std::uint64_t>(cols);
  // rows, cols < 2^31 and elem_size is small, so neither product overflows.
  const std::uint64_t row_bytes = c * elem_size;
  const std::uint64_t table_bytes = r * sizeof(void*);
  if (row_bytes > limit || table_bytes > limit) return false;
  // Dividing avoids overflow in r * row_bytes. With limit 1000, 10 rows and 8-byte pointers, 920
  // bytes remain: 88-byte rows pass (10), 96-byte rows fail (9).
  return r <= (limit - table_bytes) / (row_bytes == 0 ? 1 : row_bytes);
}

void storageFailure(const char* condition, int line) {
  std::fprintf(stderr, "MATRIX6(%d): storage check failed: %s\n", line, condition);
  std::fflush(stderr);
  std::exit(EXIT_FAILURE);
}

}  // namespace tmatrix::detail
