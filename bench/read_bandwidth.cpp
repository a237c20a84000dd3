// What merely reading A once costs at each size of the step benchmarks:
// its 8 n^2 bytes as n separate heap rows, as a TMatrix holds them, read
// eight rows side by side and summed in no particular order, built for
// the widest vectors the processor has. A step that reads A once cannot
// take less; at the sizes whose A does not fit in the caches this is the
// machine's streaming read rate for one core.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_system.h"

namespace {

typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));

#if defined(__x86_64__)
#define READ_CLONES __attribute__((target_clones("default", "avx2", "avx512f")))
#else
#define READ_CLONES
#endif

// Rows r .. r + 7 summed side by side, eight columns at a time; the rows
// and columns beyond a multiple of eight one by one.
READ_CLONES
double sumRowsByEight(const double* const* rows, std::size_t count, std::size_t length) {
  Lanes sum[8] = {};
  double rest = 0.0;
  std::size_t r = 0;
  for (; r + 8 <= count; r += 8) {
    std::size_t k = 0;
    for (; k + 8 <= length; k += 8)
      for (int t = 0; t < 8; ++t) {
        Lanes low, high;
        std::memcpy(&low, rows[r + t] + k, sizeof low);
        std::memcpy(&high, rows[r + t] + k + 4, sizeof high);
        sum[t] += low + high;
      }
    for (; k < length; ++k)
      for (int t = 0; t < 8; ++t) rest += rows[r + t][k];
  }
  for (; r < count; ++r)
    for (std::size_t k = 0; k < length; ++k) rest += rows[r][k];
  Lanes total = {};
  for (const Lanes& s : sum) total += s;
  return total[0] + total[1] + total[2] + total[3] + rest;
}

void readA(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const auto n = static_cast<std::size_t>(system.n);
  // Each inner vector is a heap block of its own, like a matrix row.
  std::vector<std::vector<double>> a(n);
  std::vector<const double*> rows;
  for (std::size_t i = 0; i < n; ++i) {
    a[i].assign(system.a.begin() + static_cast<std::ptrdiff_t>(i * n),
                system.a.begin() + static_cast<std::ptrdiff_t>((i + 1) * n));
    rows.push_back(a[i].data());
  }
  for (auto _ : state) benchmark::DoNotOptimize(sumRowsByEight(rows.data(), n, n));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n * n * sizeof(double)));
}

BENCHMARK(readA)->ArgsProduct({BENCH_STEP_SIZES})->Unit(benchmark::kMicrosecond);

}  // namespace
