// The storage a system of order n takes and the room there is for it, the
// storage the loaded a_b would give back counted as free: the one check a
// load makes before it sizes a_b.
#pragma once

#include <cstdint>

#include "MATRIX6.h"
#include "storage_budget.h"

namespace app {

struct SystemRoom {
  std::uint64_t needed;  // the bytes of [A|b], n x (n + 1)
  std::uint64_t room;
};

inline SystemRoom systemRoom(std::uint64_t n, const TMatrix<double>& a_b) {
  const auto held = tmatrix::matrixBytes(static_cast<std::uint64_t>(a_b.getSizeRow()),
                                         static_cast<std::uint64_t>(a_b.getSizeCol()), sizeof(double));
  return {tmatrix::matrixBytes(n, n + 1, sizeof(double)), tmatrix::roomForMatrix(held)};
}

}  // namespace app
