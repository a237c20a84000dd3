// The vectorised kernels of the matrix product and of the descent step.
// Each sum is formed as the plain loop forms it, so every build gives the
// plain loops' results bit for bit (kernels/lane_kernels.h in the source
// tells why). The product and the step run the same build, picked once:
// the widest the processor runs, unless useKernelWidth chose another.
#pragma once

#include <vector>

namespace kernels {

// The builds of the kernels: four lanes for any processor, four lanes of
// 256-bit vectors, eight lanes of 512-bit vectors. All give the same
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

// Writes into the rows x cols table `c` the product of the rows x inner
// table `a` and the inner x cols table `b`. Each element is summed as
// sum = a[i][k] * b[k][j] + sum for k increasing, starting from 0.0. `c`
// must not share storage with `a` or `b`. Nothing is allocated.
void multiplyRowTables(const double* const* a, const double* const* b, double* const* c, int rows,
                       int inner, int cols);

// For each row i < count, continues sums[i] by rows[i][k] * x[k] for k
// from c0 to c1 - 1 in increasing order.
void continueRowDots(const double* const* rows, int count, int c0, int c1, const double* x,
                     double* sums);

// For each column j from c0 to c1 - 1, adds rows[i][j] * r[i] to s[j] for
// i from 0 to count - 1 in increasing order.
void addRowsToDirection(const double* const* rows, int count, const double* r, int c0, int c1,
                        double* s);

}  // namespace kernels
