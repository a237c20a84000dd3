// The solver's step as linearSolveFastDescent takes it for a square
// system: the one-pass step over the rows of a TMatrix, on one thread and
// on several (the second argument), on the program's default threads, and
// on each build of its kernels.
// Beside it, at a few sizes, the step the solver took before, through
// TMatrix operations: two products with A and its transpose, the
// difference, two dot products, the scaled direction added in place, and
// norma of the residual, each building and releasing its n x 1
// temporaries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MATRIX6.h"
#include "bench_system.h"
#include "default_threads.h"
#include "kernels.h"
#include "one_pass_step.h"
#include "solver.h"

namespace {

using Matrix = TMatrix<double>;

struct MatrixSystem {
  explicit MatrixSystem(const BenchSystem& system) {
    a.initStat(system.a.data(), system.n, system.n);
    b.initStat(system.b.data(), system.n, 1);
  }
  Matrix a, b;
};

void runStep(benchmark::State& state, int threads) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const MatrixSystem m(system);
  std::vector<const double*> rows;
  for (int i = 1; i <= system.n; ++i) rows.push_back(&m.a(i, 1));
  solver::OnePassStep step(rows, system.b, threads);
  for (auto _ : state) benchmark::DoNotOptimize(step.advance());
}

void stepSlae(benchmark::State& state) { runStep(state, static_cast<int>(state.range(1))); }

// On the threads the program takes by default.
void stepSlaeDefault(benchmark::State& state) {
  const int threads = defaultStepThreads(static_cast<int>(state.range(0)));
  state.SetLabel(std::to_string(threads) + " threads");
  runStep(state, threads);
}

// The one-thread step on one build of the kernels (the second argument,
// a kernels::KernelWidth), where the processor runs it.
void stepSlaeBuild(benchmark::State& state) {
  const auto width = static_cast<kernels::KernelWidth>(state.range(1));
  const std::vector<kernels::KernelWidth> runnable = kernels::runnableKernelWidths();
  if (std::find(runnable.begin(), runnable.end(), width) == runnable.end()) {
    state.SkipWithError("the processor does not run this build");
    return;
  }
  const kernels::KernelWidth chosen = kernels::kernelWidth();
  kernels::useKernelWidth(width);
  runStep(state, 1);
  kernels::useKernelWidth(chosen);
}

void stepThroughMatrices(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const MatrixSystem m(system);
  const Matrix& a = m.a;
  const Matrix& b = m.b;
  Matrix x(b);
  const Matrix a_tr = a.getTranspose();
  Matrix r(system.n, 1);
  Matrix s(system.n, 1);
  for (auto _ : state) {
    r = b - a * x;
    s = a_tr * r;
    const double rr = r % r;
    const double ss = s % s;
    x += (ss == 0.0 ? 0.0 : rr / ss) * s;
    benchmark::DoNotOptimize(norma(r));
  }
}

BENCHMARK(stepSlae)->ArgsProduct({BENCH_STEP_SIZES, {1}})->Unit(benchmark::kMicrosecond);
// Threaded, where threads can gain; bench/run runs these unpinned.
BENCHMARK(stepSlae)
    ->ArgsProduct({BENCH_THREADED_SIZES, BENCH_STEP_THREADS})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Name("stepSlaeThreads");
BENCHMARK(stepSlaeDefault)
    ->ArgsProduct({BENCH_THREADED_SIZES})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(stepSlaeBuild)
    ->ArgsProduct({BENCH_STEP_SIZES, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(stepThroughMatrices)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
