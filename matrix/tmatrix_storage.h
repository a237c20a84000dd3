// TMatrix: storage, lifetime, element access and the error reporter.
// Included by MATRIX6.h; not meant to be included on its own.
#pragma once

#include <cstdlib>
#include <iostream>

#include "row_block_cache.h"
#include "storage_budget.h"

namespace tmatrix::detail {

// What element access refers to on an empty matrix after reporting its
// code: no element exists there, and the reference must not lead outside
// any storage.
template <class TYPE>
TYPE& elementOfEmptyMatrix() {
  static TYPE nothing{};
  nothing = TYPE{};
  return nothing;
}

// The row table and the rows of a row x col matrix (both sizes at least
// 1), each row starting on a cache line: small rows kept from released
// matrices first, then new ones; larger rows from the heap. With zeroed every element reads zero, and large rows
// come from calloc, whose pages nobody writes are never touched, so a large
// matrix that a file fills only in part costs address space, not memory.
// Without it the caller writes every element at once. The storage is
// counted against what the process may still take before any block is
// obtained, and each block is checked as it is obtained; storage that
// cannot be had stops the program.
template <class TYPE>
TYPE** allocateRows(int row, int col, bool zeroed) {
  if (!reserveStorage(row, col, sizeof(TYPE))) storageFailure("array!=NULL", __LINE__);
  const std::size_t table_bytes = static_cast<std::size_t>(row) * sizeof(TYPE*);
  auto** const array = static_cast<TYPE**>(std::malloc(table_bytes));
  if (array == nullptr) storageFailure("array!=NULL", __LINE__);
  const auto count = static_cast<std::size_t>(col);
  const auto kept = takeKeptRows(array, static_cast<std::size_t>(row), count, zeroed);
  for (int i = static_cast<int>(kept); i < row; ++i) {
    array[i] = static_cast<TYPE*>(takeRow(count, sizeof(TYPE), zeroed));
    if (array[i] == nullptr) storageFailure("array[i]!=NULL", __LINE__);
  }
  return array;
}

}  // namespace tmatrix::detail

template <class TYPE>
TMatrix<TYPE>::TMatrix() : array(nullptr), sizeRow(0), sizeCol(0) {}

// Every element is copied at once, so the storage need not be cleared.
template <class TYPE>
TMatrix<TYPE>::TMatrix(const TMatrix& m) : TMatrix() {
  if (m.sizeRow < 1 || m.sizeCol < 1) {
    error(Error::kCopyOfEmpty);
    return;
  }
  sizeRow = m.sizeRow;
  sizeCol = m.sizeCol;
  array = tmatrix::detail::allocateRows<TYPE>(sizeRow, sizeCol, false);
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) array[i][j] = m.array[i][j];
}

template <class TYPE>
TMatrix<TYPE>::TMatrix(TMatrix& m, TakeStorage)
    : array(m.array), sizeRow(m.sizeRow), sizeCol(m.sizeCol) {
  m.array = nullptr;
  m.sizeRow = 0;
  m.sizeCol = 0;
}

template <class TYPE>
TMatrix<TYPE>::TMatrix(int row, int col) : TMatrix() {
  if (row < 1 || col < 1) {
    error(Error::kSizeBelowOne);
    return;
  }
  allocate(row, col);
}

template <class TYPE>
TMatrix<TYPE>::~TMatrix() {
  release();
}

// Fresh elements read as zero.
template <class TYPE>
void TMatrix<TYPE>::allocate(int row, int col) {
  sizeRow = row;
  sizeCol = col;
  array = tmatrix::detail::allocateRows<TYPE>(row, col, true);
}

template <class TYPE>
void TMatrix<TYPE>::release() {
  if (array != nullptr) {
    tmatrix::detail::giveBackRows(array, static_cast<std::size_t>(sizeRow),
                                 static_cast<std::size_t>(sizeCol));
    std::free(array);
    tmatrix::detail::releaseStorage(sizeRow, sizeCol, sizeof(TYPE));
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
    error(Error::kSetSizeInvalid);
  }
}

// Element access is small enough to inline into every loop that uses it;
// the report of a bad position is kept out of line.
template <class TYPE>
inline TYPE& TMatrix<TYPE>::operator()(int row, int col) {
  return const_cast<TYPE&>(static_cast<const TMatrix&>(*this)(row, col));
}

template <class TYPE>
inline const TYPE& TMatrix<TYPE>::operator()(int row, int col) const {
  if (row >= 1 && row <= sizeRow && col >= 1 && col <= sizeCol) [[likely]]
    return array[row - 1][col - 1];
  error(Error::kElementOutside);
  if (array == nullptr) return tmatrix::detail::elementOfEmptyMatrix<TYPE>();
  return array[0][0];
}

template <class TYPE>
inline TYPE& TMatrix<TYPE>::operator[](int k) {
  return const_cast<TYPE&>(static_cast<const TMatrix&>(*this)[k]);
}

template <class TYPE>
inline const TYPE& TMatrix<TYPE>::operator[](int k) const {
  if (sizeRow == 1 && k >= 1 && k <= sizeCol) return array[0][k - 1];
  if (sizeCol == 1 && k >= 1 && k <= sizeRow) return array[k - 1][0];
  error(Error::kVectorIndexOutside);
  if (array == nullptr) return tmatrix::detail::elementOfEmptyMatrix<TYPE>();
  return array[0][0];
}

template <class TYPE>
TMatrix<TYPE>& TMatrix<TYPE>::operator=(const TMatrix& m) {
  if (&m == this) return *this;
  // An empty target takes the shape of m; every element is copied below.
  if (sizeRow == 0 && m.sizeRow > 0) {
    sizeRow = m.sizeRow;
    sizeCol = m.sizeCol;
    array = tmatrix::detail::allocateRows<TYPE>(sizeRow, sizeCol, false);
  }
  if (!sameShape(m)) {
    error(Error::kAssignShapeMismatch);
    return *this;
  }
  for (int i = 0; i < sizeRow; ++i)
    for (int j = 0; j < sizeCol; ++j) array[i][j] = m.array[i][j];
  return *this;
}

template <class TYPE>
[[gnu::cold, gnu::noinline]] void TMatrix<TYPE>::error(Error code) const {
  std::cout << "TMatrix ERROR: #" << static_cast<int>(code) << std::endl;
}
