// End-to-end: the menu, the settings prompts and loading, driven through a
// pipe and compared byte for byte.
#include <gtest/gtest.h>

#include "run_program.h"
#include "transcript.h"

using namespace transcript;

namespace {

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

// GoogleTest builds a new fixture for every test, so files written to dir_ are shared by the runs
// within one test and not between tests.
class MenuTranscript : public ::testing::Test {
 protected:
  ProgramRun run(const std::string& input) { return runProgram(SLAE_PATH, dir_.path(), input); }
  ScratchDir dir_;
};

TEST_F(MenuTranscript, EscShowsTheMenuOnceAndEnds) {
  const ProgramRun r = run("\x1b");
  EXPECT_EQ(r.out, kMenu);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

TEST_F(MenuTranscript, OtherKeysChangeNothing) {
  // None of these keys is a command, since the commands these tests use are 1 to 4. The menu is
  // expected only once because it is printed again after a command, not after each key.
  const ProgramRun r = run("a0 5\tq\n\r\x7f" "\x1b");
  EXPECT_EQ(r.out, kMenu);
}

// In each script the first character is a command and the text after it answers that command's
// prompt. "20.001" is therefore command 2 with the value 0.001, and "3010" is command 3 with 010,
// which is octal for 8. A settings prompt shows the value held before the answer, so these scripts
// give the command a second time to make the new value visible.
TEST_F(MenuTranscript, Scripts) {
  const Case cases[] = {
      {"load two equations", "1two.txt\n\x1b",
       kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu},
      {"name after blanks and empty lines", "1\n\n   two.txt\n\x1b",
       kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu},
      {"missing file", "1nofile.txt\n\x1b", kMenu + kFilePrompt + cannotOpen("nofile.txt") + kMenu},
      {"name with a blank is its first word; the rest waits in the input", "1two.txt rest\n\x1b", kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu},
      {"name of 20 characters is refused", "1abcdefghijklmnopqrst\n\x1b",
       kMenu + kFilePrompt + cannotOpen("abcdefghijklmnopqrst") + kMenu},
      {"accuracy prompt shows the new value", "20.001\n2\x1b",
       kMenu + accuracyPrompt("1.000000e-07") + kMenu + accuracyPrompt("0.001000") + kMenu},
      {"step limit read as octal", "3010\n3\x1b",
       kMenu + stepLimitPrompt("10000") + kMenu + stepLimitPrompt("8") + kMenu},
      {"hex step limit", "3 0x1A\n3\x1b",
       kMenu + stepLimitPrompt("10000") + kMenu + stepLimitPrompt("26") + kMenu},
      {"text at the accuracy prompt keeps the value, and the next command works", "2abc\n2\x1b",
       kMenu + accuracyPrompt("1.000000e-07") + kMenu + accuracyPrompt("1.000000e-07") + kMenu},
      {"text at the step prompt sets 0, and loading still works", "3abc def\n3\n5\n1two.txt\n\x1b",
       kMenu + stepLimitPrompt("10000") + kMenu + stepLimitPrompt("0") + kMenu + kFilePrompt +
           kTwoEquationsOnScreen + kMenu},
      {"step limit beyond 32 bits is the nearest limit", "34294967296\n3\x1b",
       kMenu + stepLimitPrompt("10000") + kMenu + stepLimitPrompt("2147483647") + kMenu},
  };
  dir_.write("two.txt", kTwoEquations);
  // Every case starts a new process, so a setting changed by one script cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run(c.input);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST_F(MenuTranscript, FileContents) {
  struct FileCase {
    const char* name;
    std::string first;   // loaded first, when not empty
    std::string second;  // then this one
    // What appears between the second file prompt and the next menu; empty means the menu follows
    // the prompt directly.
    std::string expected_second_screen;
  };
  // A file holds the order n, then n rows of n coefficients and a right-hand side: "2 4 1 1 1 3 2"
  // gives the rows 4 1 1 and 1 3 2. After a 0, a loaded matrix keeps its shape, so 9 8 7 6 5 4
  // fill the same two rows of three.
  const FileCase cases[] = {
      {"all numbers on one line", "", "2 4 1 1 1 3 2", kTwoEquationsOnScreen},
      {"order 0 with nothing loaded", "", "0\n1 2 3\n", "TMatrix ERROR: #6\n"},
      {"order 0 refills the loaded matrix from the numbers after it", kTwoEquations,
       "0 9 8 7 6 5 4",
       "TMatrix ERROR: #6\n      9.000000      8.000000      7.000000\n"
       "      6.000000      5.000000      4.000000\n"},
      {"a second file of another order replaces the first", kTwoEquations, "1\n5 10\n",
       "      5.000000     10.000000\n"},
      {"too few numbers: the rest are zero", "", "2\n1 2 3\n4",
       "      1.000000      2.000000      3.000000\n      4.000000      0.000000      0.000000\n"},
      {"an order that is not a number shows nothing", kTwoEquations, "x 1 2", ""},
      {"an empty file shows nothing", "", "", ""},
      {"order 2147483647 is refused like an unreadable one", "", "2147483647\n1 2\n", ""},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("first.txt", c.first);
    dir_.write("second.txt", c.second);
    const std::string load_first = c.first.empty() ? "" : "1first.txt\n";
    // The first load is expected to show the two equations, so a case's `first` must be either
    // empty or kTwoEquations.
    const std::string first_screen =
        c.first.empty() ? "" : kFilePrompt + kTwoEquationsOnScreen + kMenu;
    // Both loads go through one process, so the second file meets the matrix left by the first.
    const ProgramRun r = run(load_first + "1second.txt\n\x1b");
    EXPECT_EQ(r.out, kMenu + first_screen + kFilePrompt + c.expected_second_screen + kMenu);
  }
}

}  // namespace
