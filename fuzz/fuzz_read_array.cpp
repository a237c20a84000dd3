// Fuzzes the matrix text input on arbitrary text: readSize and readArray on
// an empty matrix, operator>> on a sized one, readArray on a matrix whose
// shape comes from the input's length, and the same members on a failed
// stream. The scanner of number_grammar.h says which numbers the text holds,
// so the expected matrix, error lines and return values are known before
// the members run. A matrix read is then written with operator<< and read
// back. Inputs whose sizes would make a matrix larger than 64 x 64 are
// skipped, so the fuzzer does not spend its time on large matrices.
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "MATRIX6.h"
#include "capture_stdout.h"
#include "fuzz_check.h"
#include "number_grammar.h"
#include "number_text.h"
#include "number_text_string.h"

namespace {

constexpr int kMaxSize = 64;

// A NaN no read produces: an element still holding it was not read into.
constexpr std::uint64_t kUnreadBits = 0x7ff4deadbeef0002;
const double kUnread = std::bit_cast<double>(kUnreadBits);

const std::string kRefusedSizes = "TMatrix ERROR: #6\n";

// A matrix as plain values, to say what a TMatrix should hold.
struct Expected {
  int rows = 0;
  int cols = 0;
  std::vector<double> elements;  // row by row

  Expected() = default;
  Expected(int r, int c, double fill)
      : rows(r), cols(c), elements(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), fill) {}
};

void expectMatrix(const TMatrix<double>& m, const Expected& expected, const char* what) {
  FUZZ_CHECK(m.getSizeRow() == expected.rows && m.getSizeCol() == expected.cols,
             "%s: %d x %d, expected %d x %d", what, m.getSizeRow(), m.getSizeCol(), expected.rows,
             expected.cols);
  for (int i = 1; i <= expected.rows; ++i) {
    for (int j = 1; j <= expected.cols; ++j) {
      const double want = expected.elements[static_cast<std::size_t>((i - 1) * expected.cols + j - 1)];
      FUZZ_CHECK(std::bit_cast<std::uint64_t>(m(i, j)) == std::bit_cast<std::uint64_t>(want),
                 "%s: element (%d, %d) is %.17g, expected %.17g", what, i, j, m(i, j), want);
    }
  }
}

TMatrix<double> filled(int rows, int cols, double value) {
  TMatrix<double> m(rows, cols);
  m.init(value);
  return m;
}

// What reading the elements from text position `at` does to `expected`:
// the numbers found fill the elements in order until one cannot be read.
// Returns whether the stream stays usable.
bool readElements(std::string_view text, std::size_t at, Expected& expected) {
  for (double& element : expected.elements) {
    const grammar::DoubleToken token = grammar::scanDouble(text, at);
    if (!token.valid) return false;
    element = token.value;
    at = token.end;
  }
  return true;
}

// The outcome of readSize followed by readArray (as in operator>>) on a
// matrix that holds `before`; false when the sizes would make a matrix
// beyond the cap, or their text is "0x" without a digit, which the rules
// leave open.
struct SizedRead {
  Expected after;
  std::string output;       // the error lines written
  bool array_reads = true;  // readArray finds the stream usable
};

bool predictSizedRead(std::string_view text, const Expected& before, SizedRead& outcome) {
  outcome.after = before;
  const grammar::IntegerToken first = grammar::scanInteger(text, 0);
  const grammar::IntegerToken second = first.valid ? grammar::scanInteger(text, first.end)
                                                   : grammar::IntegerToken{};
  if (!first.settled || (first.valid && !second.settled)) return false;
  auto isInt = [](const grammar::IntegerToken& t) {
    return t.fits && t.value >= INT_MIN && t.value <= INT_MAX;
  };
  if (!isInt(first) || !isInt(second)) {
    outcome.array_reads = false;  // a size that cannot be read fails the stream
    return true;
  }
  const auto rows = static_cast<int>(first.value);
  const auto cols = static_cast<int>(second.value);
  if (rows >= 1 && cols >= 1 && (rows > kMaxSize || cols > kMaxSize)) return false;
  if (rows == 0 && cols == 0) {
    outcome.after = Expected();
  } else if (rows >= 1 && cols >= 1) {
    outcome.after = Expected(rows, cols, 0.0);  // fresh elements read as zero
  } else {
    outcome.output = kRefusedSizes;
  }
  readElements(text, second.end, outcome.after);
  return true;
}

