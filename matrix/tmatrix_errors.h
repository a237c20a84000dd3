// The codes TMatrix prints as "TMatrix ERROR: #<code>" when an operation is
// misused. Each enumerator names the check that failed; its value is the
// printed code, which callers and stored transcripts rely on, so a value
// never changes and a new check takes a new number.
#pragma once

namespace tmatrix {

enum class Error : int {
  kCopyOfEmpty = 1,                    // copy constructor: the source is empty
  kSizeBelowOne = 2,                   // TMatrix(row, col): a size below 1
  kAssignShapeMismatch = 3,            // operator=: the sized target's shape differs
  kElementOutside = 4,                 // operator()(row, col): no such element
  kVectorIndexOutside = 5,             // operator[]: not a vector, or k outside it
  kSetSizeInvalid = 6,                 // setSize: neither 0 x 0 nor both sizes >= 1
  kSumShapeMismatch = 7,               // operator+(matrix): shapes differ
  kDifferenceShapeMismatch = 8,        // operator-(matrix): shapes differ
  kProductInnerMismatch = 9,           // operator*(matrix): columns != m's rows
  kElementProductShapeMismatch = 10,   // operator^: shapes differ
  kAddShapeMismatch = 11,              // operator+=(matrix): shapes differ
  kSubtractShapeMismatch = 12,         // operator-=(matrix): shapes differ
  kElementMultiplyShapeMismatch = 13,  // operator^=: shapes differ
  kScalarSumNotSquare = 14,            // operator+(scalar): not square
  kScalarDifferenceNotSquare = 15,     // operator-(scalar): not square
  kScalarAddNotSquare = 16,            // operator+=(scalar): not square
  kScalarSubtractNotSquare = 17,       // operator-=(scalar): not square
  kRowOutside = 18,                    // getRow: no such row
  kColumnOutside = 19,                 // getCol: no such column
  kBlockOutside = 20,                  // getPart: the block reaches outside the matrix
  kSetBlockOutside = 21,               // setPart: the block reaches outside the matrix
  kSwapRowOutside = 22,                // swapRow: a row that does not exist
  kSwapColumnOutside = 23,             // swapCol: a column that does not exist
  kSetRowMismatch = 24,                // setRow: no such row, or m is not a row that wide
  kSetColumnMismatch = 25,             // setCol: no such column, or m is not a column that tall
  kDotOfSameShapeNonVectors = 26,      // operator%: equal shapes, but not vectors
  kDotOfTransposedNonVectors = 27,     // operator%: transposed shapes, but not vectors
  kIdentitySizeBelowOne = 28,          // setSingle: n below 1
};

}  // namespace tmatrix
