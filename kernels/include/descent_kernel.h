// The two halves of a descent step over the rows of A, for one slice of
// the columns: the rows' dot products with x continued over the slice, and
// the finished rows' residuals added into the slice of the direction.
// Both keep the plain loops' order, as lane_kernels.h explains, so slicing
// the columns changes no result.
#pragma once

#include <vector>

namespace solver {

// The builds of the two kernels: four lanes for any processor, four lanes
// of 256-bit vectors, eight lanes of 512-bit vectors. All give the same
// results bit for bit.
enum class KernelWidth { kPortable, k256, k512 };

// The builds this processor can run, narrowest first.
std::vector<KernelWidth> runnableKernelWidths();

// The build the kernels use: the widest the processor runs unless
// useKernelWidth chose another (tests and benchmarks do, to try each; the
// choice is the caller's to keep within runnableKernelWidths(), and holds
// for every thread from then on).
KernelWidth kernelWidth();
void useKernelWidth(KernelWidth width);

// The most rows continueRowDots takes side by side in the build in use:
// 32 with 512-bit vectors, 16 otherwise.
int rowsSideBySide();

// For each row i < count, continues sums[i] by rows[i][k] * x[k] for k
// from c0 to c1 - 1 in increasing order.
void continueRowDots(const double* const* rows, int count, int c0, int c1, const double* x,
                     double* sums);

// For each column j from c0 to c1 - 1, adds rows[i][j] * r[i] to s[j] for
// i from 0 to count - 1 in increasing order.
void addRowsToDirection(const double* const* rows, int count, const double* r, int c0, int c1,
                        double* s);

}  // namespace solver
