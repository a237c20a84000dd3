#include <cmath>

#include "solver.h"

// Each element is read once and squared: v * v is the same product as
// x(i, j) * x(i, j).
double norma(const TMatrix<double>& x) {
  const int rows = x.getSizeRow();
  const int cols = x.getSizeCol();
  double res = 0.0;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) {
      const double v = x(i, j);
      res = v * v + res;
    }
  return std::sqrt(res);
}
