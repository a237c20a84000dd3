// What merely reading A once costs at each size of the step benchmarks:
// its 8 n^2 bytes in the rows of a TMatrix, read eight rows side by side
// and summed in no particular order, built for the widest vectors the
// processor has. A step that reads A once cannot take less; at the sizes
// whose A does not fit in the caches this is the machine's streaming read
// rate for one core. readAThreads reads it on the step's default threads,
// each its share of the rows, all starting together and waited for at the
// end of each read, as a sweep on the step's threads is: the same cores'
// rate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "MATRIX6.h"
#include "bench_system.h"
#include "default_threads.h"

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

// Waits, spinning, until `ready` holds; a wake-up through the system
// would cost more than a read of A on many cores takes at n = 1000.
template <class Ready>
void spinUntil(Ready ready) {
  for (unsigned spins = 1; !ready(); ++spins)
    if (spins % 1024 == 0) std::this_thread::yield();
}

void readAThreads(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const int n = system.n;
  TMatrix<double> a;
  a.initStat(system.a.data(), n, n);
  std::vector<const double*> rows;
  for (int i = 1; i <= n; ++i) rows.push_back(&a(i, 1));
  const int threads = defaultStepThreads(n);
  state.SetLabel(std::to_string(threads) + " threads");
  // Thread t reads rows n * t / threads up to n * (t + 1) / threads.
  const auto share = [&](int t) {
    const std::size_t first = static_cast<std::size_t>(n) * t / threads;
    const std::size_t last = static_cast<std::size_t>(n) * (t + 1) / threads;
    return sumRowsByEight(rows.data() + first, last - first, static_cast<std::size_t>(n));
  };
  std::vector<double> sums(static_cast<std::size_t>(threads));
  // Read k starts when `started` reaches k and is over when `finished`
  // reaches k times the helpers; -1 sends them home.
  std::atomic<long long> started{0}, finished{0};
  {
    std::vector<std::jthread> crew;
    for (int t = 1; t < threads; ++t)
      crew.emplace_back([&, t] {
        for (long long read = 1;; ++read) {
          spinUntil([&] { return started.load(std::memory_order_acquire) != read - 1; });
          if (started.load(std::memory_order_acquire) < 0) return;
          sums[static_cast<std::size_t>(t)] = share(t);
          finished.fetch_add(1, std::memory_order_release);
        }
      });
    long long read = 0;
    for (auto _ : state) {
      started.store(++read, std::memory_order_release);
      sums[0] = share(0);
      spinUntil([&] { return finished.load(std::memory_order_acquire) == read * (threads - 1); });
      benchmark::DoNotOptimize(sums.data());
    }
    started.store(-1, std::memory_order_release);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * n *
                          static_cast<std::int64_t>(n) * static_cast<std::int64_t>(sizeof(double)));
}

// On the step's default threads, in wall time; bench/run runs it unpinned.
BENCHMARK(readAThreads)
    ->ArgsProduct({BENCH_THREADED_SIZES})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
