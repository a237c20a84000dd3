// The count of matrix storage against the room the host leaves.
#include "storage_budget.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "address_space_limit.h"
#include "memory_room.h"

namespace {

// Storage given back is counted off: a session that loads one large system
// after another is never refused for what it no longer holds. A block of
// six tenths of the room fits once, and again once it is released, but two
// never fit together. Only the count is taken; no memory is allocated.
TEST(StorageCount, ReserveReleaseReserveAgain) {
  const std::uint64_t room = host::roomForMatrices(host::measureMemory(), 0);
  constexpr int kRows = 1024;
  constexpr std::size_t kElement = 1024;
  const std::uint64_t row_bytes = room / 10 * 6 / kRows;
  ASSERT_LT(row_bytes / kElement, std::uint64_t{INT_MAX}) << "a machine beyond this test";
  const int cols = static_cast<int>(row_bytes / kElement);
  ASSERT_TRUE(tmatrix::detail::reserveStorage(kRows, cols, kElement));
  tmatrix::detail::releaseStorage(kRows, cols, kElement);
  EXPECT_TRUE(tmatrix::detail::reserveStorage(kRows, cols, kElement));
  tmatrix::detail::releaseStorage(kRows, cols, kElement);
}

// Each row is taken a cache line larger than its elements, to start on
// one, and the count says so: rows of one element, whose leads are most of
// their storage, are refused where their elements and row table alone
// would fit, and a fifth of them fits. The child's address space is cut
// to pin the room, so that the rows an int can count reach past it on any
// machine. Only the count is taken; no memory is allocated.
TEST(StorageCountDeathTest, EachRowsLeadIsCounted) {
  if (kSanitized) GTEST_SKIP() << "a limit on the address space stops the sanitizers";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!limitAddressSpace(std::uint64_t{1} << 30)) std::exit(2);
        const std::uint64_t room =
            host::roomForMatrices(host::measureMemory(), 0);
        // 8 + 8 bytes a row without the lead, 80 with it.
        const int rows = static_cast<int>(room / 48);
        if (tmatrix::detail::reserveStorage(rows, 1, sizeof(double))) std::exit(3);
        if (!tmatrix::detail::reserveStorage(rows / 5, 1, sizeof(double))) std::exit(4);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
