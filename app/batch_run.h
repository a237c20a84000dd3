// The program run from a script: slae [-e ACCURACY] [-n STEPS] [-o FILE]
// [-q] FILE loads FILE, solves it and writes the solve page's text, with
// no menu, no clear of the screen and no wait for a key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The exit statuses of a batch run.
inline constexpr int kAttained = 0;
inline constexpr int kFailed = 1;      // FILE not loaded whole, or the report not written
inline constexpr int kUsageError = 2;
inline constexpr int kNotAttained = 3;  // the steps ran out before the accuracy was met

struct BatchRun {
  std::optional<double> sigma;
  std::optional<std::int32_t> max_step;
  std::string report;  // the report's file; result.txt when empty
  bool quiet = false;
  std::string file;    // "-" for standard input
};

// Runs it and returns the exit status.
int runBatch(const BatchRun& run);

}  // namespace app
