// How many threads the descent step runs on: SLAE_THREADS from the
// environment, one by default.
#pragma once

#include <optional>
#include <string_view>

namespace descent {

// The largest number of threads the step starts.
inline constexpr int kMaxStepThreads = 256;

// The thread count a value of SLAE_THREADS asks for: a positive decimal
// number (larger ones count as kMaxStepThreads); nothing for any other
// text.
std::optional<int> parseStepThreads(std::string_view text);

// The threads for a step of an n x n system: SLAE_THREADS, read once, and
// one where n is too small for more to gain. A value that is not a positive
// number gives one thread and a warning line on standard error, once.
int stepThreadsFor(int n);

}  // namespace descent
