// How many threads the solver's step and the text of the matrix may run
// on: SLAE_THREADS from the environment, by default every processor the
// process may use, never more than those processors; and the program's
// lines about them. The step chooses how many of them it takes.
#pragma once

#include <iostream>
#include <optional>
#include <string_view>

namespace app {

// The largest number of threads the step is given.
inline constexpr int kMostThreads = 256;

// The thread count a value of SLAE_THREADS asks for: a positive decimal
// number (larger ones count as kMostThreads + 1); nothing for any other
// text.
std::optional<int> parseThreads(std::string_view text);

// The threads for a value of SLAE_THREADS (nullptr when it is not set) with
// `cpus` processors usable: the default when unset; one, with a warning
// line on `warnings`, when it is not a positive number; at most cpus and
// kMostThreads, with a line naming the count used when it asks for more.
int threadsSetting(const char* value, int cpus, std::ostream& warnings = std::cerr);

// threadsSetting for the environment's SLAE_THREADS and the processors this
// process may use. The program reads it once, at start, so that a warning
// comes before anything is on the screen.
int threadsFromEnvironment(std::ostream& warnings = std::cerr);

// The line on standard error that says the step's threads could not be
// started, for the reason the system gives, and that the step runs on one.
void warnThreadsNotStarted(std::string_view reason);

// The line on standard error that says not all the threads for the text of
// the matrix could be started, for the reason the system gives, and how
// many it runs on.
void warnTextThreadsNotStarted(std::string_view reason, int threads);

}  // namespace app
