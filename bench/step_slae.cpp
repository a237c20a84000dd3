// One step of the descent solver through TMatrix, written exactly as
// linearSolveFastDescent writes it: two products through operator*, the
// difference, two dot products, the scaled direction added in place, and
// norma of the residual. Each step builds and releases its four n x 1
// temporaries and their working copies, as in the solver.
#include <benchmark/benchmark.h>

#include "MATRIX6.h"
#include "bench_system.h"
#include "solver.h"

namespace {

using Matrix = TMatrix<double>;

Matrix toMatrix(const std::vector<double>& values, int rows, int cols) {
  Matrix m(rows, cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j)
      m(i, j) = values[static_cast<std::size_t>(i - 1) * cols + (j - 1)];
  return m;
}

void stepSlae(benchmark::State& state) {
  const BenchSystem& system = benchSystem(static_cast<int>(state.range(0)));
  const int n = system.n;
  const Matrix a = toMatrix(system.a, n, n);
  const Matrix b = toMatrix(system.b, n, 1);
  Matrix x(b);
  const Matrix a_tr = a.getTranspose();
  Matrix r(n, 1);
  Matrix s(n, 1);
  for (auto _ : state) {
    r = b - a * x;
    s = a_tr * r;
    const double rr = r % r;
    const double ss = s % s;
    x += (ss == 0.0 ? 0.0 : rr / ss) * s;
    benchmark::DoNotOptimize(norma(r));
  }
}

BENCHMARK(stepSlae) BENCH_STEP_SIZES->Unit(benchmark::kMicrosecond);

}  // namespace
