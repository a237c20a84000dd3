// The streaming read bandwidth of one core, over as many bytes as a solver
// step reads at n = 4000 (A and its transpose, 16 n^2 bytes), far beyond
// the caches. Two ways of reading, built for the widest vectors the
// processor has: one contiguous array summed front to back, and the same
// bytes as 8000 separate heap rows of 4000 elements read eight rows side
// by side, as the product kernel reads them. The run script takes the
// faster as the machine's read rate and divides a step's bytes by it: the
// bound no implementation of the step can beat.
//
// At sizes whose two matrices fit in the last-level cache, or partly fit,
// the rate depends on n, so the step's own bytes are read as well: A and
// its transpose of the larger benchmark sizes, as separate heap rows, one
// after the other as a step reads them, in no particular order of
// summation.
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

constexpr std::size_t kRowLength = 4000;
constexpr std::size_t kRows = 8000;
constexpr std::size_t kCount = kRows * kRowLength;  // 256 MB of doubles

// Four vector sums side by side, so that the arithmetic keeps up with memory.
READ_CLONES
double sumContiguous(const double* data, std::size_t count) {
  Lanes sum[4] = {};
  for (std::size_t i = 0; i + 16 <= count; i += 16)
    for (int v = 0; v < 4; ++v) {
      Lanes part;
      std::memcpy(&part, data + i + 4 * v, sizeof part);
      sum[v] += part;
    }
  const Lanes total = (sum[0] + sum[1]) + (sum[2] + sum[3]);
  return total[0] + total[1] + total[2] + total[3];
}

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

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kCount * sizeof(double)));
}

void streamingRead(benchmark::State& state) {
  const std::vector<double> data(kCount, 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(sumContiguous(data.data(), data.size()));
  setBytes(state);
}

void streamingReadRows(benchmark::State& state) {
  // Each inner vector is a heap block of its own, like a matrix row.
  const std::vector<std::vector<double>> rows(kRows, std::vector<double>(kRowLength, 1.0));
  std::vector<const double*> starts;
  for (const std::vector<double>& row : rows) starts.push_back(row.data());
  for (auto _ : state) benchmark::DoNotOptimize(sumRowsByEight(starts.data(), kRows, kRowLength));
  setBytes(state);
}

void stepBytesRead(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const auto n = static_cast<std::size_t>(system.n);
  std::vector<std::vector<double>> a(n, std::vector<double>(n));
  std::vector<std::vector<double>> a_tr(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < n; ++k) a[i][k] = a_tr[k][i] = system.at(static_cast<int>(i), static_cast<int>(k));
  std::vector<const double*> a_rows, a_tr_rows;
  for (std::size_t i = 0; i < n; ++i) {
    a_rows.push_back(a[i].data());
    a_tr_rows.push_back(a_tr[i].data());
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(sumRowsByEight(a_rows.data(), n, n));
    benchmark::DoNotOptimize(sumRowsByEight(a_tr_rows.data(), n, n));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(2 * n * n * sizeof(double)));
}

BENCHMARK(streamingRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(streamingReadRows)->Unit(benchmark::kMicrosecond);
// At n = 100 the matrices sit in the second-level cache and a step is
// bound by its arithmetic, not by reading.
BENCHMARK(stepBytesRead)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
