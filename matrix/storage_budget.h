// The storage the program's matrices hold, the check that more can be had,
// and the stop taken when it cannot.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tmatrix::detail {

// The bytes that rows x cols elements of elem_size bytes take as a matrix
// holds them: the elements, the room that puts each row on a cache line
// and the row table. UINT64_MAX when the count is beyond 64 bits.
std::uint64_t storageBytes(std::uint64_t rows, std::uint64_t cols, std::size_t elem_size);

// The room reserveStorage measures for further matrices, as if `given_back`
// of the bytes the matrices hold were released: what a matrix that is to
// replace one of them may take.
std::uint64_t storageRoom(std::uint64_t given_back);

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

// For a program that checks, before it sizes a matrix, that the matrix can
// be had: the bytes it holds at rows x cols (UINT64_MAX beyond 64 bits),
// and the room there is for it when it replaces matrices that hold
// `given_back` bytes.
inline std::uint64_t matrixBytes(std::uint64_t rows, std::uint64_t cols, std::size_t elem_size) {
  return detail::storageBytes(rows, cols, elem_size);
}
inline std::uint64_t roomForMatrix(std::uint64_t given_back) {
  return detail::storageRoom(given_back);
}

// Writes "MATRIX6(<line>): storage check failed: <condition>" to standard
// error and ends the program with a non-zero status. Functions registered
// with atexit still run, so the terminal is given back. A matrix calls it
// when its storage cannot be had, with the line of its check in
// tmatrix_storage.h; code that holds storage of its own beside the
// matrices calls it with the line of its own check, so that running out
// of that storage ends the program as running out of a matrix's does.
[[noreturn]] void storageFailure(const char* condition, int line);

}  // namespace tmatrix
