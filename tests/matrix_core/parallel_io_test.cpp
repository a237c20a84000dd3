// readArray and writeArray through an executor: the same elements and the
// same text as on one thread, for a matrix large enough to be worked in
// parallel, on 2, 3 and 8 threads, and a stream that fails part of the way;
// on one thread and on several, one write and one flush a row, padded
// with the stream's fill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "MATRIX6.h"
#include "number_text.h"
#include "thread_executor.h"

namespace {

using Matrix = TMatrix<double>;

constexpr int kThreads[] = {2, 3, 8};

// Values of every shape the text form has: fixed and scientific, texts
// longer than the field, zeros of both signs, ties of the rounding.
Matrix assortedMatrix(int rows, int cols) {
  std::mt19937_64 random(5);
  const double specials[] = {0.0, -0.0, 12e6, -16777216.0, 0.0000999999999, 1e300, 5e-324, 2.5e-7};
  Matrix m(rows, cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) {
      const double v = std::ldexp(static_cast<double>(random() >> 11) - 4e15,
                                  static_cast<int>(random() % 120) - 80);
      m(i, j) = random() % 9 == 0 ? specials[random() % 8] : v;
    }
  return m;
}

TEST(ParallelText, WriteArrayGivesTheOneThreadText) {
  const Matrix m = assortedMatrix(190, 191);
  for (bool show_point : {false, true}) {
    std::ostringstream one;
    if (show_point) one.setf(std::ios_base::showpoint);
    m.writeArray(one);
    for (int threads : kThreads) {
      SCOPED_TRACE(std::to_string(threads) + " threads, show-point " + std::to_string(show_point));
      ThreadExecutor executor(threads);
      std::ostringstream many;
      if (show_point) many.setf(std::ios_base::showpoint);
      many.width(30);
      EXPECT_EQ(m.writeArray(many, executor), 1);
      EXPECT_TRUE(many.str() == one.str());
      EXPECT_EQ(many.width(), 0);
    }
  }
}

// Takes `room` characters, then fails every write.
class FullDisk : public std::streambuf {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (text.size() >= room_) return traits_type::eof();
    text.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t room_;
};

TEST(ParallelText, AFailedWriteEndsTheTextAsOnOneThread) {
  const Matrix m = assortedMatrix(190, 191);
  for (std::size_t room : {std::size_t{0}, std::size_t{100000}, std::size_t{400001}}) {
    FullDisk one_disk(room);
    std::ostream one(&one_disk);
    m.writeArray(one);
    for (int threads : kThreads) {
      SCOPED_TRACE(std::to_string(threads) + " threads, room " + std::to_string(room));
      ThreadExecutor executor(threads);
      FullDisk many_disk(room);
      std::ostream many(&many_disk);
      EXPECT_EQ(m.writeArray(many, executor), 1);
      EXPECT_TRUE(many_disk.text == one_disk.text);
      EXPECT_EQ(many.bad(), one.bad());
    }
  }
}

// writeArray on `threads` threads; on one, without an executor.
int writeOn(const Matrix& m, std::ostream& out, int threads) {
  if (threads == 1) return m.writeArray(out);
  ThreadExecutor executor(threads);
  return m.writeArray(out, executor);
}

// Keeps the text of each write, and kFlush for each flush, in order.
class WriteLog : public std::streambuf {
 public:
  static constexpr const char* kFlush = "(flush)";
  std::vector<std::string> calls;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    calls.emplace_back(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof()))
      calls.emplace_back(1, traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override {
    calls.emplace_back(kFlush);
    return 0;
  }
};

// Each row reaches the stream as soon as it is written, whole: one write
// of its text, then a flush, as a row written on its own.
TEST(ParallelText, EachRowIsOneWriteAndOneFlush) {
  const Matrix m = assortedMatrix(190, 191);
  std::ostringstream text;
  m.writeArray(text);
  std::vector<std::string> want;
  std::istringstream rows(text.str());
  for (std::string row; std::getline(rows, row);) {
    want.push_back(row + '\n');
    want.emplace_back(WriteLog::kFlush);
  }
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    WriteLog log;
    std::ostream out(&log);
    EXPECT_EQ(writeOn(m, out, threads), 1);
    EXPECT_TRUE(log.calls == want);
    EXPECT_EQ(log.calls.size(), want.size());
  }
}

// Every field is padded with the stream's fill, as a number written on
// its own in a field of that width is.
TEST(ParallelText, RowsArePaddedWithTheStreamFill) {
  const Matrix m = assortedMatrix(190, 191);
  std::ostringstream want;
  want.fill('*');
  for (int i = 1; i <= m.getSizeRow(); ++i) {
    for (int j = 1; j <= m.getSizeCol(); ++j) {
      want.width(numtext::kRowField);
      numtext::writeNumber(want, m(i, j));
    }
    want << '\n';
  }
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::ostringstream out;
    out.fill('*');
    EXPECT_EQ(writeOn(m, out, threads), 1);
    EXPECT_TRUE(out.str() == want.str());
  }
}

TEST(ParallelText, ReadArrayGivesTheOneThreadElements) {
  const Matrix written = assortedMatrix(190, 191);
  std::ostringstream text;
  written.writeArray(text);
  // A whole file, one cut short inside a number, one with a comma deep in.
  std::string cut = text.str().substr(0, text.str().size() * 3 / 5);
  std::string comma = text.str();
  comma[comma.find('.', comma.size() / 2)] = ',';
  for (const std::string& input : {text.str(), cut, comma}) {
    Matrix one(190, 191);
    one.init(-1.0);
    std::istringstream one_in(input);
    one.readArray(one_in);
    for (int threads : kThreads) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(input.size()) + " characters");
      ThreadExecutor executor(threads);
      Matrix many(190, 191);
      many.init(-1.0);
      std::istringstream many_in(input);
      EXPECT_EQ(many.readArray(many_in, executor), 1);
      bool same = true;
      for (int i = 1; i <= 190; ++i)
        same = same && std::memcmp(&many(i, 1), &one(i, 1), 191 * sizeof(double)) == 0;
      EXPECT_TRUE(same);
      EXPECT_EQ(many_in.fail(), one_in.fail());
    }
  }
}

}  // namespace
