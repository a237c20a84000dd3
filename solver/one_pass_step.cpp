#include "one_pass_step.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "kernels.h"
#include "step_length.h"
#include "step_pool.h"

namespace solver {
namespace {

// Below this order a step is too short for the threads' hand-overs to
// pay: at n = 300 eight threads took as long as one.
constexpr int kSmallestThreadedOrder = 400;

// The second-level cache of this processor, 512 KiB where the system
// does not tell.
long long secondLevelCacheBytes() {
  static const long long bytes = [] {
#if defined(_SC_LEVEL2_CACHE_SIZE)
    const long size = sysconf(_SC_LEVEL2_CACHE_SIZE);
#else
    const long size = 0;
#endif
    return size > 0 ? std::max<long long>(size, 512 * 1024) : 512 * 1024;
  }();
  return bytes;
}

// The rows of a block on one thread: the update reads the block again
// after its dot products, so the block must still be in the second-level
// cache then, and half of it leaves room for x, s and the rows streaming
// in. While A fits the cache nothing streams from memory and sixteen rows
// at most are enough; beyond it as many as the kernels take side by side,
// so that more rows stream at once (with 512-bit vectors 32 rows take
// 0.8 x the time of 16 at n = 2000). Where half the cache holds fewer, the
// block still takes two vectors' lanes of rows while they fit the whole
// cache: each vector of sums is one chain of dependent additions, and
// one chain alone leaves the stream well short of the read rate. The
// figures are in bench/README.md.
int oneThreadBlockRows(int n) {
  const long long cache = secondLevelCacheBytes();
  const bool a_fits = 8 * static_cast<long long>(n) * n <= cache;
  const int most = kernels::rowsSideBySide();
  return std::max(rowsPerBlock(n, a_fits ? 16 : most, cache / 2),
                  rowsPerBlock(n, most / 2, cache));
}

}  // namespace

int threadsWorthStarting(int n, int requested) { return n < kSmallestThreadedOrder ? 1 : requested; }

OnePassStep::OnePassStep(std::vector<const double*> rows, std::vector<double> b, int threads,
                         SweepWay way)
    : v_{std::move(rows), std::move(b), {}, {}, {}}, way_(way) {
  v_.x = v_.b;
  v_.r.resize(v_.b.size());
  v_.s.resize(v_.b.size());
  const int used = std::min(threads, static_cast<int>(v_.rows.size()));
  if (used < 2) return;
  pool_ = std::make_unique<StepPool>(v_, used);
  if (!pool_->startFailure().empty()) {
    threads_failure_ = pool_->startFailure();
    pool_.reset();
    return;
  }
  choice_ = SweepChoice(used);
}

OnePassStep::~OnePassStep() = default;

int OnePassStep::threads() const { return pool_ ? pool_->threads() : 1; }

double OnePassStep::sweepOneThread() {
  const int n = static_cast<int>(v_.rows.size());
  constexpr int kMostRows = 32;
  const int block_rows = std::min(oneThreadBlockRows(n), kMostRows);
  std::fill(v_.s.begin(), v_.s.end(), 0.0);
  double rr = 0.0;
  for (int i0 = 0; i0 < n; i0 += block_rows) {
    const int count = std::min(block_rows, n - i0);
    double sums[kMostRows] = {};
    kernels::continueRowDots(v_.rows.data() + i0, count, 0, n, v_.x.data(), sums);
    rr = takeResiduals(v_, i0, count, sums, rr);
    kernels::addRowsToDirection(v_.rows.data() + i0, count, v_.r.data() + i0, 0, n, v_.s.data());
  }
  return rr;
}

double OnePassStep::sweepOnThreads(int threads, double limit) {
  double rr = 0.0;
  if (!pool_->sweep(threads, limit, rr)) rr = sweepOneThread();
  return rr;
}

double OnePassStep::sweep() {
  if (!pool_) return sweepOneThread();
  const int most = pool_->threads();
  if (way_ == SweepWay::kThreads) {
    const int threads = 2 + static_cast<int>(forced_sweeps_++ % (most - 1));
    return sweepOnThreads(threads, std::numeric_limits<double>::infinity());
  }
  if (way_ == SweepWay::kGivenUp) return sweepOnThreads(most, 0.0);
  double rr = 0.0;
  // A call that costs next to nothing tells first whether the threads have
  // cores to run on; a sweep given up on the threads charges them with the
  // whole of it.
  choice_.sweep([this](int threads, double limit) { return pool_->answerTime(threads, limit); },
                [this, &rr](int threads, double limit) {
                  const auto start = std::chrono::steady_clock::now();
                  rr = threads > 1 ? sweepOnThreads(threads, limit) : sweepOneThread();
                  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                      .count();
                });
  return rr;
}

double OnePassStep::advance() {
  const double rr = sweep();
  double ss = 0.0;
  for (double sj : v_.s) ss = sj * sj + ss;
  const double length = stepLength(rr, ss);
  for (std::size_t j = 0; j < v_.x.size(); ++j) v_.x[j] = v_.x[j] + v_.s[j] * length;
  return rr;
}

}  // namespace solver
