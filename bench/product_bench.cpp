// The solver's product, an n x n matrix times an n x 1 column: through
// TMatrix::operator*, through its kernel alone, and by the naive triple loop
// over the same row storage and over one contiguous row-major array. The
// cost of building and handing back an n x 1 result is measured on its own,
// since operator* pays it and the others do not.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "MATRIX6.h"
#include "kernels.h"

namespace {

using Matrix = TMatrix<double>;

struct Operands {
  explicit Operands(int n) : a(n, n), x(n, 1), flat_a(static_cast<std::size_t>(n) * n), flat_x(n) {
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 1; i <= n; ++i) {
      for (int k = 1; k <= n; ++k) {
        a(i, k) = value(gen);
        flat_a[static_cast<std::size_t>(i - 1) * n + (k - 1)] = a(i, k);
      }
      x(i, 1) = value(gen);
      flat_x[i - 1] = x(i, 1);
    }
    // The row tables of a and x: each row of a matrix is one contiguous
    // block, so the address of its first element leads to all of it.
    for (int i = 1; i <= n; ++i) {
      a_rows.push_back(&a(i, 1));
      x_rows.push_back(&x(i, 1));
    }
  }
  Matrix a, x;
  std::vector<double> flat_a, flat_x;
  std::vector<const double*> a_rows, x_rows;
};

void tmatrixOperator(benchmark::State& state) {
  const Operands o(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const Matrix y = o.a * o.x;
    benchmark::DoNotOptimize(y(1, 1));
  }
}

void kernelOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Operands o(n);
  std::vector<double> y(n);
  std::vector<double*> y_rows;
  for (double& element : y) y_rows.push_back(&element);
  for (auto _ : state) {
    kernels::multiplyRowTables(o.a_rows.data(), o.x_rows.data(), y_rows.data(), n, n, 1);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}

void naiveLoopOnRowTables(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Operands o(n);
  std::vector<double> y(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum = o.a_rows[i][k] * o.x_rows[k][0] + sum;
      y[i] = sum;
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}

void naiveLoopContiguous(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Operands o(n);
  std::vector<double> y(n);
  for (auto _ : state) {
    const double* row = o.flat_a.data();
    for (int i = 0; i < n; ++i, row += n) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum = row[k] * o.flat_x[k] + sum;
      y[i] = sum;
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}

// What operator* spends besides the arithmetic: the working n x 1 matrix
// (one heap block per row) and the copy that is handed back.
void resultOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const Matrix t_m(n, 1);
    const Matrix y(t_m);
    benchmark::DoNotOptimize(y(1, 1));
  }
}

BENCHMARK(tmatrixOperator)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(kernelOnly)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(naiveLoopOnRowTables)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(naiveLoopContiguous)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(resultOnly)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000);

}  // namespace
