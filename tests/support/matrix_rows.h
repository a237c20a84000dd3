// Building TMatrix<double> values from nested lists and reading them back,
// so that tests can compare whole matrices with EXPECT_EQ.
#pragma once

#include <initializer_list>
#include <vector>

#include "MATRIX6.h"

using Matrix = TMatrix<double>;
using Rows = std::vector<std::vector<double>>;

// A matrix with the given rows, at least one, all of one length.
inline Matrix fromRows(std::initializer_list<std::initializer_list<double>> rows) {
  Matrix m(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
  int i = 1;
  for (const auto& row : rows) {
    int j = 1;
    for (double v : row) m(i, j++) = v;
    ++i;
  }
  return m;
}

// The same from rows held in vectors.
inline Matrix fromRows(const Rows& rows) {
  Matrix m(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()));
  for (int i = 1; i <= m.getSizeRow(); ++i)
    for (int j = 1; j <= m.getSizeCol(); ++j) m(i, j) = rows[i - 1][j - 1];
  return m;
}

inline Rows rowsOf(const Matrix& m) {
  Rows rows(static_cast<std::size_t>(m.getSizeRow()));
  for (int i = 1; i <= m.getSizeRow(); ++i)
    for (int j = 1; j <= m.getSizeCol(); ++j) rows[i - 1].push_back(m(i, j));
  return rows;
}

// A rows x cols matrix whose element (i, j) is 10 i + j.
inline Matrix numbered(int rows, int cols) {
  Matrix m(rows, cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m(i, j) = 10.0 * i + j;
  return m;
}
