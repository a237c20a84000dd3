// Writes a system file of order n (the first argument) to the path given
// second, as the program's own listing writes a matrix: n on the first
// line, then [A|b] row by row in fields of 14. The diagonal is n and the
// rest uniform in [-0.5, 0.5], so a few steps reach the accuracy.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include "MATRIX6.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: write_system <order> <file>\n";
    return 2;
  }
  const int n = std::atoi(argv[1]);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-0.5, 0.5);
  TMatrix<double> a_b(n, n + 1);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n + 1; ++j) a_b(i, j) = i == j ? n : value(random);
  std::ofstream out(argv[2]);
  out << n << '\n';
  a_b.writeArray(out);
  return out ? 0 : 1;
}
