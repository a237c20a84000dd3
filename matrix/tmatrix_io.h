// TMatrix: text input and output of sizes and elements.
// Included by MATRIX6.h; not meant to be included on its own.
#pragma once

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
// every element right-aligned in a field of 14, then the end of line.
template <class TYPE>
int TMatrix<TYPE>::writeArray(std::ostream& out) const {
  if (out.fail()) return 0;
  constexpr std::size_t kField = 14;
  const bool show_point = (out.flags() & std::ios_base::showpoint) != 0;
  const char fill = out.fill();
  std::string line;
  line.reserve(static_cast<std::size_t>(sizeCol) * (kField + 2) + 1);
  char text[numtext::kMaxNumberText];
  for (int i = 0; i < sizeRow; ++i) {
    line.clear();
    for (int j = 0; j < sizeCol; ++j) {
      const std::size_t length =
          numtext::formatNumber(static_cast<double>(array[i][j]), show_point, text);
      if (length < kField) line.append(kField - length, fill);
      line.append(text, length);
    }
    line.push_back('\n');
    out.width(0);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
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
