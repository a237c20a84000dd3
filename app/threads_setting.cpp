/*
 * Turns the text of SLAE_THREADS into a thread count no higher than the usable processors or
 * kMostThreads. Parsing only accepts or rejects the text; the fallback and its warning are chosen
 * afterwards. Failed thread starts are reported separately, on std::cerr.
 */
#include "threads_setting.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "cpu_count.h"
#include "texts.h"

namespace app {

std::optional<int> parseThreads(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Capping at each digit keeps a long number from overflowing, provided ten times the cap fits
    // an int, and still leaves it above kMostThreads.
    value = std::min(kMostThreads + 1, value * 10 + (c - '0'));
  }
  // "0" and "000" are rejected, while "08" gives 8.
  if (value == 0) return std::nullopt;
  return value;
}

int threadsSetting(const char* value, int cpus, std::ostream& warnings) {
  const int most = std::min(cpus, kMostThreads);
  // Unset is silent; set but empty fails to parse, so it warns and gives 1.
  if (value == nullptr) return most;
  const std::optional<int> threads = parseThreads(value);
  if (!threads) {
    warnings << kThreadsValueStart << value << kThreadsValueEnd << std::endl;
    return 1;
  }
  // With most at 8, "8" passes quietly and "12" warns and gives 8.
  if (*threads <= most) return *threads;
  warnings << kThreadsValueStart << value << kThreadsCutEnd << most << std::endl;
  return most;
}

int threadsFromEnvironment(std::ostream& warnings) {
  return threadsSetting(std::getenv("SLAE_THREADS"), host::usableCpus(""), warnings);
}

void warnThreadsNotStarted(std::string_view reason) {
  std::cerr << kThreadsNotStartedStart << reason << kThreadsNotStartedEnd
            << std::endl;
}

void warnTextThreadsNotStarted(std::string_view reason, int threads) {
  std::cerr << kTextThreadsNotStartedStart << reason << kTextThreadsNotStartedEnd
            << threads << std::endl;
}

}  // namespace app
