// The product and a descent step at n = 100 through TMatrix, where each
// operation that yields a column takes and releases a hundred one-element
// rows. fast_path_bench has this file twice: as it is, with the kept row
// blocks, and built with TMATRIX_KEEP_ROW_BLOCKS=0 and the matrix under
// other names, with every row from the heap. The benchmark names say which.
#include <benchmark/benchmark.h>

#include <string>

#include "MATRIX6.h"
#include "bench_system.h"

namespace {

using Matrix = TMatrix<double>;

const std::string kRows = TMATRIX_KEEP_ROW_BLOCKS ? "KeptRows" : "HeapRows";

struct System {
  Matrix a;
  Matrix b;
};

System systemOfOrder(int n) {
  const BenchSystem& system = benchSystem(n);
  System s{Matrix(n, n), Matrix(n, 1)};
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= n; ++k) s.a(i, k) = system.at(i - 1, k - 1);
    s.b[i] = system.b[static_cast<std::size_t>(i - 1)];
  }
  return s;
}

void product(benchmark::State& state) {
  const System s = systemOfOrder(static_cast<int>(state.range(0)));
  Matrix y(s.b);
  for (auto _ : state) {
    y = s.a * s.b;
    benchmark::DoNotOptimize(y[1]);
  }
}

void step(benchmark::State& state) {
  const System s = systemOfOrder(static_cast<int>(state.range(0)));
  const Matrix a_tr = s.a.getTranspose();
  Matrix x(s.b);
  Matrix r(s.b);
  Matrix d(s.b);
  for (auto _ : state) {
    r = s.b - s.a * x;
    d = a_tr * r;
    x += ((r % r) / (d % d)) * d;
    benchmark::DoNotOptimize(x[1]);
  }
}

BENCHMARK(product)->Name("product" + kRows)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(step)->Name("step" + kRows)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
