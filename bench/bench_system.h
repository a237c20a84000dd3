// The system every step benchmark iterates on: the same n x n matrix A and
// right-hand side b for each library, generated once per n from a fixed
// seed. The entries are uniform in [-1, 1] with no dominant diagonal, so
// the descent converges slowly and a run of steps keeps its residual far
// from zero (no subnormal arithmetic, no zero direction).
#pragma once

#include <map>
#include <random>
#include <vector>

struct BenchSystem {
  int n = 0;
  std::vector<double> a;  // row-major: a[i * n + k] is A(i + 1, k + 1)
  std::vector<double> b;

  double at(int i, int k) const { return a[static_cast<std::size_t>(i) * n + k]; }
};

inline const BenchSystem& benchSystem(int n) {
  static std::map<int, BenchSystem> systems;
  BenchSystem& s = systems[n];
  if (s.n == n) return s;
  s.n = n;
  std::mt19937_64 random(20261222u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  s.a.resize(static_cast<std::size_t>(n) * n);
  for (double& v : s.a) v = value(random);
  s.b.resize(static_cast<std::size_t>(n));
  for (double& v : s.b) v = value(random);
  return s;
}

// The sizes of the step benchmarks, of the threaded ones, and their
// thread counts.
#define BENCH_STEP_SIZES {100, 300, 1000, 2000, 4000, 8000}
#define BENCH_THREADED_SIZES {1000, 2000, 4000, 8000}
#define BENCH_STEP_THREADS {4, 8}
