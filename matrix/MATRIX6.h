// TMatrix: a small dense matrix that owns its storage and copies deeply.
//
// Rows and columns are numbered from 1 in every public operation. Misuse is
// reported, never thrown: the operation prints "TMatrix ERROR: #<code>" on
// standard output and completes with a defined fallback; tmatrix_errors.h
// names every code. Operations that yield a matrix build it in a local
// working matrix and hand back a copy of it, so an empty result also reports
// the copy constructor's code 1 (getPart hands back a sized block as it is,
// and an empty one by a copy).
//
// Representation: `array` is a table of `sizeRow` row pointers, each row a
// separate heap block of `sizeCol` elements. A matrix is either empty (0 x 0,
// no storage) or sized (both sizes at least 1). Fresh elements read as zero.
#pragma once

#include <iosfwd>
#include <type_traits>

#include "tmatrix_errors.h"

namespace tasks {
class Executor;
}

template <class TYPE>
class TMatrix {
  static_assert(std::is_trivially_copyable_v<TYPE>,
                "TMatrix keeps its elements in raw heap blocks");

 public:
  TMatrix();
  TMatrix(const TMatrix& m);
  TMatrix(int row, int col);
  ~TMatrix();

  // Filling and identity.
  void init(TYPE c);
  void initStat(const TYPE* p, int size_r, int size_c);
  void initDynam(const TYPE* const* p, int size_r, int size_c);

  // Sizes.
  void setSize(int row, int col);
  int getSizeRow() const { return sizeRow; }
  int getSizeCol() const { return sizeCol; }

  // Element access: (row, col), and [k] along a row or column vector.
  TYPE& operator()(int row, int col);
  const TYPE& operator()(int row, int col) const;
  TYPE& operator[](int k);
  const TYPE& operator[](int k) const;

  // Assignment copies elements; a sized target is never reallocated.
  // There are deliberately no move operations: a temporary is copied too
  // (getPart alone hands back a sized block without a copy).
  TMatrix& operator=(const TMatrix& m);

  // Rows, columns and blocks.
  TMatrix getRow(int row) const;
  TMatrix getCol(int col) const;
  void setRow(int row_index, const TMatrix& m);
  void setCol(int col_index, const TMatrix& m);
  TMatrix getPart(int i1, int j1, int m, int n) const;
  void setPart(int i1, int j1, const TMatrix& t);
  void swapRow(int i1, int i2);
  void swapCol(int j1, int j2);

  // Element-wise arithmetic and the matrix product.
  TMatrix operator+(const TMatrix& m) const;
  TMatrix operator-(const TMatrix& m) const;
  TMatrix operator*(const TMatrix& m) const;
  TMatrix operator^(const TMatrix& m) const;
  TMatrix& operator+=(const TMatrix& m);
  TMatrix& operator-=(const TMatrix& m);
  TMatrix& operator^=(const TMatrix& m);

  TMatrix getTranspose() const;
  TMatrix& setSingle(int n);

  // Scalars: + and - act on the diagonal of a square matrix, * and / on
  // every element.
  TMatrix operator+(TYPE c) const;
  TMatrix operator-(TYPE c) const;
  TMatrix operator*(TYPE c) const;
  TMatrix operator/(TYPE c) const;
  TMatrix& operator+=(TYPE c);
  TMatrix& operator-=(TYPE c);
  TMatrix& operator*=(TYPE c);
  TMatrix& operator/=(TYPE c);
  TMatrix operator-() const;

  // Dot product of two vectors of equal length, in any orientation.
  TYPE operator%(const TMatrix& m) const;

  // Text input and output; each returns 0 when the stream had already
  // failed, 1 otherwise.
  int readSize(std::istream& in);
  int readArray(std::istream& in);
  int writeSize(std::ostream& out) const;
  int writeArray(std::ostream& out) const;
  // The same elements and the same text, the numbers parsed or formatted by
  // the executor's threads; a large matrix only, a small one as above.
  // The reading may consume more of the stream than the numbers it needs.
  int readArray(std::istream& in, tasks::Executor& executor);
  int writeArray(std::ostream& out, tasks::Executor& executor) const;

  friend TMatrix operator+(TYPE c, const TMatrix& m) { return m.operator+(c); }
  friend TMatrix operator*(TYPE c, const TMatrix& m) { return m.operator*(c); }
  // c*I - m: the scalar goes in through operator+(TYPE), so a non-square m
  // reports that operator's code.
  friend TMatrix operator-(TYPE c, const TMatrix& m) {
    const TMatrix negated = m.operator*(TYPE(-1.0));
    return negated.operator+(c);
  }
  friend std::istream& operator>>(std::istream& in, TMatrix& m) {
    m.readSize(in);
    m.readArray(in);
    return in;
  }
  friend std::ostream& operator<<(std::ostream& out, const TMatrix& m) {
    m.writeSize(out);
    m.writeArray(out);
    return out;
  }

 private:
  TYPE** array;
  int sizeRow;
  int sizeCol;

  using Error = tmatrix::Error;
  void error(Error code) const;

  // Takes the storage of m, leaving m empty: how an operation hands back a
  // sized working matrix without copying it.
  struct TakeStorage {};
  TMatrix(TMatrix& m, TakeStorage);

  void allocate(int row, int col);
  void release();
  bool sameShape(const TMatrix& m) const {
    return sizeRow == m.sizeRow && sizeCol == m.sizeCol;
  }
};

#include "tmatrix_storage.h"
#include "tmatrix_io.h"
#include "tmatrix_arithmetic.h"
#include "tmatrix_product.h"
#include "tmatrix_blocks.h"
#include "tmatrix_fill.h"
