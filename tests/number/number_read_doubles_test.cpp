// readDoubles, the bulk reader of a matrix file's numbers: values bit for
// bit as from_chars gives them over every buffer size, the stop at text
// that is no number, the end of input, where the stream is left, the short
// decimals converted without from_chars, and a file stream whose numbers
// straddle the buffer's refills.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chunked_streambuf.h"
#include "number_read.h"
#include "reading_table.h"

namespace {

// A text of numbers in many shapes and lengths with assorted whitespace
// between them, and the values they stand for.
struct NumberText {
  std::string text;
  std::vector<double> values;
};

NumberText makeNumberText(std::size_t count) {
  const char* separators[] = {" ", "      ", "\n", "\t", " \r\n", "\v\f "};
  std::mt19937 random(99);
  NumberText numbers;
  for (std::size_t k = 0; k < count; ++k) {
    const auto digits = static_cast<int>(random() % 18);
    const double v = std::ldexp(static_cast<double>(random()) - 2147483648.0, static_cast<int>(random() % 80) - 40);
    char buffer[64];
    const char* formats[] = {"%.*e", "%.*f", "%.*g", "%.*E"};
    std::snprintf(buffer, sizeof(buffer), formats[random() % 4], digits, v);
    std::string token = buffer;
    if (random() % 5 == 0 && token[0] != '-') token.insert(0, "+");
    numbers.text += token;
    numbers.text += separators[random() % std::size(separators)];
    const char* first = token[0] == '+' ? token.data() + 1 : token.data();
    double value = 0.0;
    std::from_chars(first, token.data() + token.size(), value);
    numbers.values.push_back(value);
  }
  return numbers;
}

TEST(ReadDoubles, AgreesWithFromCharsOverEveryBufferSize) {
  const NumberText numbers = makeNumberText(3000);
  for (std::size_t chunk : kChunkSizes) {
    SCOPED_TRACE(chunk);
    ChunkedStreambuf buffer(numbers.text, chunk);
    std::istream in(&buffer);
    std::vector<double> read(numbers.values.size(), 0.0);
    // In rows of 7, as a matrix is read, with a short last row.
    std::size_t done = 0;
    while (done < read.size()) {
      const std::size_t want = std::min<std::size_t>(7, read.size() - done);
      ASSERT_EQ(numtext::readDoubles(in, read.data() + done, want), want) << "at " << done;
      done += want;
    }
    EXPECT_EQ(read, numbers.values);
    EXPECT_TRUE(in.good());
  }
}

// Where a bulk read stops and what it leaves: at text that is no number,
// at the end of the input before or right after the count, and just after
// the last number wanted. The elements past those stored stay untouched.
constexpr double kUntouched = -777.0;

struct StopCase {
  const char* input;
  std::size_t count;
  std::vector<double> stored;
  bool ok;  // all count numbers stored, the stream not failed
  const char* rest;
  bool eof;
};

TEST(ReadDoubles, WhereTheReadStops) {
  const StopCase cases[] = {
      {"1 2,5 4", 4, {1, 2}, false, ",5 4", false},
      {"1 2 3\n", 5, {1, 2, 3}, false, "", true},
      {"1 2", 2, {1, 2}, true, "", true},
      {"1 2 3 rest", 3, {1, 2, 3}, true, " rest", false},
  };
  runReadingTable(cases, [](std::istream& in, const StopCase& c) {
    std::vector<double> row(c.count, kUntouched);
    const std::size_t stored = numtext::readDoubles(in, row.data(), c.count);
    EXPECT_EQ(stored, c.stored.size());
    std::vector<double> expected = c.stored;
    expected.resize(c.count, kUntouched);
    EXPECT_EQ(row, expected);
    EXPECT_FALSE(in.bad());
    return stored == c.count;
  });
}

// Short decimals are converted without from_chars, by one exact operation;
// at the edges of that path (19 and 20 digits, 2^53, powers of ten up to
// 10^22 and beyond, long exponents, signed zeros) and over many random
// short numbers the value must be from_chars's to the bit.
double fromChars(const std::string& token) {
  const char* first = token[0] == '+' ? token.data() + 1 : token.data();
  double value = 0.0;
  std::from_chars(first, token.data() + token.size(), value);
  return value;
}

std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(ReadDoubles, ShortDecimalsAreFromCharsBitForBit) {
  std::vector<std::string> tokens = {
      "0", "-0", "-0.0", "+0.000", "1.", ".5", "-.25", "9007199254740992", "9007199254740993",
      "-9007199254740993.0", "1234567890123456789", "12345678901234567890",
      "0.1234567890123456789", "0.12345678901234567891", "1e22", "1e23", "1e-22", "1e-23",
      "4.9406564584124654e-324", "123456789e-22", "123456789e-23", "9.999999999999999e22",
      "1E+05", "1e00005", "1e000005", "2.5e-0", "0.000000000000000000000001", "179e306",
      "0.30000000000000004", "3.0000000000000004e-1", "-1.7976931348623157e308",
  };
  std::mt19937_64 random(1234);
  for (int k = 0; k < 20000; ++k) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
    const auto point = static_cast<std::size_t>(random() % (digits + 1));
    std::string token = random() % 2 ? "-" : "";
    token += mantissa.substr(0, point) + "." + mantissa.substr(point);
    if (random() % 2) token += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    tokens.push_back(token);
  }
  for (const std::string& token : tokens) {
    SCOPED_TRACE(token);
    for (const char* after : {" ", ""}) {
      std::istringstream in(token + after);
      double value = -1.0;
      ASSERT_TRUE(numtext::readDouble(in, value));
      EXPECT_EQ(bitsOf(value), bitsOf(fromChars(token)));
    }
  }
}

// A file several times the size of the file buffer, so that numbers straddle
// its refills.
TEST(ReadDoubles, ReadsAFileStream) {
  const NumberText numbers = makeNumberText(20000);
  const std::string path = testing::TempDir() + "number_read_doubles.txt";
  {
    std::ofstream out(path, std::ios_base::binary);
    out << numbers.text << "end";
  }
  std::ifstream in(path);
  std::vector<double> read(numbers.values.size(), 0.0);
  EXPECT_EQ(numtext::readDoubles(in, read.data(), read.size()), read.size());
  EXPECT_EQ(read, numbers.values);
  std::string rest;
  in >> rest;
  EXPECT_EQ(rest, "end");
  in.close();
  std::remove(path.c_str());
}

}  // namespace