std::string field(double v, bool show_point) {
  const std::string number = numberText(v, show_point);
  return number.size() < 14 ? std::string(14 - number.size(), ' ') + number : number;
}

// operator<< writes the sizes and the rows in fields of 14; operator>> on
// that text gives back the same shape and the values as printed. A number
// longer than its field is written whole, with the next one right after
// it: when that one starts with a digit the two run together and read back
// as other numbers (5.000000e-05 then 12000000.000000 reads as
// 5.000000e-0512000000), so the read back is checked only when every
// number stands apart.
void checkRoundTrip(const TMatrix<double>& m, bool show_point) {
  std::ostringstream out;
  if (show_point) out.setf(std::ios_base::showpoint);
  out << m;
  std::string expected_text = std::to_string(m.getSizeRow()) + " " + std::to_string(m.getSizeCol()) + "\n";
  Expected printed(m.getSizeRow(), m.getSizeCol(), 0.0);
  bool apart = true;
  for (int i = 1; i <= m.getSizeRow(); ++i) {
    for (int j = 1; j <= m.getSizeCol(); ++j) {
      const std::string text = field(m(i, j), show_point);
      if (j > 1 && text[0] != ' ' && text[0] != '-') apart = false;
      expected_text += text;
      printed.elements[static_cast<std::size_t>((i - 1) * m.getSizeCol() + j - 1)] =
          grammar::scanDouble(text, 0).value;
    }
    expected_text += '\n';
  }
  FUZZ_CHECK(out.str() == expected_text, "operator<< wrote \"%s\", expected \"%s\"", out.str().c_str(),
             expected_text.c_str());
  if (!apart) return;
  std::istringstream in(out.str());
  TMatrix<double> back;
  in >> back;
  expectMatrix(back, printed, "read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CoutCapture output;

  // readSize and readArray on an empty matrix.
  SizedRead fresh;
  if (!predictSizedRead(text, Expected(), fresh)) return 0;
  TMatrix<double> m;
  {
    std::istringstream in{std::string(text)};
    FUZZ_CHECK(m.readSize(in) == 1, "readSize on a usable stream returned 0");
    FUZZ_CHECK(m.readArray(in) == (fresh.array_reads ? 1 : 0), "readArray returned the wrong result");
    expectMatrix(m, fresh.after, "readSize + readArray");
    FUZZ_CHECK(output.take() == fresh.output, "unexpected error lines");
  }

  // operator>> on a sized matrix: refused sizes keep its shape and values.
  {
    const Expected before(2, 3, kUnread);
    SizedRead sized;
    predictSizedRead(text, before, sized);
    TMatrix<double> target = filled(2, 3, kUnread);
    std::istringstream in{std::string(text)};
    in >> target;
    expectMatrix(target, sized.after, "operator>>");
    FUZZ_CHECK(output.take() == sized.output, "unexpected error lines");
  }

  // readArray on a matrix sized beforehand, as the load command does.
  {
    const int rows = 1 + static_cast<int>(size % 5);
    const int cols = 1 + static_cast<int>(size / 5 % 7);
    Expected expected(rows, cols, kUnread);
    readElements(text, 0, expected);
    TMatrix<double> target = filled(rows, cols, kUnread);
    std::istringstream in{std::string(text)};
    FUZZ_CHECK(target.readArray(in) == 1, "readArray on a usable stream returned 0");
    expectMatrix(target, expected, "readArray");
    FUZZ_CHECK(output.take().empty(), "readArray wrote error lines");
  }

  // A failed stream: nothing is read and nothing changes.
  {
    TMatrix<double> target = filled(2, 2, kUnread);
    std::istringstream in{std::string(text)};
    in.setstate(std::ios_base::failbit);
    FUZZ_CHECK(target.readSize(in) == 0 && target.readArray(in) == 0, "a failed stream was read");
    in >> target;
    expectMatrix(target, Expected(2, 2, kUnread), "failed stream");
    FUZZ_CHECK(output.take().empty(), "a failed stream caused error lines");
  }

  checkRoundTrip(m, false);
  checkRoundTrip(m, true);
  FUZZ_CHECK(output.take().empty(), "the round trip wrote error lines");
  return 0;
}
