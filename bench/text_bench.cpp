// Loading and printing at the size of a 2000-equation system.
//
// Reading: a 2000 x 2001 augmented matrix written into the temporary
// directory by this program (the order, then the rows as writeArray writes
// them), loaded as the load command loads it (the order, then readArray
// from an ifstream) and, as the yardstick, converted by std::from_chars
// from the whole file held in memory.
//
// Printing: the same values in the number text form, by formatNumber alone
// and by writeArray into a stream that discards its text, against
// snprintf("%14.6e"). The second argument is the stream's show-point flag:
// set on the screen, clear in the result file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <streambuf>
#include <string>
#include <vector>

#include "MATRIX6.h"
#include "number_read.h"
#include "number_text.h"
#include "sample_numbers.h"

namespace {

using Matrix = TMatrix<double>;

constexpr int kOrder = 2000;

// The sample numbers, row by row.
Matrix sampleMatrix(int rows, int cols) {
  const std::vector<double> values = sampleNumbers(static_cast<std::size_t>(rows) * cols);
  Matrix m(rows, cols);
  auto next = values.begin();
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) m(i, j) = *next++;
  return m;
}

// The system file, written on first use and removed when the program ends.
class SystemFile {
 public:
  SystemFile()
      : path_(std::filesystem::temp_directory_path() /
              ("slae_bench_system_" + std::to_string(getpid()) + ".txt")) {
    std::ofstream out(path_);
    out << kOrder << '\n';
    sampleMatrix(kOrder, kOrder + 1).writeArray(out);
  }
  ~SystemFile() { std::filesystem::remove(path_); }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const SystemFile& systemFile() {
  static const SystemFile file;
  return file;
}

void readArrayFromFile(benchmark::State& state) {
  const SystemFile& file = systemFile();
  Matrix a_b(kOrder, kOrder + 1);
  for (auto _ : state) {
    std::ifstream in(file.path());
    int n = 0;
    numtext::readInt(in, n);
    a_b.readArray(in);
    if (n != kOrder || in.fail()) state.SkipWithError("the system file did not read back");
    benchmark::DoNotOptimize(a_b(kOrder, kOrder + 1));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(file.path())));
}

constexpr bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void fromCharsInMemory(benchmark::State& state) {
  std::ifstream in(systemFile().path(), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<double> values(static_cast<std::size_t>(kOrder) * (kOrder + 1));
  for (auto _ : state) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int n = 0;
    p = std::from_chars(p, end, n).ptr;
    for (double& v : values) {
      while (isBlank(*p)) ++p;
      p = std::from_chars(p, end, v).ptr;
    }
    if (n != kOrder) state.SkipWithError("the system file did not read back");
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

// Values printed per iteration of the printing benchmarks: 100 rows of the
// system's width.
constexpr int kPrintRows = 100;
constexpr int kPrintCols = kOrder + 1;

std::vector<double> printValues() {
  return sampleNumbers(static_cast<std::size_t>(kPrintRows) * kPrintCols);
}

void setNumbersProcessed(benchmark::State& state, std::size_t per_iteration) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(per_iteration));
}

void formatNumberEach(benchmark::State& state) {
  const std::vector<double> values = printValues();
  const bool show_point = state.range(0) != 0;
  char text[numtext::kMaxNumberText];
  for (auto _ : state) {
    for (double v : values) {
      benchmark::DoNotOptimize(numtext::formatNumber(v, show_point, text));
      benchmark::ClobberMemory();
    }
  }
  setNumbersProcessed(state, values.size());
}

// Takes whatever is written and keeps none of it.
class DiscardingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void writeArrayEach(benchmark::State& state) {
  const Matrix m = sampleMatrix(kPrintRows, kPrintCols);
  DiscardingBuffer buffer;
  std::ostream out(&buffer);
  if (state.range(0) != 0) out.setf(std::ios_base::showpoint);
  for (auto _ : state) m.writeArray(out);
  setNumbersProcessed(state, static_cast<std::size_t>(kPrintRows) * kPrintCols);
}

void snprintfEach(benchmark::State& state) {
  const std::vector<double> values = printValues();
  char text[64];
  for (auto _ : state) {
    for (double v : values) {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%14.6e", v));
      benchmark::ClobberMemory();
    }
  }
  setNumbersProcessed(state, values.size());
}

BENCHMARK(readArrayFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(fromCharsInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(formatNumberEach)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(writeArrayEach)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(snprintfEach)->Unit(benchmark::kMicrosecond);

}  // namespace
