// How many threads the solver's step may run on: SLAE_THREADS from the
// environment, one by default; and the program's lines about them.
#pragma once

#include <optional>
#include <string_view>

// The largest number of threads the step is given.
inline constexpr int kMaxStepThreads = 256;

// The thread count a value of SLAE_THREADS asks for: a positive decimal
// number (larger ones count as kMaxStepThreads); nothing for any other
// text.
std::optional<int> parseStepThreads(std::string_view text);

// The threads SLAE_THREADS asks for: one when it is not set, and one with a
// warning line on standard error when it is not a positive number. The
// program reads it once, at start, so that the warning comes before
// anything is on the screen.
int stepThreadsFromEnvironment();

// The line on standard error that says the step's threads could not be
// started, for the reason the system gives, and that the step runs on one.
void warnThreadsNotStarted(std::string_view reason);
