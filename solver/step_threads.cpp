#include "step_threads.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace solver {
namespace {

// Below this order a step is too short for the threads' hand-overs to
// pay: at n = 300 one thread and eight both took 23 us a step, at n = 400
// eight took 32 us against 41 us.
constexpr int kSmallestThreadedOrder = 400;

int threadsFromEnvironment() {
  const char* text = std::getenv("SLAE_THREADS");
  if (text == nullptr) return 1;
  if (const std::optional<int> threads = parseStepThreads(text)) return *threads;
  std::cerr << "slae: SLAE_THREADS=\"" << text
            << "\" — не положительное целое число, шаг идёт в одном потоке" << std::endl;
  return 1;
}

}  // namespace

std::optional<int> parseStepThreads(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(kMaxStepThreads + 1, value * 10 + (c - '0'));
  }
  if (value == 0) return std::nullopt;
  return std::min(value, kMaxStepThreads);
}

int requestedStepThreads() {
  static const int requested = threadsFromEnvironment();
  return requested;
}

int stepThreadsFor(int n) { return n < kSmallestThreadedOrder ? 1 : requestedStepThreads(); }

}  // namespace solver
