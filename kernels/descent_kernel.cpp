// Keeps the plain loops' order; lane_kernels.h tells why.
#include "descent_kernel.h"

#include <atomic>
#include <utility>

#include "lane_kernels.h"
#include "eight_lanes.h"

namespace solver {
namespace {

using tmatrix::detail::Lanes;
using tmatrix::detail::loadLanes;
using tmatrix::detail::storeLanes;

// Columns j .. j + 3 of the direction advanced by rows[i] * r[i] for each
// i in the pack, in order; written out so that the products stay in
// registers.
template <int... i>
[[gnu::always_inline]] inline void addRowsToFour(std::integer_sequence<int, i...>,
                                                 const double* const* rows, const Lanes* rv, int j,
                                                 double* s) {
  Lanes sv, ai[sizeof...(i)];
  loadLanes(sv, s + j);
  (loadLanes(ai[i], rows[i] + j), ...);
  ((sv = ai[i] * rv[i] + sv), ...);
  storeLanes(s + j, sv);
}

template <int R>
[[gnu::always_inline]] inline void addRowsOf(const double* const* rows, const double* r, int c0,
                                             int c1, double* s) {
  constexpr auto each = std::make_integer_sequence<int, R>{};
  // The row pointers are copied to locals, which no store to s can alias,
  // so that they stay in registers rather than being loaded again after
  // each store (9 % faster at n = 100 and 300, 5 % at n = 1000 and 2000).
  const double* row[R];
  Lanes rv[R];
  for (int i = 0; i < R; ++i) {
    row[i] = rows[i];
    rv[i] = Lanes{r[i], r[i], r[i], r[i]};
  }
  int j = c0;
  for (; c1 - j >= 4; j += 4) addRowsToFour(each, row, rv, j, s);
  for (; j < c1; ++j) {
    double sum = s[j];
    for (int i = 0; i < R; ++i) sum = row[i][j] * r[i] + sum;
    s[j] = sum;
  }
}

// The four-lane kernels, for the portable and the 256-bit builds.
[[gnu::always_inline]] inline void rowDotsOfFour(const double* const* rows, int count, int c0,
                                                 int c1, const double* x, double* sums) {
  tmatrix::detail::continueRowDots(rows, count, c0, c1 - c0, x + c0, sums);
}

// Eight rows to each vector of the direction while it sits in a register,
// then a quartet, then single rows.
[[gnu::always_inline]] inline void directionOfFour(const double* const* rows, int count,
                                                   const double* r, int c0, int c1, double* s) {
  int i = 0;
  for (; count - i >= 8; i += 8) addRowsOf<8>(rows + i, r + i, c0, c1, s);
  if (count - i >= 4) {
    addRowsOf<4>(rows + i, r + i, c0, c1, s);
    i += 4;
  }
  for (; i < count; ++i) addRowsOf<1>(rows + i, r + i, c0, c1, s);
}

void rowDotsPortable(const double* const* rows, int count, int c0, int c1, const double* x,
                     double* sums) {
  rowDotsOfFour(rows, count, c0, c1, x, sums);
}

void directionPortable(const double* const* rows, int count, const double* r, int c0, int c1,
                       double* s) {
  directionOfFour(rows, count, r, c0, c1, s);
}

#if defined(__x86_64__)

__attribute__((target("avx2"))) void rowDots256(const double* const* rows, int count, int c0,
                                                int c1, const double* x, double* sums) {
  rowDotsOfFour(rows, count, c0, c1, x, sums);
}

__attribute__((target("avx2"))) void direction256(const double* const* rows, int count,
                                                  const double* r, int c0, int c1, double* s) {
  directionOfFour(rows, count, r, c0, c1, s);
}

using tmatrix::detail::firstLanes;
using tmatrix::detail::loadWide;
using tmatrix::detail::loadWideMasked;
using tmatrix::detail::storeWide;
using tmatrix::detail::storeWideMasked;
using tmatrix::detail::WideLanes;

// Columns c0 .. c1 - 1 of the direction advanced by the R rows rows[i] *
// r[i], in order, eight columns a vector and the last ones masked.
template <int R>
[[gnu::always_inline]] SLAE_AVX512 inline void addRowsOfWide(const double* const* rows,
                                                            const double* r, int c0, int c1,
                                                            double* s) {
  const double* row[R];
  WideLanes rv[R];
#pragma GCC unroll 8
  for (int i = 0; i < R; ++i) {
    row[i] = rows[i];
    rv[i] = WideLanes{} + r[i];
  }
  int j = c0;
  for (; c1 - j >= 8; j += 8) {
    WideLanes sv = loadWide(s + j);
#pragma GCC unroll 8
    for (int i = 0; i < R; ++i) sv = loadWide(row[i] + j) * rv[i] + sv;
    storeWide(s + j, sv);
  }
  if (c1 > j) {
    const __mmask8 m = firstLanes(c1 - j);
    WideLanes sv = loadWideMasked(m, s + j);
#pragma GCC unroll 8
    for (int i = 0; i < R; ++i) sv = loadWideMasked(m, row[i] + j) * rv[i] + sv;
    storeWideMasked(s + j, m, sv);
  }
}

SLAE_AVX512 void rowDots512(const double* const* rows, int count, int c0, int c1, const double* x,
                            double* sums) {
  tmatrix::detail::continueRowDotsWide(rows, count, c0, c1 - c0, x + c0, sums);
}

// Eight rows to each vector of the direction, then the last one to seven
// rows together.
template <int... R>
SLAE_AVX512 void direction512(const double* const* rows, int count, const double* r, int c0,
                              int c1, double* s, std::integer_sequence<int, R...>) {
  int i = 0;
  for (; count - i >= 8; i += 8) addRowsOfWide<8>(rows + i, r + i, c0, c1, s);
  const int rest = count - i;
  ((rest == R + 1 ? addRowsOfWide<R + 1>(rows + i, r + i, c0, c1, s) : void()), ...);
}

SLAE_AVX512 void direction512(const double* const* rows, int count, const double* r, int c0,
                              int c1, double* s) {
  direction512(rows, count, r, c0, c1, s, std::make_integer_sequence<int, 7>{});
}

#endif

struct Kernels {
  KernelWidth width;
  void (*row_dots)(const double* const*, int, int, int, const double*, double*);
  void (*direction)(const double* const*, int, const double*, int, int, double*);
};

constexpr Kernels kPortable{KernelWidth::kPortable, rowDotsPortable, directionPortable};
#if defined(__x86_64__)
constexpr Kernels k256{KernelWidth::k256, rowDots256, direction256};
constexpr Kernels k512{KernelWidth::k512, rowDots512, direction512};
#endif

const Kernels& kernelsOf(KernelWidth width) {
#if defined(__x86_64__)
  if (width == KernelWidth::k512) return k512;
  if (width == KernelWidth::k256) return k256;
#endif
  static_cast<void>(width);
  return kPortable;
}

// The kernels in use: the widest the processor runs, picked at the first
// call, unless useKernelWidth chose others.
std::atomic<const Kernels*> chosen{nullptr};

const Kernels& kernels() {
  const Kernels* k = chosen.load(std::memory_order_relaxed);
  if (k == nullptr) {
    k = &kernelsOf(runnableKernelWidths().back());
    chosen.store(k, std::memory_order_relaxed);
  }
  return *k;
}

}  // namespace

std::vector<KernelWidth> runnableKernelWidths() {
  std::vector<KernelWidth> widths{KernelWidth::kPortable};
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) widths.push_back(KernelWidth::k256);
  if (__builtin_cpu_supports("avx512f")) widths.push_back(KernelWidth::k512);
#endif
  return widths;
}

void useKernelWidth(KernelWidth width) {
  chosen.store(&kernelsOf(width), std::memory_order_relaxed);
}

KernelWidth kernelWidth() { return kernels().width; }

int rowsSideBySide() { return kernelWidth() == KernelWidth::k512 ? 32 : 16; }

void continueRowDots(const double* const* rows, int count, int c0, int c1, const double* x,
                     double* sums) {
  kernels().row_dots(rows, count, c0, c1, x, sums);
}

void addRowsToDirection(const double* const* rows, int count, const double* r, int c0, int c1,
                        double* s) {
  kernels().direction(rows, count, r, c0, c1, s);
}

}  // namespace solver
