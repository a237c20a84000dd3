// The streaming read bandwidth of one core, over as many bytes as a solver
// step reads at n = 4000 (A and its transpose, 16 n^2 bytes), far beyond
// the caches. Two ways of reading, built for the widest vectors the
// processor has: one contiguous array summed front to back, and the same
// bytes as 8000 separate heap rows of 4000 elements read eight rows side
// by side, as the product kernel reads them. The run script takes the
// faster as the machine's read rate and divides a step's bytes by it: the
// bound no implementation of the step can beat.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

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

// Rows r .. r + 7 summed side by side, eight columns at a time.
READ_CLONES
double sumRowsByEight(const double* const* rows, std::size_t count, std::size_t length) {
  Lanes sum[8] = {};
  for (std::size_t r = 0; r + 8 <= count; r += 8)
    for (std::size_t k = 0; k + 8 <= length; k += 8)
      for (int t = 0; t < 8; ++t) {
        Lanes low, high;
        std::memcpy(&low, rows[r + t] + k, sizeof low);
        std::memcpy(&high, rows[r + t] + k + 4, sizeof high);
        sum[t] += low + high;
      }
  Lanes total = {};
  for (const Lanes& s : sum) total += s;
  return total[0] + total[1] + total[2] + total[3];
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

BENCHMARK(streamingRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(streamingReadRows)->Unit(benchmark::kMicrosecond);

}  // namespace
