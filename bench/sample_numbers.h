// The numbers the text benchmarks print and read: assorted signs and
// magnitudes from 10^-3 to 10^5, so that both fixed and scientific notation
// occur, from a fixed seed.
#pragma once

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

inline std::vector<double> sampleNumbers(std::size_t count) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> decade(-3, 5);
  std::vector<double> values(count);
  for (double& v : values) v = mantissa(random) * std::pow(10.0, decade(random));
  return values;
}
