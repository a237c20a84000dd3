// The storage the program's matrices hold, the check that more can be had,
// and the stop taken when it cannot.
#pragma once

#include <cstddef>

namespace tmatrix::detail {

// Counts rows x cols elements of elem_size bytes, with the room that puts
// each row on a cache line and their row table, as held by a matrix when
// they can be had: the byte count must be expressible and fit in what the
// process may still take (see memory_room.h) beside what the matrices hold
// already. The heap would often promise more, since memory is
// overcommitted, and the program would be killed later, when the rows are
// written. Returns false, counting nothing, when they cannot.
bool reserveStorage(int rows, int cols, std::size_t elem_size);

// Counts storage of reserveStorage as given back.
void releaseStorage(int rows, int cols, std::size_t elem_size);

}  // namespace tmatrix::detail

namespace tmatrix {

// Writes "MATRIX6(<line>): storage check failed: <condition>" to standard
// error and ends the program with a non-zero status. Functions registered
// with atexit still run, so the terminal is given back. A matrix calls it
// when its storage cannot be had, with the line of its check in
// tmatrix_storage.h; code that holds storage of its own beside the
// matrices calls it with the line of its own check, so that running out
// of that storage ends the program as running out of a matrix's does.
[[noreturn]] void storageFailure(const char* condition, int line);

}  // namespace tmatrix
