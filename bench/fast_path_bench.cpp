// The fast paths that stay in the code, each against its plain form, side
// by side in one program so that their ratio comes from one run:
//
// - formatNumber over the text benchmarks' numbers, with the exponent of
//   the scaled value taken from it rounded to a double, as built, and with
//   the exponent word loaded from its x87 store (the number text form built
//   a second time with NUMTEXT_EXPONENT_FROM_STORE, under other names);
// - the product and a descent step at n = 100 with the kept row blocks and
//   with every row from the heap (row_cache_step.cpp).
//
// Pinned to one core, with repetitions in random order:
//   taskset -c 3 build/release/bench/fast_path_bench --benchmark_repetitions=15
//     --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "number_text.h"
#include "sample_numbers.h"

namespace numtext_plain_exponent {
std::size_t formatNumber(double v, bool show_point, char* out);
}

namespace {

using Format = std::size_t (*)(double, bool, char*);

// As many numbers as text_bench prints per iteration.
constexpr std::size_t kNumbers = 100 * 2001;

// Whether both forms write the same bytes for every sample number.
bool sameText(const std::vector<double>& values, bool show_point) {
  char built[numtext::kMaxNumberText];
  char plain[numtext::kMaxNumberText];
  for (double v : values) {
    const std::size_t length = numtext::formatNumber(v, show_point, built);
    if (numtext_plain_exponent::formatNumber(v, show_point, plain) != length ||
        std::memcmp(built, plain, length) != 0)
      return false;
  }
  return true;
}

template <Format format>
void formatEach(benchmark::State& state) {
  const std::vector<double> values = sampleNumbers(kNumbers);
  const bool show_point = state.range(0) != 0;
  if (!sameText(values, show_point)) state.SkipWithError("the two forms print differently");
  char text[numtext::kMaxNumberText];
  for (auto _ : state) {
    for (double v : values) {
      benchmark::DoNotOptimize(format(v, show_point, text));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(values.size()));
}

BENCHMARK(formatEach<numtext::formatNumber>)
    ->Name("formatNumberExponentFromDouble")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(formatEach<numtext_plain_exponent::formatNumber>)
    ->Name("formatNumberExponentFromStore")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
