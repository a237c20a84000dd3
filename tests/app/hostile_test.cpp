// End-to-end: inputs meant to break the program. Each ends in a message, a
// value kept, or the clear storage-failure stop; never in a crash or a hang.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "run_program.h"
#include "transcript.h"

using namespace transcript;

namespace {

class HostileInput : public ::testing::Test {
 protected:
  ProgramRun run(const std::string& input) { return runProgram(SLAE_PATH, dir_.path(), input); }
  // Loads `content` as the file `f` and returns what the load showed
  // between its prompt and the menu that follows.
  std::string loaded(const std::string& content) {
    dir_.write("f", content);
    const ProgramRun r = run("1f\n\x1b");
    EXPECT_EQ(r.exit_code, 0);
    const std::string head = kMenu + kFilePrompt;
    if (r.out.rfind(head, 0) != 0 || r.out.size() < head.size() + kMenu.size()) return "<" + r.out + ">";
    return r.out.substr(head.size(), r.out.size() - head.size() - kMenu.size());
  }
  ScratchDir dir_;
};

TEST_F(HostileInput, SystemFiles) {
  struct Case {
    const char* name;
    std::string content;
    std::string shown;
  };
  const Case cases[] = {
      {"empty file", "", ""},
      {"only whitespace", " \n\t\r\n  ", ""},
      {"binary garbage", std::string("\x00\xff\x1b[2J\x80\x01", 8), ""},
      {"order -1", "-1\n1 2\n", "TMatrix ERROR: #6\n"},
      {"order 0", "0\n", "TMatrix ERROR: #6\n"},
      {"order beyond int", "99999999999\n1 2\n", ""},
      {"order 2147483647", "2147483647\n", ""},
      {"400 digits is the largest double", "1\n" + std::string(400, '9') + " 1\n",
       " 1.797693e+308      1.000000\n"},
      {"1e400 and -1e400", "1\n1e400 -1e400\n", " 1.797693e+308-1.797693e+308\n"},
      {"1e-400 is zero", "1\n1e-400 2\n", "      0.000000      2.000000\n"},
      {"comma decimal stops the reading", "1\n1,5 2\n", "      1.000000      0.000000\n"},
      {"truncated last row", "2\n1 2 3\n4 5", "      1.000000      2.000000      3.000000\n"
                                             "      4.000000      5.000000      0.000000\n"},
      {"exponent without digits", "1\n1e 2\n", "      0.000000      0.000000\n"},
      {"hex order", "0x1\n7 8\n", "      7.000000      8.000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loaded(c.content), c.shown);
  }
}

TEST_F(HostileInput, OrderWhoseStorageCannotBeHadStopsCleanly) {
  dir_.write("f", "100000\n1 2 3\n");
  const ProgramRun r = run("1f\n\x1b");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("MATRIX6("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("storage check failed: array!=NULL"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, kMenu + kFilePrompt);
}

TEST_F(HostileInput, FileNames) {
  const std::string name19(19, 'n');
  dir_.write(name19, kTwoEquations);
  const std::string name20(20, 'n');
  dir_.write(name20, kTwoEquations);
  const std::string name300(300 - 4, 'n');
  std::filesystem::create_directory(dir_.path() / "dir");
  struct Case {
    const char* name;
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {"19 characters load", name19, kTwoEquationsOnScreen},
      {"20 characters are refused, not cut", name20, cannotOpen(name20)},
      {"300 characters", name300 + ".txt", cannotOpen(name300 + ".txt")},
      {"a directory", "dir", cannotOpen("dir")},
      {"control bytes in the name", "\x01\x02", cannotOpen("\x01\x02")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("1" + c.typed + "\n\x1b");
    EXPECT_EQ(r.out, kMenu + kFilePrompt + c.shown + kMenu);
  }
}

TEST_F(HostileInput, UnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  dir_.write("secret", kTwoEquations);
  std::filesystem::permissions(dir_.path() / "secret", std::filesystem::perms::none);
  EXPECT_EQ(run("1secret\n\x1b").out, kMenu + kFilePrompt + cannotOpen("secret") + kMenu);
}

TEST_F(HostileInput, GarbageAtBothPromptsThenALoadWorks) {
  dir_.write("two.txt", kTwoEquations);
  const ProgramRun r = run("2\x01\xfe garbage\n3--5\n1two.txt\n2x\n3x\n\x1b");
  EXPECT_EQ(r.out, kMenu + accuracyPrompt("1.000000e-07") + kMenu + stepLimitPrompt("10000") +
                       kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu +
                       accuracyPrompt("1.000000e-07") + kMenu + stepLimitPrompt("0") + kMenu);
}

TEST_F(HostileInput, InputEndingAnywhereEndsTheProgramLikeEsc) {
  dir_.write("two.txt", kTwoEquations);
  for (const std::string input :
       {"", "a", "1", "1tw", "1two.txt", "2", "20.0", "2abc", "3", "31", "3x", "1two.txt\n4"}) {
    SCOPED_TRACE(input);
    const ProgramRun r = run(input);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.substr(r.out.size() - kMenu.size()), kMenu);
  }
}

}  // namespace
