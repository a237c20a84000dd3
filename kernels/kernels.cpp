// The one table of the kernels' builds and the choice among them.
#include "kernels.h"

#include <atomic>

#include "build.h"

namespace kernels {
namespace {

using detail::Build;

const Build& buildOf(KernelWidth width) {
#if defined(__x86_64__)
  if (width == KernelWidth::k512) return detail::k512Build;
  if (width == KernelWidth::k256) return detail::k256Build;
#endif
  // Reached for the portable width, and for every width where the processor family is not x86-64;
  // the cast keeps the parameter used there.
  static_cast<void>(width);
  return detail::kPortableBuild;
}

// The build in use: the widest the processor runs, picked at the first
// call, unless useKernelWidth chose another.
std::atomic<const Build*> chosen{nullptr};

const Build& build() {
  // Threads meeting in the first call may each find null, but they compute the same pointer, so
  // storing it twice changes nothing.
  const Build* b = chosen.load(std::memory_order_relaxed);
  if (b == nullptr) {
    // The list is never empty and runs from narrow to wide, so its last entry is the widest.
    b = &buildOf(runnableKernelWidths().back());
    chosen.store(b, std::memory_order_relaxed);
  }
  return *b;
}

}  // namespace

// Keep the pushes in increasing width, because build() takes the last entry as its default.
std::vector<KernelWidth> runnableKernelWidths() {
  std::vector<KernelWidth> widths{KernelWidth::kPortable};
#if defined(__x86_64__)
  // Fills in the processor data the tests below read, which matters when a static initialiser
  // calls this before the runtime has done so.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) widths.push_back(KernelWidth::k256);
  if (__builtin_cpu_supports("avx512f")) widths.push_back(KernelWidth::k512);
#endif
  return widths;
}

// The width is taken unchecked and must come from runnableKernelWidths(), or a later kernel call
// may execute instructions the processor lacks.
void useKernelWidth(KernelWidth width) { chosen.store(&buildOf(width), std::memory_order_relaxed); }

KernelWidth kernelWidth() { return build().width; }

int rowsSideBySide() { return build().rows_side_by_side; }

void multiplyRowTables(const double* const* a, const double* const* b, double* const* c, int rows,
                       int inner, int cols) {
  build().product(a, b, c, rows, inner, cols);
}

void continueRowDots(const double* const* rows, int count, int c0, int c1, const double* x,
                     double* sums) {
  build().row_dots(rows, count, c0, c1, x, sums);
}

void addRowsToDirection(const double* const* rows, int count, const double* r, int c0, int c1,
                        double* s) {
  build().direction(rows, count, r, c0, c1, s);
}

}  // namespace kernels
