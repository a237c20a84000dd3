// The step of the solver in wall time on a number of threads (the second
// argument), as the program runs it: the step chooses, sweep by sweep,
// between its threads and the calling thread alone. bench/threads_run runs
// it on a loaded machine, on one and two processors, and quiet.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_system.h"
#include "one_pass_step.h"

namespace {

void stepWall(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  std::vector<const double*> rows;
  for (int i = 0; i < system.n; ++i) rows.push_back(system.a.data() + static_cast<std::size_t>(i) * system.n);
  solver::OnePassStep step(rows, system.b, static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(step.advance());
}

BENCHMARK(stepWall)
    ->ArgsProduct({{1000, 2000, 4000, 8000}, {1, 2, 8, 15, 16, 64}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
