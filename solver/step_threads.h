// How many threads the descent step runs on: SLAE_THREADS from the
// environment, one by default.
#pragma once

#include <optional>
#include <string_view>

namespace solver {

// The largest number of threads the step starts.
inline constexpr int kMaxStepThreads = 256;

// The thread count a value of SLAE_THREADS asks for: a positive decimal
// number (larger ones count as kMaxStepThreads); nothing for any other
// text.
std::optional<int> parseStepThreads(std::string_view text);

// The threads SLAE_THREADS asks for, read at the first call: one when it
// is not set, and one with a warning line on standard error when it is not
// a positive number. The program calls it at start, so that the warning
// comes before anything is on the screen.
int requestedStepThreads();

// The threads for a step of an n x n system: requestedStepThreads(), and
// one where n is too small for more to gain.
int stepThreadsFor(int n);

}  // namespace solver
