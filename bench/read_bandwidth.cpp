// What merely reading A once costs at each size of the step benchmarks:
// its 8 n^2 bytes in the rows of a TMatrix, read eight rows side by side
// and summed in no particular order, built for the widest vectors the
// processor has. A step that reads A once cannot take less; at the sizes
// whose A does not fit in the caches this is the machine's streaming read
// rate for one core.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "MATRIX6.h"
#include "bench_system.h"

namespace {

typedef double Lanes __attribute__((vector_size(8 * sizeof(double))));

#if defined(__x86_64__)
#define READ_CLONES __attribute__((target_clones("default", "avx2", "avx512f")))
#else
#define READ_CLONES
#endif

// Rows r .. r + Side - 1 summed side by side, sixteen columns at a time
// into two sums a row, so that no addition waits for the one before; the
// rows and columns beyond a multiple of Side and sixteen one by one. One
// row at a time reads fastest from the caches, eight side by side from
// memory (0.68 against 0.96 us at n = 100, 3.6 against 4.1 ms at 4000).
template <int Side>
[[gnu::always_inline]] inline double sumRowsBy(const double* const* rows, std::size_t count,
                                               std::size_t length) {
  Lanes sum[Side][2] = {};
  double rest = 0.0;
  std::size_t r = 0;
  for (; r + Side <= count; r += Side) {
    const double* row[Side];
#pragma GCC unroll 8
    for (int t = 0; t < Side; ++t) row[t] = rows[r + t];
    std::size_t k = 0;
    for (; k + 16 <= length; k += 16)
#pragma GCC unroll 8
      for (int t = 0; t < Side; ++t) {
        Lanes low, high;
        std::memcpy(&low, row[t] + k, sizeof low);
        std::memcpy(&high, row[t] + k + 8, sizeof high);
        sum[t][0] += low;
        sum[t][1] += high;
      }
    for (; k < length; ++k)
      for (int t = 0; t < Side; ++t) rest += row[t][k];
  }
  for (; r < count; ++r)
    for (std::size_t k = 0; k < length; ++k) rest += rows[r][k];
  Lanes total = {};
#pragma GCC unroll 8
  for (int t = 0; t < Side; ++t) total += sum[t][0] + sum[t][1];
  for (int t = 0; t < 8; ++t) rest += total[t];
  return rest;
}

READ_CLONES
double sumRowsOneByOne(const double* const* rows, std::size_t count, std::size_t length) {
  return sumRowsBy<1>(rows, count, length);
}

READ_CLONES
double sumRowsByEight(const double* const* rows, std::size_t count, std::size_t length) {
  return sumRowsBy<8>(rows, count, length);
}

void readA(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const auto n = static_cast<std::size_t>(system.n);
  // The rows of a TMatrix, as the step reads them.
  TMatrix<double> a;
  a.initStat(system.a.data(), system.n, system.n);
  std::vector<const double*> rows;
  for (int i = 1; i <= system.n; ++i) rows.push_back(&a(i, 1));
  const auto sum = state.range(1) == 1 ? sumRowsOneByOne : sumRowsByEight;
  for (auto _ : state) benchmark::DoNotOptimize(sum(rows.data(), n, n));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n * n * sizeof(double)));
}

// The second argument: rows read side by side.
BENCHMARK(readA)->ArgsProduct({BENCH_STEP_SIZES, {1, 8}})->Unit(benchmark::kMicrosecond);

}  // namespace
