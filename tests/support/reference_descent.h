// The descent iteration written out plainly over std::vector, in the same
// order of operations, as the yardstick the solver must match bit for bit;
// or with the direction's sums running down in i, as a solver that
// reordered them would give.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

enum class DirectionSums { kUp, kDown };

struct ReferenceResult {
  std::vector<double> x;
  std::int32_t steps = 0;
};

inline ReferenceResult referenceDescent(const std::vector<std::vector<double>>& a,
                                        const std::vector<double>& b, double sigma,
                                        std::int32_t max_step,
                                        DirectionSums sums = DirectionSums::kUp) {
  const std::size_t n = b.size();
  ReferenceResult result{b, 0};
  std::vector<double>& x = result.x;
  std::vector<double> r(n), s(n);
  while (result.steps < max_step) {
    for (std::size_t i = 0; i < n; ++i) {
      double sum = 0.0;
      for (std::size_t k = 0; k < n; ++k) sum = a[i][k] * x[k] + sum;
      r[i] = b[i] - sum;
    }
    for (std::size_t i = 0; i < n; ++i) {
      double sum = 0.0;
      for (std::size_t m = 0; m < n; ++m) {
        const std::size_t k = sums == DirectionSums::kUp ? m : n - 1 - m;
        sum = a[k][i] * r[k] + sum;
      }
      s[i] = sum;
    }
    double rr = 0.0, ss = 0.0;
    for (std::size_t i = 0; i < n; ++i) rr = r[i] * r[i] + rr;
    for (std::size_t i = 0; i < n; ++i) ss = s[i] * s[i] + ss;
    const double step = ss == 0.0 ? 0.0 : rr / ss;
    for (std::size_t i = 0; i < n; ++i) x[i] = x[i] + s[i] * step;
    if (std::sqrt(rr) < sigma) break;
    ++result.steps;
  }
  return result;
}
