// TMatrix: rows, columns and blocks taken out, put in and exchanged.
// Included by MATRIX6.h; not meant to be included on its own.
//
// Getters build their result at its shape before testing anything and hand
// it back as an explicit copy. Setters and swaps test everything before the
// first element is written, so a refused call leaves the matrix as it was.
#pragma once

namespace tmatrix::detail {

// Whether the run of `count` positions starting at the 1-based position
// `first` lies within 1 .. limit. Written so that no sum can overflow.
inline bool runFits(int first, int count, int limit) {
  return first >= 1 && first <= limit && count >= 1 && count <= limit - first + 1;
}

}  // namespace tmatrix::detail

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::getRow(int row) const {
  TMatrix t_m(1, sizeCol);
  if (row >= 1 && row <= sizeRow)
    for (int j = 0; j < sizeCol; ++j) t_m.array[0][j] = array[row - 1][j];
  else
    error(Error::kRowOutside);
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::getCol(int col) const {
  TMatrix t_m(sizeRow, 1);
  if (col >= 1 && col <= sizeCol)
    for (int i = 0; i < sizeRow; ++i) t_m.array[i][0] = array[i][col - 1];
  else
    error(Error::kColumnOutside);
  return TMatrix(t_m);
}

// The block is m rows by n columns with its top-left element at (i1, j1).
// A sized block is handed back as it is, so that taking the coefficients of
// a large system does not hold a third copy of them for a moment.
template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::getPart(int i1, int j1, int m, int n) const {
  TMatrix res(m, n);
  if (tmatrix::detail::runFits(i1, m, sizeRow) && tmatrix::detail::runFits(j1, n, sizeCol)) {
    for (int r = 0; r < m; ++r)
      for (int s = 0; s < n; ++s) res.array[r][s] = array[i1 - 1 + r][j1 - 1 + s];
  } else {
    error(Error::kBlockOutside);
  }
  if (res.array != nullptr) return TMatrix(res, TakeStorage{});
  return TMatrix(res);
}

template <class TYPE>
void TMatrix<TYPE>::setRow(int row_index, const TMatrix& m) {
  if (m.sizeRow != 1 || m.sizeCol != sizeCol || row_index < 1 || row_index > sizeRow) {
    error(Error::kSetRowMismatch);
    return;
  }
  for (int j = 0; j < sizeCol; ++j) array[row_index - 1][j] = m.array[0][j];
}

template <class TYPE>
void TMatrix<TYPE>::setCol(int col_index, const TMatrix& m) {
  if (m.sizeRow != sizeRow || m.sizeCol != 1 || col_index < 1 || col_index > sizeCol) {
    error(Error::kSetColumnMismatch);
    return;
  }
  for (int i = 0; i < sizeRow; ++i) array[i][col_index - 1] = m.array[i][0];
}

// `t` can be the matrix itself only when it covers it whole, and then each
// element is copied onto itself.
template <class TYPE>
void TMatrix<TYPE>::setPart(int i1, int j1, const TMatrix& t) {
  const int m = t.getSizeRow();
  const int n = t.getSizeCol();
  if (!tmatrix::detail::runFits(i1, m, sizeRow) || !tmatrix::detail::runFits(j1, n, sizeCol)) {
    error(Error::kSetBlockOutside);
    return;
  }
  for (int r = 0; r < m; ++r)
    for (int s = 0; s < n; ++s) array[i1 - 1 + r][j1 - 1 + s] = t.array[r][s];
}

template <class TYPE>
void TMatrix<TYPE>::swapRow(int i1, int i2) {
  if (i1 < 1 || i1 > sizeRow || i2 < 1 || i2 > sizeRow) {
    error(Error::kSwapRowOutside);
    return;
  }
  for (int j = 0; j < sizeCol; ++j) {
    const TYPE t = array[i1 - 1][j];
    array[i1 - 1][j] = array[i2 - 1][j];
    array[i2 - 1][j] = t;
  }
}

template <class TYPE>
void TMatrix<TYPE>::swapCol(int j1, int j2) {
  if (j1 < 1 || j1 > sizeCol || j2 < 1 || j2 > sizeCol) {
    error(Error::kSwapColumnOutside);
    return;
  }
  for (int i = 0; i < sizeRow; ++i) {
    const TYPE t = array[i][j1 - 1];
    array[i][j1 - 1] = array[i][j2 - 1];
    array[i][j2 - 1] = t;
  }
}
