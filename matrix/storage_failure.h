// The stop taken when the heap refuses a matrix its storage.
#pragma once

namespace tmatrix_detail {

// Writes "MATRIX6(<line>): storage check failed: <condition>" to standard
// error and ends the program with a non-zero status. Functions registered
// with atexit still run, so the terminal is given back.
[[noreturn]] void storageFailure(const char* condition, int line);

}  // namespace tmatrix_detail
