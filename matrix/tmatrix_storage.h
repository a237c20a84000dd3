// TMatrix: storage, lifetime, element access and the error reporter.
// Included by MATRIX6.h; not meant to be included on its own.
#pragma once

#include <cstdlib>
#include <iostream>

#include "storage_failure.h"

namespace tmatrix_detail {

// What element access refers to on an empty matrix after reporting its
// code: no element exists there, and the reference must not lead outside
// any storage.
template <class TYPE>
TYPE& elementOfEmptyMatrix() {
  static TYPE nothing{};
  nothing = TYPE{};
  return nothing;
}

}  // namespace tmatrix_detail

template <class TYPE>
TMatrix<TYPE>::TMatrix() : array(nullptr), sizeRow(0), sizeCol(0) {}

template <class TYPE>
TMatrix<TYPE>::TMatrix(const TMatrix& m) : TMatrix() {
  if (m.sizeRow < 1 || m.sizeCol < 1) {
    error(1);
    return;
  }
  allocate(m.sizeRow, m.sizeCol);
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) array[i][j] = m.array[i][j];
}

template <class TYPE>
TMatrix<TYPE>::TMatrix(int row, int col) : TMatrix() {
  if (row < 1 || col < 1) {
    error(2);
    return;
  }
  allocate(row, col);
}

template <class TYPE>
TMatrix<TYPE>::~TMatrix() {
  release();
}

// Storage comes zeroed from calloc: elements no operation has written read
// as zero, and the pages of rows nobody writes are never touched, so a
// large matrix that a file fills only in part costs address space, not
// memory. Sizes beyond the machine's memory stop the program at once.
template <class TYPE>
void TMatrix<TYPE>::allocate(int row, int col) {
  sizeRow = row;
  sizeCol = col;
  if (!tmatrix_detail::storageCanBeHad(row, col, sizeof(TYPE)))
    tmatrix_detail::storageFailure("array!=NULL", __LINE__);
  array = static_cast<TYPE**>(std::calloc(static_cast<std::size_t>(row), sizeof(TYPE*)));
  if (array == nullptr) tmatrix_detail::storageFailure("array!=NULL", __LINE__);
  for (int i = 0; i < row; ++i) {
    array[i] = static_cast<TYPE*>(std::calloc(static_cast<std::size_t>(col), sizeof(TYPE)));
    if (array[i] == nullptr) tmatrix_detail::storageFailure("array[i]!=NULL", __LINE__);
  }
}

template <class TYPE>
void TMatrix<TYPE>::release() {
  if (array != nullptr) {
    for (int i = 0; i < sizeRow; ++i) std::free(array[i]);
    std::free(array);
  }
  array = nullptr;
  sizeRow = 0;
  sizeCol = 0;
}

template <class TYPE>
void TMatrix<TYPE>::setSize(int row, int col) {
  if (row == 0 && col == 0) {
    release();
  } else if (row >= 1 && col >= 1) {
    release();
    allocate(row, col);
  } else {
    error(6);
  }
}

template <class TYPE>
TYPE& TMatrix<TYPE>::operator()(int row, int col) {
  return const_cast<TYPE&>(static_cast<const TMatrix&>(*this)(row, col));
}

template <class TYPE>
const TYPE& TMatrix<TYPE>::operator()(int row, int col) const {
  if (row >= 1 && row <= sizeRow && col >= 1 && col <= sizeCol)
    return array[row - 1][col - 1];
  error(4);
  if (array == nullptr) return tmatrix_detail::elementOfEmptyMatrix<TYPE>();
  return array[0][0];
}

template <class TYPE>
TYPE& TMatrix<TYPE>::operator[](int k) {
  return const_cast<TYPE&>(static_cast<const TMatrix&>(*this)[k]);
}

template <class TYPE>
const TYPE& TMatrix<TYPE>::operator[](int k) const {
  if (sizeRow == 1 && k >= 1 && k <= sizeCol) return array[0][k - 1];
  if (sizeCol == 1 && k >= 1 && k <= sizeRow) return array[k - 1][0];
  error(5);
  if (array == nullptr) return tmatrix_detail::elementOfEmptyMatrix<TYPE>();
  return array[0][0];
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator=(const TMatrix& m) {
  if (&m == this) return *this;
  if (sizeRow == 0 && m.sizeRow > 0) allocate(m.sizeRow, m.sizeCol);
  if (!sameShape(m)) {
    error(3);
    return *this;
  }
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) array[i][j] = m.array[i][j];
  return *this;
}

template <class TYPE>
void TMatrix<TYPE>::error(int error_id) const {
  std::cout << "TMatrix ERROR: #" << error_id << std::endl;
}
