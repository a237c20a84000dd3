// Key reads and screen clearing when standard input and output are not a
// terminal, as under a script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "console.h"

namespace {

// Counts the flushes of what std::cout writes into it.
class FlushCountingBuffer : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  int sync() override {
    ++flushes;
    return 0;
  }
};

// Standard input is /dev/null (no terminal, whatever the test runs from) and
// std::cin reads `input_`; std::cout writes into `output_`.
class StreamKeys : public ::testing::Test {
 protected:
  StreamKeys()
      : saved_stdin_(dup(STDIN_FILENO)),
        saved_cin_(std::cin.rdbuf(&input_)),
        saved_cout_(std::cout.rdbuf(&output_)) {
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    close(null_input);
  }
  ~StreamKeys() override {
    std::cout.rdbuf(saved_cout_);
    std::cin.rdbuf(saved_cin_);
    std::cin.clear();
    dup2(saved_stdin_, STDIN_FILENO);
    close(saved_stdin_);
  }

  int saved_stdin_;
  std::stringbuf input_;
  FlushCountingBuffer output_;
  std::streambuf* saved_cin_;
  std::streambuf* saved_cout_;
};

// Every byte is a key, in order: an ESC is Esc and the rest of an escape
// sequence or of a UTF-8 character are keys of their own.
TEST_F(StreamKeys, EveryByteIsAKeyThenTheEnd) {
  input_.str("1\x1b[A\xd1\x8f\n");
  const int expected[] = {'1', 27, '[', 'A', 0xD1, 0x8F, '\n', console::kEndOfInput,
                          console::kEndOfInput};
  for (int key : expected) EXPECT_EQ(console::readKey(), key);
}

// The key is the next byte of the very stream std::cin reads, so after a
// word it is the byte that ended the word, and it is read whatever state
// std::cin is in.
TEST_F(StreamKeys, KeysAndWordsShareTheInput) {
  input_.str("two.txt\nx rest");
  std::string word;
  std::cin >> word;
  EXPECT_EQ(word, "two.txt");
  EXPECT_EQ(console::readKey(), '\n');
  std::cin.setstate(std::ios_base::failbit);
  EXPECT_EQ(console::readKey(), 'x');
  std::cin.clear();
  std::cin >> word;
  EXPECT_EQ(word, "rest");
}

TEST_F(StreamKeys, KeyReadFlushesThePrompt) {
  input_.str("1");
  std::cout << "prompt";
  const int before = output_.flushes;
  console::readKey();
  EXPECT_GT(output_.flushes, before);
}

TEST_F(StreamKeys, ClearScreenIsWrittenAndFlushed) {
  console::clearScreen();
  EXPECT_EQ(output_.str(), "\x1b[2J\x1b[H");
  EXPECT_EQ(output_.flushes, 1);
}

}  // namespace
