// The same descent step with OpenBLAS: both products by cblas_dgemv on
// contiguous copies of A and its transpose (the residual formed in the
// product itself, r = b - A x), the rest by level-1 routines. The second
// argument picks the kernel: 0 reads the copies as row-major matrices (a
// dot product per element), 1 as column-major ones (a column sweep per
// product); which is faster depends on n. The run script sets
// OPENBLAS_NUM_THREADS=1; stepOpenBlasThreads runs the same with as many
// threads as OpenBLAS takes by default, one a processor.
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <vector>

#include "bench_system.h"

namespace {

void stepOpenBlas(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const int n = system.n;
  const std::vector<double>& a = system.a;
  std::vector<double> a_tr(a.size());
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) a_tr[static_cast<std::size_t>(k) * n + i] = system.at(i, k);
  const std::vector<double>& b = system.b;
  std::vector<double> x = b;
  std::vector<double> r(b.size()), s(b.size());
  // Row-major A is column-major A^T, and the other way round.
  const bool column_major = state.range(1) != 0;
  const CBLAS_ORDER order = column_major ? CblasColMajor : CblasRowMajor;
  const double* for_a = column_major ? a_tr.data() : a.data();
  const double* for_a_tr = column_major ? a.data() : a_tr.data();
  for (auto _ : state) {
    r = b;
    cblas_dgemv(order, CblasNoTrans, n, n, -1.0, for_a, n, x.data(), 1, 1.0, r.data(), 1);
    cblas_dgemv(order, CblasNoTrans, n, n, 1.0, for_a_tr, n, r.data(), 1, 0.0, s.data(), 1);
    const double rr = cblas_ddot(n, r.data(), 1, r.data(), 1);
    const double ss = cblas_ddot(n, s.data(), 1, s.data(), 1);
    cblas_daxpy(n, ss == 0.0 ? 0.0 : rr / ss, s.data(), 1, x.data(), 1);
    benchmark::DoNotOptimize(cblas_dnrm2(n, r.data(), 1));
  }
}

void stepOpenBlasThreads(benchmark::State& state) {
  openblas_set_num_threads(openblas_get_num_procs());
  stepOpenBlas(state);
  openblas_set_num_threads(1);
}

BENCHMARK(stepOpenBlas)->ArgsProduct({BENCH_STEP_SIZES, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(stepOpenBlasThreads)
    ->ArgsProduct({BENCH_THREADED_SIZES, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
