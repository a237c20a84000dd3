// Limits on matrix storage, and the stop taken when storage cannot be had.
#pragma once

#include <cstddef>

namespace tmatrix::detail {

// Whether rows x cols elements of elem_size bytes, with their row table, can
// be held at all: the byte count must be expressible and no larger than the
// machine's physical memory. The heap would often promise more (memory is
// overcommitted) and the program would die later, when the rows are filled.
bool storageCanBeHad(int rows, int cols, std::size_t elem_size);

// Writes "MATRIX6(<line>): storage check failed: <condition>" to standard
// error and ends the program with a non-zero status. Functions registered
// with atexit still run, so the terminal is given back.
[[noreturn]] void storageFailure(const char* condition, int line);

}  // namespace tmatrix::detail
