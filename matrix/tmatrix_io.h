// TMatrix: text input and output of sizes and elements.
// Included by MATRIX6.h; not meant to be included on its own.
#pragma once

#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "number_read.h"
#include "number_text.h"

template <class TYPE>
int TMatrix<TYPE>::writeSize(std::ostream& out) const {
  if (out.fail()) return 0;
  out << sizeRow << ' ' << sizeCol << std::endl;
  return 1;
}

// Each row is formatted into one buffer and written with one stream write:
// every element right-aligned in a field of 14, then the end of line. A
// number is formatted behind a field's worth of fill characters, so that
// its field is one copy of fixed length, whatever the length of the text.
template <class TYPE>
int TMatrix<TYPE>::writeArray(std::ostream& out) const {
  if (out.fail()) return 0;
  constexpr std::size_t kField = 14;
  const bool show_point = (out.flags() & std::ios_base::showpoint) != 0;
  char padded[kField + numtext::kMaxNumberText];
  std::memset(padded, out.fill(), kField);
  char* const text = padded + kField;
  std::string line(static_cast<std::size_t>(sizeCol) * numtext::kMaxNumberText + 1, '\0');
  for (int i = 0; i < sizeRow; ++i) {
    char* p = line.data();
    for (int j = 0; j < sizeCol; ++j) {
      const std::size_t length =
          numtext::formatNumber(static_cast<double>(array[i][j]), show_point, text);
      if (length <= kField) {
        std::memcpy(p, text + length - kField, kField);
        p += kField;
      } else {
        std::memcpy(p, text, length);
        p += length;
      }
    }
    *p++ = '\n';
    out.width(0);
    out.write(line.data(), p - line.data());
    out.flush();
  }
  return 1;
}

// Sizes that cannot be read leave the matrix as it was.
template <class TYPE>
int TMatrix<TYPE>::readSize(std::istream& in) {
  if (in.fail()) return 0;
  int size1 = 0;
  int size2 = 0;
  if (numread::readInt(in, size1) && numread::readInt(in, size2)) setSize(size1, size2);
  return 1;
}

// Reading stops at the first text that is not a number; that element and
// the later ones keep their values.
template <class TYPE>
int TMatrix<TYPE>::readArray(std::istream& in) {
  if (in.fail()) return 0;
  for (int i = 0; i < sizeRow; ++i) {
    if constexpr (std::is_same_v<TYPE, double>) {
      const auto wanted = static_cast<std::size_t>(sizeCol);
      if (numread::readDoubles(in, array[i], wanted) < wanted) break;
    } else {
      for (int j = 0; j < sizeCol; ++j) {
        double value = 0.0;
        if (!numread::readDouble(in, value)) return 1;
        array[i][j] = static_cast<TYPE>(value);
      }
    }
  }
  return 1;
}
