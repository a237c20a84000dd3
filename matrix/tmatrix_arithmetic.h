// TMatrix: element-wise arithmetic and arithmetic with a scalar.
// Included by MATRIX6.h; not meant to be included on its own.
//
// A result matrix is built at its shape before anything is tested and is
// handed back as an explicit copy, so an empty one reports code 2 on the
// way in and code 1 on the way out. Every element is read before the
// element at the same position is written, which keeps `a += a` and the
// like correct.
#pragma once

namespace tmatrix::detail {

// out[i][j] = op(a[i][j], b[i][j]) over a rows x cols block of row tables.
template <class TYPE, class Op>
void combineElements(TYPE* const* out, const TYPE* const* a, const TYPE* const* b, int rows,
                     int cols, Op op) {
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) out[i][j] = op(a[i][j], b[i][j]);
}

// out[i][j] = op(a[i][j]) over a rows x cols block of row tables.
template <class TYPE, class Op>
void mapElements(TYPE* const* out, const TYPE* const* a, int rows, int cols, Op op) {
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) out[i][j] = op(a[i][j]);
}

}  // namespace tmatrix::detail

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator+(const TMatrix& m) const {
  TMatrix t_m(sizeRow, sizeCol);
  if (sameShape(m))
    tmatrix::detail::combineElements(t_m.array, array, m.array, sizeRow, sizeCol,
                                    [](TYPE x, TYPE y) { return x + y; });
  else
    error(Error::kSumShapeMismatch);
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator-(const TMatrix& m) const {
  TMatrix t_m(sizeRow, sizeCol);
  if (sameShape(m))
    tmatrix::detail::combineElements(t_m.array, array, m.array, sizeRow, sizeCol,
                                    [](TYPE x, TYPE y) { return x - y; });
  else
    error(Error::kDifferenceShapeMismatch);
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator^(const TMatrix& m) const {
  TMatrix t_m(sizeRow, sizeCol);
  if (sameShape(m))
    tmatrix::detail::combineElements(t_m.array, array, m.array, sizeRow, sizeCol,
                                    [](TYPE x, TYPE y) { return x * y; });
  else
    error(Error::kElementProductShapeMismatch);
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator+=(const TMatrix& m) {
  if (sameShape(m))
    tmatrix::detail::combineElements(array, array, m.array, sizeRow, sizeCol,
                                    [](TYPE x, TYPE y) { return x + y; });
  else
    error(Error::kAddShapeMismatch);
  return *this;
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator-=(const TMatrix& m) {
  if (sameShape(m))
    tmatrix::detail::combineElements(array, array, m.array, sizeRow, sizeCol,
                                    [](TYPE x, TYPE y) { return x - y; });
  else
    error(Error::kSubtractShapeMismatch);
  return *this;
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator^=(const TMatrix& m) {
  if (sameShape(m))
    tmatrix::detail::combineElements(array, array, m.array, sizeRow, sizeCol,
                                    [](TYPE x, TYPE y) { return x * y; });
  else
    error(Error::kElementMultiplyShapeMismatch);
  return *this;
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator*(TYPE c) const {
  TMatrix t_m(sizeRow, sizeCol);
  tmatrix::detail::mapElements(t_m.array, array, sizeRow, sizeCol, [c](TYPE x) { return x * c; });
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator/(TYPE c) const {
  TMatrix t_m(sizeRow, sizeCol);
  tmatrix::detail::mapElements(t_m.array, array, sizeRow, sizeCol, [c](TYPE x) { return x / c; });
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator*=(TYPE c) {
  tmatrix::detail::mapElements(array, array, sizeRow, sizeCol, [c](TYPE x) { return x * c; });
  return *this;
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator/=(TYPE c) {
  tmatrix::detail::mapElements(array, array, sizeRow, sizeCol, [c](TYPE x) { return x / c; });
  return *this;
}

// A scalar in a sum stands for that multiple of the identity: it goes onto
// the main diagonal of a square matrix only. An empty matrix counts as
// square, so it reports only the copies' code 1.
template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator+(TYPE c) const {
  TMatrix t_m(*this);
  if (sizeRow == sizeCol)
    for (int k = 0; k < sizeRow; ++k) t_m.array[k][k] = t_m.array[k][k] + c;
  else
    error(Error::kScalarSumNotSquare);
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator-(TYPE c) const {
  TMatrix t_m(*this);
  if (sizeRow == sizeCol)
    for (int k = 0; k < sizeRow; ++k) t_m.array[k][k] = t_m.array[k][k] - c;
  else
    error(Error::kScalarDifferenceNotSquare);
  return TMatrix(t_m);
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator+=(TYPE c) {
  if (sizeRow == sizeCol)
    for (int k = 0; k < sizeRow; ++k) array[k][k] = array[k][k] + c;
  else
    error(Error::kScalarAddNotSquare);
  return *this;
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator-=(TYPE c) {
  if (sizeRow == sizeCol)
    for (int k = 0; k < sizeRow; ++k) array[k][k] = array[k][k] - c;
  else
    error(Error::kScalarSubtractNotSquare);
  return *this;
}

template <class TYPE>
TMatrix<TYPE> TMatrix<TYPE>::operator-() const {
  return operator*(TYPE(-1.0));
}
