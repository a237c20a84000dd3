// The same descent step with Eigen: the transpose formed once, products
// written through noalias so that no temporary is made, and Eigen's own
// vector operations for the rest. The second argument picks the storage of
// A and its transpose: 0 column-major, 1 row-major; which is faster depends
// on n. Built for the machine it runs on (see CMakeLists.txt).
#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include "bench_system.h"

namespace {

template <int Order>
void stepWith(benchmark::State& state, const BenchSystem& system) {
  using Dense = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Order>;
  const int n = system.n;
  const Dense a =
      Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
          system.a.data(), n, n);
  const Dense a_tr = a.transpose();
  const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(system.b.data(), n);
  Eigen::VectorXd x = b;
  Eigen::VectorXd ax(n), r(n), s(n);
  for (auto _ : state) {
    ax.noalias() = a * x;
    r = b - ax;
    s.noalias() = a_tr * r;
    const double rr = r.squaredNorm();
    const double ss = s.squaredNorm();
    x += (ss == 0.0 ? 0.0 : rr / ss) * s;
    benchmark::DoNotOptimize(r.norm());
  }
}

void stepEigen(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  if (state.range(1) != 0)
    stepWith<Eigen::RowMajor>(state, system);
  else
    stepWith<Eigen::ColMajor>(state, system);
}

BENCHMARK(stepEigen)->ArgsProduct({BENCH_STEP_SIZES, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
