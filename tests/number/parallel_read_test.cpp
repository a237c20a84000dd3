// readDoublesInParallel against the one-thread reader: for every case the
// order is read as the load command reads it, and then the n x (n + 1)
// elements, by readDoubles row by row and by the parallel reader on 1, 2,
// 3 and 8 threads, over pieces small enough that every case meets their
// boundaries, and over stream buffers that do and do not tell what they
// hold. The elements, bit for bit, the count stored and where the reading
// stopped must agree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chunked_streambuf.h"
#include "number_read.h"
#include "scratch_dir.h"
#include "thread_executor.h"

namespace {

// The elements start as this, so that an element the reading leaves alone
// shows.
constexpr double kUnset = -7.25;

struct Elements {
  std::vector<std::vector<double>> rows;
  std::size_t stored = 0;
  numtext::ReadStop stop;  // as the reads on the stream tell it
};

Elements unsetElements(int n) {
  Elements e;
  if (n > 0) e.rows.assign(static_cast<std::size_t>(n), std::vector<double>(n + 1, kUnset));
  return e;
}

std::vector<double*> rowPointers(Elements& e) {
  std::vector<double*> rows;
  for (std::vector<double>& row : e.rows) rows.push_back(row.data());
  return rows;
}

bool sameBits(const Elements& a, const Elements& b) {
  if (a.stored != b.stored || a.rows.size() != b.rows.size()) return false;
  for (std::size_t i = 0; i < a.rows.size(); ++i)
    if (std::memcmp(a.rows[i].data(), b.rows[i].data(), a.rows[i].size() * sizeof(double)) != 0)
      return false;
  return true;
}

// The order, then the elements as readArray reads them on one thread.
Elements readOneThread(std::istream& in) {
  int n = 0;
  if (!numtext::readInt(in, n)) return {};
  Elements e = unsetElements(n);
  numtext::attachReadStop(in, &e.stop);
  for (std::vector<double>& row : e.rows) {
    const std::size_t got = numtext::readDoubles(in, row.data(), row.size());
    e.stored += got;
    if (got < row.size()) break;
  }
  numtext::attachReadStop(in, nullptr);
  return e;
}

Elements readInParallel(std::istream& in, int threads, std::size_t piece) {
  int n = 0;
  if (!numtext::readInt(in, n)) return {};
  Elements e = unsetElements(n);
  ThreadExecutor executor(threads);
  const std::vector<double*> rows = rowPointers(e);
  numtext::attachReadStop(in, &e.stop);
  e.stored = numtext::readDoublesInParallel(in, rows.data(), static_cast<std::size_t>(n) + 1,
                                            rows.size() * (static_cast<std::size_t>(n) + 1),
                                            executor, piece);
  numtext::attachReadStop(in, nullptr);
  return e;
}

// count numbers in several shapes, with assorted whitespace between them.
std::string numbers(int count, int first = 1) {
  const char* shapes[] = {"%d", "-%d.5", "%de-3", "+%d.25E+2", ".%d", "%d."};
  const char* gaps[] = {" ", "\n", "\t", "   ", "\r\n", "\v\f"};
  std::string text;
  for (int k = 0; k < count; ++k) {
    char word[32];
    std::snprintf(word, sizeof(word), shapes[k % 6], first + k);
    text += word;
    text += gaps[(k / 6) % 6];
  }
  return text;
}

struct Case {
  const char* name;
  std::string text;
};

std::vector<Case> cases() {
  const std::string many = numbers(20 * 21, 3);
  std::string non_number_deep = many;
  non_number_deep.insert(many.size() * 2 / 3, " 4,5 ");
  return {
      {"exactly the numbers needed", "2\n4 1 1\n1 3 2\n"},
      {"all on one line, no end of line", "2 4 1 1 1 3 2"},
      {"a file of many pieces", "20\n" + many},
      {"a non-number deep inside", "20\n" + non_number_deep},
      {"a non-number at the start", "3 x 1 2"},
      {"a non-number right after the order", "2x"},
      {"fewer numbers than needed", "3 1 2 3 4 5"},
      {"more numbers than needed", "1 1 2 3 4 5 6 7 8 9"},
      {"long digits straddling pieces",
       "1 123456789012345678901234567890.5e-10 -0.000000000000000000000000123456789123"},
      {"numbers that touch", "2 1-2+3.5.5 1e5-1e-5 .5"},
      {"an exponent without digits", "2 1 2 3e+ 4"},
      {"a sign at the end", "2 1 2 -"},
      {"long runs of blanks", "2" + std::string(900, ' ') + "1" + std::string(300, ' ') + "\t2 3" +
                                   std::string(1000, '\n') + "4 5 6"},
      {"CRLF", "2\r\n4 1 1\r\n1 3 2\r\n"},
      {"out of range", "1 1e400 -1e-400"},
      {"a million-digit number", "1 0." + std::string(1000000, '3') + " 2"},
      {"a million digits, then a number touching it",
       "1 " + std::string(1000000, '1') + "-2.5e3"},
      {"a million-digit exponent", "1 1e-" + std::string(1000000, '9') + " 7"},
      {"an octal order", "010 " + numbers(8 * 9)},
      {"a hexadecimal order", "0x3 " + numbers(3 * 4)},
      {"an order of zero", "0 1 2 3"},
      {"an empty input", ""},
  };
}

// A stream buffer as a pipe's: piece by piece, telling nothing of what is
// to come, or as a file's, telling what is left.
struct Source {
  const char* name;
  std::size_t chunk;
  bool tells_available;
};

constexpr Source kSources[] = {
    {"a character at a time", 0, false},
    {"7 at a time, nothing told", 7, false},
    {"a file's buffer", 1 << 16, true},
    {"all at once, told", 1 << 24, true},
};

constexpr std::size_t kPieces[] = {1, 2, 3, 7, 64, 4096, numtext::kReadPiece};
constexpr int kThreads[] = {1, 2, 3, 8};

TEST(ReadDoublesInParallel, SameElementsAsOneThread) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);

    ChunkedStreambuf reference_buffer(c.text, 1 << 24);
    std::istream reference_in(&reference_buffer);
    const Elements expected = readOneThread(reference_in);
    const bool long_text = c.text.size() > 100000;
    for (const Source& source : kSources) {
      // A million digits character by character, or over every piece size,
      // would take long and show nothing more.
      if (long_text && source.chunk == 0) continue;
      for (std::size_t piece : kPieces) {
        if (long_text && piece != 1 && piece != 64 && piece != numtext::kReadPiece) continue;
        for (int threads : kThreads) {
          SCOPED_TRACE(std::string(source.name) + ", piece " + std::to_string(piece) + ", " +
                       std::to_string(threads) + " threads");
          ChunkedStreambuf buffer(c.text, source.chunk, source.tells_available);
          std::istream in(&buffer);
          const Elements got = readInParallel(in, threads, piece);
          EXPECT_TRUE(sameBits(got, expected)) << got.stored << " stored, " << expected.stored
                                               << " expected";
          EXPECT_EQ(got.stop.stored, expected.stop.stored);
          EXPECT_EQ(got.stop.at_text, expected.stop.at_text);
          EXPECT_EQ(got.stop.offset, expected.stop.offset);
          // A word longer than a piece is read on through the stream:
          // only the piece's part of it is at hand.
          if (piece >= numtext::ReadStop::kTextBytes) {
            EXPECT_EQ(got.stop.text, expected.stop.text);
          }
          const std::size_t n = expected.rows.size();
          if (n > 0) {
            EXPECT_EQ(in.fail(), expected.stored < n * (n + 1));
          }
        }
      }
    }
  }
}

