// What a sweep of the one-pass step works on, on one thread or on many:
// the step's vectors, the blocks of rows it takes at a time, and the
// residuals of a block.
#pragma once

#include <algorithm>
#include <vector>

namespace solver {

// rows[i] points at the n elements of row i of A; x is the approximation,
// r = b - A x and s = A^T r those of the step under way.
struct StepVectors {
  std::vector<const double*> rows;
  std::vector<double> b, x, r, s;
};

// Rows whose dot products are finished before their residuals are added
// into the direction, while they are still in the second-level cache: as
// many as fit `bytes`, a multiple of eight, at least eight and at most
// `most`. One thread's choice is in one_pass_step.cpp. Threads take up to
// 64 in 256 KiB, since each block is a hand-over from slice to slice and
// fewer blocks are fewer waits (at n = 1000 on eight threads 32 rows took
// 0.7 x the time of 16); the first slice keeps as many blocks of its part
// in cache as there are threads, as much as one thread's block of whole
// rows. The figures are in bench/README.md.
inline int rowsPerBlock(int n, int most, long long bytes = 256 * 1024) {
  const int fitting = static_cast<int>(bytes / (8 * static_cast<long long>(n))) / 8 * 8;
  return std::clamp(fitting, 8, most);
}

// The residuals of the rows i0 .. i0 + count - 1 from their finished dot
// products with x, into r; returns rr continued by their squares, row by
// row.
inline double takeResiduals(StepVectors& v, int i0, int count, const double* sums, double rr) {
  for (int i = 0; i < count; ++i) {
    const double ri = v.b[i0 + i] - sums[i];
    v.r[i0 + i] = ri;
    rr = ri * ri + rr;
  }
  return rr;
}

}  // namespace solver
