// The terminal's byte queue over a pipe, which like a terminal may be left
// non-blocking.
#include "terminal_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "console.h"

namespace {

using console::detail::TerminalBytes;
using console::detail::Wait;

class NonBlockingPipe : public ::testing::Test {
 protected:
  NonBlockingPipe() {
    if (pipe(ends_) != 0) throw std::runtime_error("no pipe");
    fcntl(ends_[0], F_SETFL, fcntl(ends_[0], F_GETFL) | O_NONBLOCK);
  }
  ~NonBlockingPipe() override {
    close(ends_[0]);
    if (ends_[1] >= 0) close(ends_[1]);
  }
  void closeWriteEnd() {
    close(ends_[1]);
    ends_[1] = -1;
  }

  int ends_[2] = {-1, -1};
};

// Nothing to read yet is a wait, not the end: a byte written later arrives,
// a timed wait with nothing comes back as such, a drop throws away what is
// queued, and only the closed other end is the end of input.
TEST_F(NonBlockingPipe, WaitsForBytesUntilTheEnd) {
  TerminalBytes bytes(ends_[0]);
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(write(ends_[1], "ab", 2), 2);
  });
  EXPECT_EQ(bytes.take(Wait::kForever), 'a');
  writer.join();
  bytes.drop();
  EXPECT_EQ(bytes.take(Wait::kEscapeGap), console::detail::kTimedOut) << "a dropped byte came";
  ASSERT_EQ(write(ends_[1], "c", 1), 1);
  EXPECT_EQ(bytes.take(Wait::kEscapeGap), 'c');
  closeWriteEnd();
  EXPECT_EQ(bytes.take(Wait::kForever), console::kEndOfInput);
}

// A stop and continue that came before a wait, not during it, is still
// acted on (the prompt shown again) before the wait begins, and only once.
TEST_F(NonBlockingPipe, ContinueBeforeTheWaitIsActedOn) {
  static bool continued;
  continued = true;
  int acted = 0;
  TerminalBytes bytes(ends_[0], [&acted] { ++acted; },
                      [] { return std::exchange(continued, false); });
  EXPECT_EQ(bytes.take(Wait::kEscapeGap), console::detail::kTimedOut);
  EXPECT_EQ(acted, 1);
  ASSERT_EQ(write(ends_[1], "a", 1), 1);
  EXPECT_EQ(bytes.take(Wait::kForever), 'a');
  EXPECT_EQ(acted, 1);
}

}  // namespace
