// Memory in use over 10,000 steps of the real solver: the heap's bytes in
// use (blocks the matrix library keeps for reuse count as in use) and the
// resident set size, after the first step and after the last.
// Prints one line per order n:
//   memory n=<n> steps=<steps> heap_growth_bytes=<d> rss_growth_kib=<d>
#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "solver.h"

namespace {

using Matrix = TMatrix<double>;

constexpr std::int32_t kSteps = 10000;

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void measure(int n) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  Matrix a(n, n);
  Matrix b(n, 1);
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= n; ++k) a(i, k) = value(random);
    b(i, 1) = value(random);
  }
  std::size_t heap_first = 0, heap_last = 0;
  long rss_first = 0, rss_last = 0;
  SolveOptions options;
  options.progress.step = [&](std::int32_t steps_done, double) {
    // Blocks that reading /proc frees stay counted as in use while the
    // heap keeps them in its per-thread cache; so the heap is measured
    // after that read at the first step and before it at the last.
    if (steps_done == 1) {
      rss_first = residentKiB();
      heap_first = mallinfo2().uordblks;
    }
    if (steps_done == kSteps) {
      heap_last = mallinfo2().uordblks;
      rss_last = residentKiB();
    }
  };
  // The solver's own lines are not part of the report. A sigma of 0 is
  // never reached, so every step runs.
  std::ostringstream solver_lines;
  std::streambuf* const saved = std::cout.rdbuf(solver_lines.rdbuf());
  linearSolveFastDescent(a, b, 0.0, kSteps, options);
  std::cout.rdbuf(saved);
  std::cout << "memory n=" << n << " steps=" << kSteps
            << " heap_growth_bytes=" << static_cast<long long>(heap_last - heap_first)
            << " rss_growth_kib=" << rss_last - rss_first << '\n';
}

}  // namespace

int main() {
  // The first reads of the heap's figures and of /proc set up what they
  // need once; let that happen before anything is measured.
  static_cast<void>(mallinfo2());
  static_cast<void>(residentKiB());
  for (int n : {100, 1000}) measure(n);
}
