// The same descent step with Eigen: the transpose formed once, products
// written through noalias so that no temporary is made, and Eigen's own
// vector operations for the rest.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>

#include "bench_system.h"

namespace {

void stepEigen(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const int n = system.n;
  const Eigen::MatrixXd a =
      Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
          system.a.data(), n, n);
  const Eigen::MatrixXd a_tr = a.transpose();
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

BENCHMARK(stepEigen) BENCH_STEP_SIZES->Unit(benchmark::kMicrosecond);

}  // namespace
