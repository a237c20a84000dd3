#include <cmath>

#include "solver.h"

double norma(const TMatrix<double>& x) {
  double res = 0.0;
  for (int i = 1; i <= x.getSizeRow(); ++i)
    for (int j = 1; j <= x.getSizeCol(); ++j) res = x(i, j) * x(i, j) + res;
  return std::sqrt(res);
}
