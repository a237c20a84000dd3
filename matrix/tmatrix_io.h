// TMatrix: text input and output of sizes and elements.
// Included by MATRIX6.h; not meant to be included on its own.
#pragma once

#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "number_read.h"
#include "number_text.h"
#include "task_executor.h"

template <class TYPE>
int TMatrix<TYPE>::writeSize(std::ostream& out) const {
  if (out.fail()) return 0;
  out << sizeRow << ' ' << sizeCol << std::endl;
  return 1;
}

// Each row is formatted into one buffer and written with one stream write.
template <class TYPE>
int TMatrix<TYPE>::writeArray(std::ostream& out) const {
  if (out.fail()) return 0;
  const bool show_point = (out.flags() & std::ios_base::showpoint) != 0;
  const auto cols = static_cast<std::size_t>(sizeCol);
  std::string line(numtext::rowRoom(cols), '\0');
  for (int i = 0; i < sizeRow; ++i) {
    const char* end = numtext::formatRow(array[i], cols, show_point, out.fill(), line.data());
    out.width(0);
    out.write(line.data(), end - line.data());
    out.flush();
  }
  return 1;
}

namespace tmatrix::detail {
// Below this many elements the threads' hand-overs cost more than they save.
inline constexpr long long kParallelTextElements = 1 << 15;

inline bool worthThreads(long long elements, const tasks::Executor& executor) {
  return executor.concurrency() > 1 && elements >= kParallelTextElements;
}
}  // namespace tmatrix::detail

template <class TYPE>
int TMatrix<TYPE>::writeArray(std::ostream& out, tasks::Executor& executor) const {
  if (!tmatrix::detail::worthThreads(static_cast<long long>(sizeRow) * sizeCol, executor))
    return writeArray(out);
  if (out.fail()) return 0;
  const bool show_point = (out.flags() & std::ios_base::showpoint) != 0;
  const char fill = out.fill();
  const auto cols = static_cast<std::size_t>(sizeCol);
  out.width(0);
  numtext::writeRowsInParallel(
      out, static_cast<std::size_t>(sizeRow), numtext::rowRoom(cols),
      [&](std::size_t i, char* buffer) {
        return numtext::formatRow(array[i], cols, show_point, fill, buffer);
      },
      executor);
  return 1;
}

// Sizes that cannot be read leave the matrix as it was.
template <class TYPE>
int TMatrix<TYPE>::readSize(std::istream& in) {
  if (in.fail()) return 0;
  int size1 = 0;
  int size2 = 0;
  if (numtext::readInt(in, size1) && numtext::readInt(in, size2)) setSize(size1, size2);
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
      if (numtext::readDoubles(in, array[i], wanted) < wanted) break;
    } else {
      for (int j = 0; j < sizeCol; ++j) {
        double value = 0.0;
        if (!numtext::readDouble(in, value)) return 1;
        array[i][j] = static_cast<TYPE>(value);
      }
    }
  }
  return 1;
}

template <class TYPE>
int TMatrix<TYPE>::readArray(std::istream& in, tasks::Executor& executor) {
  const long long elements = static_cast<long long>(sizeRow) * sizeCol;
  if constexpr (std::is_same_v<TYPE, double>) {
    if (tmatrix::detail::worthThreads(elements, executor)) {
      if (in.fail()) return 0;
      numtext::readDoublesInParallel(in, array, static_cast<std::size_t>(sizeCol),
                                     static_cast<std::size_t>(elements), executor);
      return 1;
    }
  }
  return readArray(in);
}
