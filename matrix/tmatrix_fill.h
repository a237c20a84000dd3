// TMatrix: filling with one value, from the caller's arrays, and identity.
// Included by MATRIX6.h; not meant to be included on its own.
#pragma once

#include <cstddef>

template <class TYPE>
void TMatrix<TYPE>::init(TYPE c) {
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) array[i][j] = c;
}

// `p` holds size_r x size_c values row by row. The values are copied only
// when setSize has taken these sizes: after it refuses them (code 6) the
// matrix keeps sizes that the caller's values need not cover, so nothing is
// read and the matrix stays as it was.
template <class TYPE>
void TMatrix<TYPE>::initStat(const TYPE* p, int size_r, int size_c) {
  setSize(size_r, size_c);
  if (sizeRow != size_r || sizeCol != size_c) return;
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) array[i][j] = p[static_cast<std::ptrdiff_t>(i) * size_c + j];
}

// `p` is a table of size_r row pointers, each to size_c values; refused
// sizes are treated as in initStat.
template <class TYPE>
void TMatrix<TYPE>::initDynam(const TYPE* const* p, int size_r, int size_c) {
  setSize(size_r, size_c);
  if (sizeRow != size_r || sizeCol != size_c) return;
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) array[i][j] = p[i][j];
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::setSingle(int n) {
  if (n < 1) {
    error(Error::kIdentitySizeBelowOne);
    return *this;
  }
  setSize(n, n);
  init(TYPE(0.0));
  for (int k = 0; k < n; ++k) array[k][k] = TYPE(1.0);
  return *this;
}
