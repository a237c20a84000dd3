// TMatrix: the matrix product, the dot product and the transpose.
// Included by MATRIX6.h; not meant to be included on its own.
#pragma once

#include <type_traits>

#include "kernels.h"

// Each element is summed as sum = this(i, k) * m(k, j) + sum, k increasing,
// from zero. For double the same order runs in a vectorised kernel.
template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator*(const TMatrix& m) const {
  TMatrix t_m(sizeRow, m.sizeCol);
  if (sizeCol != m.sizeRow) {
    error(Error::kProductInnerMismatch);
    return TMatrix(t_m);
  }
  if constexpr (std::is_same_v<TYPE, double>) {
    kernels::multiplyRowTables(array, m.array, t_m.array, sizeRow, sizeCol, m.sizeCol);
  } else {
    for (int i = 0; i < sizeRow; ++i)
      for (int j = 0; j < m.sizeCol; ++j) {
        TYPE sum = TYPE(0.0);
        for (int k = 0; k < sizeCol; ++k) sum = array[i][k] * m.array[k][j] + sum;
        t_m.array[i][j] = sum;
      }
  }
  return TMatrix(t_m);
}

// Vectors of equal length in any orientation; a 1 x 1 matrix counts as a
// row. Shapes that are neither equal nor transposed give zero silently.
template <class TYPE>
TYPE TMatrix<TYPE>::operator%(const TMatrix& m) const {
  TYPE sum = TYPE(0.0);
  if (sameShape(m)) {
    if (sizeRow == 1)
      for (int i = 0; i < sizeCol; ++i) sum = array[0][i] * m.array[0][i] + sum;
    else if (sizeCol == 1)
      for (int i = 0; i < sizeRow; ++i) sum = array[i][0] * m.array[i][0] + sum;
    else
      error(Error::kDotOfSameShapeNonVectors);
  } else if (sizeRow == m.sizeCol && sizeCol == m.sizeRow) {
    if (sizeRow == 1)
      for (int i = 0; i < sizeCol; ++i) sum = array[0][i] * m.array[i][0] + sum;
    else if (sizeCol == 1)
      for (int i = 0; i < sizeRow; ++i) sum = array[i][0] * m.array[0][i] + sum;
    else
      error(Error::kDotOfTransposedNonVectors);
  }
  return sum;
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::getTranspose() const {
  TMatrix t_m(sizeCol, sizeRow);
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) t_m.array[j][i] = array[i][j];
  return TMatrix(t_m);
}
