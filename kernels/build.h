// One build of the kernels: its entries for one instruction set, all of
// them picked together, so that the product and the step run the same one.
#pragma once

#include "kernels.h"

namespace kernels::detail {

struct Build {
  KernelWidth width;
  int rows_side_by_side;
  void (*row_dots)(const double* const*, int, int, int, const double*, double*);
  void (*direction)(const double* const*, int, const double*, int, int, double*);
  void (*product)(const double* const*, const double* const*, double* const*, int, int, int);
};

// Each in its own file, compiled for its instruction set (build_*.cpp);
// the wider ones exist on x86-64 only.
extern const Build kPortableBuild;
#if defined(__x86_64__)
extern const Build k256Build;
extern const Build k512Build;
#endif

}  // namespace kernels::detail
