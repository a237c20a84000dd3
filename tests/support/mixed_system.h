// A square system whose elements have mixed signs and magnitudes from
// 2^-30 to 2^30, so that any change in the order of a sum shows in its
// rounding: the data of the tests that compare results bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct MixedSystem {
  std::vector<std::vector<double>> a;
  std::vector<double> b;

  // Where the rows of A start, as the step takes them.
  std::vector<const double*> rows() const {
    std::vector<const double*> starts;
    for (const std::vector<double>& row : a) starts.push_back(row.data());
    return starts;
  }
};

inline MixedSystem mixedSystem(int n, std::uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  const auto value = [&] { return std::ldexp(mantissa(gen), exponent(gen)); };
  const auto size = static_cast<std::size_t>(n);
  MixedSystem system{std::vector<std::vector<double>>(size, std::vector<double>(size)),
                     std::vector<double>(size)};
  for (std::size_t i = 0; i < size; ++i) {
    for (double& a_ij : system.a[i]) a_ij = value();
    system.b[i] = value();
  }
  return system;
}
