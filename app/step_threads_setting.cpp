/*
 * Turns the text of an environment variable into a thread count from 1 to kMaxStepThreads, falling
 * back to 1, and writes the warnings about threads to standard error.
 */
#include "step_threads_setting.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "texts.h"

std::optional<int> parseStepThreads(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Capping at every digit keeps a long number from overflowing int: "999" goes 9, 99, 257 and
    // is returned as 256.
    value = std::min(kMaxStepThreads + 1, value * 10 + (c - '0'));
  }
  if (value == 0) return std::nullopt;
  return std::min(value, kMaxStepThreads);
}

int stepThreadsFromEnvironment() {
  const char* text = std::getenv("SLAE_THREADS");
  if (text == nullptr) return 1;
  if (const std::optional<int> threads = parseStepThreads(text)) return *threads;
  std::cerr << texts::kThreadsValueStart << text << texts::kThreadsValueEnd << std::endl;
  return 1;
}

void warnThreadsNotStarted(std::string_view reason) {
  std::cerr << texts::kThreadsNotStartedStart << reason << texts::kThreadsNotStartedEnd
            << std::endl;
}
