// End-to-end: the solve command's screen report and result.txt, byte for
// byte, driven through a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "capture_stdout.h"
#include "run_program.h"
#include "transcript.h"

using namespace transcript;

namespace {

// The result file's texts in code page 866.
const std::string kFileHeadings =
    "\x90\xA5\xE8\xA5\xAD\xA8\xA5 \x91\x8B\x80\x93\n"
    "\x90\xA0\xE1\xE8\xA8\xE0\xA5\xAD\xAD\xA0\xEF \xAC\xA0\xE2\xE0\xA8\xE6\xA0 "
    "\xE1\xA8\xE1\xE2\xA5\xAC\xEB:\n";
const std::string kFileAccuracy = "\x8F\xAE\xA3\xE0\xA5\xE8\xAD\xAE\xE1\xE2\xEC: ";
const std::string kFileStepLimit =
    "\x8C\xA0\xAA\xE1\xA8\xAC\xA0\xAB\xEC\xAD\xAE\xA5 \xAA\xAE\xAB-\xA2\xAE \xE8\xA0\xA3\xAE\xA2: ";
const std::string kFileSolution = "\x90\xA5\xE8\xA5\xAD\xA8\xA5: \n";

const std::string kScreenHeadings = kClear + "Решение СЛАУ\nРасширенная матрица системы:\n";

std::string screenSettings(const std::string& sigma, const std::string& max_step) {
  return "Погрешность: " + sigma + "\nМаксимальное кол-во шагов: " + max_step + "\n";
}

// Kept apart from screenSettings because the texts are in another encoding and sigma is written
// differently: "1e-07" in the file, "1.000000e-07" on the screen.
std::string fileSettings(const std::string& sigma, const std::string& max_step) {
  return kFileAccuracy + sigma + "\n" + kFileStepLimit + max_step + "\n";
}

// The same matrix as kTwoEquationsOnScreen, but the file's numbers carry no trailing zeros.
const std::string kTwoEquationsInFile =
    "             4             1             1\n"
    "             1             3             2\n";
const std::string kThreeEquations = "3\n10 -1 2 6\n-1 11 -1 25\n2 -1 10 -11\n";

class SolveTranscript : public ::testing::Test {
 protected:
  // Runs before each test body, so both systems are in place before a test blocks result.txt or
  // takes away the right to write.
  void SetUp() override {
    dir_.write("two.txt", kTwoEquations);
    dir_.write("three.txt", kThreeEquations);
  }
  ProgramRun run(const std::string& input) { return runProgram(SLAE_PATH, dir_.path(), input); }
  ScratchDir dir_;
};

// The system is 4x + y = 1 and x + 3y = 2, with the exact solution x = 1/11 and y = 7/11, which
// print as 0.090909 and 0.636364. The count of 15 steps is compared too, so a change in the
// iteration or its stopping rule can fail this test even when the printed solution stays the same.
TEST_F(SolveTranscript, TwoEquationsWithTheInitialSettings) {
  const ProgramRun r = run("1two.txt\n4 \x1b");
  EXPECT_EQ(r.out, kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu + kScreenHeadings +
                       kTwoEquationsOnScreen + screenSettings("1.000000e-07", "10000") +
                       "Число шагов: 15\nРешение: \n      0.090909\n      0.636364\n" + kMenu);
  EXPECT_EQ(dir_.read("result.txt"), kFileHeadings + kTwoEquationsInFile +
                                         fileSettings("1e-07", "10000") + kFileSolution +
                                         "      0.090909\n      0.636364\n");
}

// With a limit of 0 the start vector is printed unchanged, and that is the right-hand side (1, 2).
// The notice belongs to the screen alone; result.txt goes straight from the settings to the
// solution.
TEST_F(SolveTranscript, NoStepAllowedShowsTheNoticeAndB) {
  const ProgramRun r = run("30\n1two.txt\n4 \x1b");
  EXPECT_EQ(r.out, kMenu + stepLimitPrompt("10000") + kMenu + kFilePrompt + kTwoEquationsOnScreen +
                       kMenu + kScreenHeadings + kTwoEquationsOnScreen +
                       screenSettings("1.000000e-07", "0") +
                       "Число шагов: 0\nЗаданная точность не достигнута\n"
                       "Решение: \n      1.000000\n      2.000000\n" +
                       kMenu);
  EXPECT_EQ(dir_.read("result.txt"), kFileHeadings + kTwoEquationsInFile +
                                         fileSettings("1e-07", "0") + kFileSolution +
                                         "             1\n             2\n");
}

// The three-equation report is the longer one, so if the second solve wrote over it without
// emptying the file, its tail would remain and the comparison would fail.
TEST_F(SolveTranscript, SecondSolveRewritesTheFileWhole) {
  const ProgramRun r = run("1three.txt\n4 1two.txt\n4 \x1b");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(dir_.read("result.txt"), kFileHeadings + kTwoEquationsInFile +
                                         fileSettings("1e-07", "10000") + kFileSolution +
                                         "      0.090909\n      0.636364\n");
}

TEST_F(SolveTranscript, SolvingBeforeLoading) {
  const ProgramRun r = run("4 \x1b");
  // The codes are compared in order, so adding, dropping or moving a matrix operation that reports
  // an error changes the expected output, even though nothing is solved. The report still runs to
  // its end with 0 steps, and the last code 1 comes between the step count and the solution
  // heading.
  const std::string split = errorLines({2, 20, 1, 1, 2, 19, 1, 1});
  const std::string empty_solve = errorLines({1, 2, 1, 2, 2, 2, 1, 2, 1, 2, 1, 26, 26, 2, 1});
  EXPECT_EQ(r.out, kMenu + kScreenHeadings + screenSettings("1.000000e-07", "10000") + split +
                       empty_solve + "Число шагов: 0\n" + errorLines({1}) + "Решение: \n" + kMenu);
  EXPECT_EQ(dir_.read("result.txt"), kFileHeadings + fileSettings("1e-07", "10000") + kFileSolution);
}

TEST_F(SolveTranscript, UnwritableResultFile) {
  // A directory of that name makes opening the file for writing fail for root as well, so unlike
  // ReadOnlyDirectory this test needs no skip.
  std::filesystem::create_directory(dir_.path() / "result.txt");
  const ProgramRun r = run("1two.txt\n4 \x1b");
  const std::string report = kScreenHeadings + kTwoEquationsOnScreen +
                             screenSettings("1.000000e-07", "10000") +
                             "Число шагов: 15\nРешение: \n      0.090909\n      0.636364\n";
  // The whole report comes before the message: a file that cannot be created costs neither the
  // solution on the screen nor the return to the menu.
  EXPECT_EQ(r.out, kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu + report +
                       "Не могу создать файл \"result.txt\"\n" + kMenu);
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(SolveTranscript, ReadOnlyDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  // Read and search rights stay, so the program can still enter the directory and load two.txt;
  // without the write right it cannot create result.txt.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_exec);
  const ProgramRun r = run("1two.txt\n4 \x1b");
  // Only the message and the menu right after it are looked for, as UnwritableResultFile already
  // compares the full screen.
  EXPECT_NE(r.out.find("Не могу создать файл \"result.txt\"\n" + kMenu), std::string::npos);
}

}  // namespace