// A stream buffer whose refill fails after `good` characters, as a file
// stream's does on a read error.
class FailingStreambuf : public std::streambuf {
 public:
  FailingStreambuf(std::string text, std::size_t good) : text_(std::move(text)), good_(good) {}

 protected:
  int_type underflow() override {
    if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
    if (next_ >= good_) throw std::ios_base::failure("read error");
    const std::size_t size = std::min<std::size_t>(5, good_ - next_);
    setg(text_.data() + next_, text_.data() + next_, text_.data() + next_ + size);
    next_ += size;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string text_;
  std::size_t good_;
  std::size_t next_ = 0;
};

TEST(ReadDoublesInParallel, AReadErrorEndsTheInputAsForOneThread) {
  const std::string text = "3 " + numbers(12);
  // Inside a number, right after one, and inside the whitespace.
  for (std::size_t good : {std::size_t{9}, std::size_t{10}, std::size_t{11}, text.size() - 3}) {
    for (int threads : kThreads) {
      SCOPED_TRACE("good for " + std::to_string(good) + ", " + std::to_string(threads) + " threads");
      FailingStreambuf reference_buffer(text, good);
      std::istream reference_in(&reference_buffer);
      const Elements expected = readOneThread(reference_in);
      FailingStreambuf buffer(text, good);
      std::istream in(&buffer);
      EXPECT_TRUE(sameBits(readInParallel(in, threads, 4), expected));
      EXPECT_TRUE(in.bad());
    }
  }
}

// A FIFO written a few characters at a time: the reader waits only for
// text it needs, and reads what it has as it comes.
TEST(ReadDoublesInParallel, AFifoFedSlowlyInSmallPieces) {
  const ScratchDir dir;
  const std::string path = (dir.path() / "system").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string text = "6 " + numbers(6 * 7);
  std::istringstream reference_in(text);
  const Elements expected = readOneThread(reference_in);
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    std::thread writer([&] {
      std::ofstream out(path);
      for (std::size_t at = 0; at < text.size(); at += 5) {
        out << text.substr(at, 5) << std::flush;
        std::this_thread::yield();
      }
    });
    std::ifstream in(path);
    EXPECT_TRUE(sameBits(readInParallel(in, threads, 64), expected));
    writer.join();
  }
}

}  // namespace
