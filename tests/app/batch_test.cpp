// End-to-end: the batch run, slae [options] FILE. Its text is the menu's
// solve page without the clear of the screen, its report the solve
// command's, and its exit status tells how the run went.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gzipped.h"
#include "run_program.h"
#include "transcript.h"

using namespace transcript;

namespace {

// The Matrix Market text below states 4x + y = 1 and x + 3y = 2, solved by x = 1/11 and y = 7/11,
// here to six decimals.
const std::string kTwoSolved = "Решение: \n      0.090909\n      0.636364\n";

ProgramRun batch(const ScratchDir& dir, const std::vector<std::string>& arguments,
                 const std::string& input = "") {
  return runProgram(SLAE_PATH, dir.path(), input, 30000, 0, arguments);
}

// Solves one system through the menu and then from the command line, and compares both the screen
// text and the report exactly.
TEST(BatchRun, TextAndReportAreTheMenusSolvePage) {
  ScratchDir dir;
  dir.write("two.txt", kTwoEquations);
  // Accuracy and step limit are set before the solve, to the same values the batch run gets from
  // -e and -n, because the page prints both.
  const ProgramRun menu = runProgram(SLAE_PATH, dir.path(), "2 1e-9\n3 50000\n1two.txt\n4 \x1b");
  const std::string menu_report = dir.read("result.txt");
  const std::string page_start = kClear + "Решение СЛАУ\n";
  const std::size_t page = menu.out.find(page_start);
  ASSERT_NE(page, std::string::npos) << menu.out;
  // Searching from the solve page skips the menus printed before it, so the page ends at the first
  // menu that follows.
  const std::size_t page_end = menu.out.find(kMenu, page);
  const std::string solve_page =
      menu.out.substr(page + kClear.size(), page_end - page - kClear.size());
  // Without this the menu's report would still be there, and the comparison below could pass
  // though the batch run wrote nothing.
  std::filesystem::remove(dir.path() / "result.txt");

  const ProgramRun run = batch(dir, {"-e", "1e-9", "-n", "50000", "two.txt"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, solve_page);
  EXPECT_NE(run.out.find("Погрешность: 1.000000e-09\nМаксимальное кол-во шагов: 50000\n"),
            std::string::npos);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.read("result.txt"), menu_report);

  // -o writes the same report elsewhere and leaves result.txt alone; -q
  // keeps the screen to the step count and the solution.
  std::filesystem::remove(dir.path() / "result.txt");
  // The long option names take their values both after = and, for --steps, as a separate argument,
  // so both forms are exercised.
  const ProgramRun quiet = batch(dir, {"--quiet", "--output=report", "--accuracy=1e-9",
                                       "--steps", "50000", "two.txt"});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.out, "Число шагов: 19\n" + kTwoSolved);
  EXPECT_EQ(dir.read("report"), menu_report);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "result.txt"));
}

TEST(BatchRun, StandardInputInEachForm) {
  // Two rows by three columns: the third column is the right-hand side, so the entries "1 3 1" and
  // "2 3 2" give 1 and 2.
  const std::string market =
      "%%MatrixMarket matrix coordinate real general\n2 3 6\n1 1 4\n1 2 1\n2 1 1\n2 2 3\n1 3 1\n"
      "2 3 2\n";
  // The argument is only "-" for all four, with no file name to hint at the format, so the program
  // has to tell them apart by content.
  const std::string inputs[] = {kTwoEquations, gzipped(kTwoEquations), market, gzipped(market)};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 20));
    ScratchDir dir;
    const ProgramRun run = batch(dir, {"-q", "-"}, input);
    EXPECT_EQ(run.exit_code, 0);
    // No accuracy is passed, so the default one decides the count: 15 steps here against 19 at
    // 1e-9 above.
    EXPECT_EQ(run.out, "Число шагов: 15\n" + kTwoSolved);
    EXPECT_EQ(run.err, "");
  }
}

TEST(BatchRun, ExitStatuses) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;  // the whole of standard error
  };
  const std::string help = "; справка: slae --help\n";
  // Status 3 means the step limit was too low: 5 steps do not suffice where the default accuracy
  // takes 15. Status 1 is a file that cannot be opened, is incomplete or cannot be written, as
  // when -o names a directory. Status 2 is a bad command line, and only its messages end with the
  // help hint. After "--", "-q" is a file name, hence 1 and not 2.
  const Case cases[] = {
      {{"two.txt"}, 0, ""},
      {{"-n", "5", "two.txt"}, 3, ""},
      {{"-n0", "two.txt"}, 3, ""},
      {{"missing.txt"}, 1, "slae: не могу открыть файл \"missing.txt\"\n"},
      {{"short.txt"}, 1,
       "slae: файл \"short.txt\": чисел прочитано 4 из 6, файл закончился; остальные элементы — 0\n"},
      {{"a.mtx"}, 1,
       "slae: файл \"a.mtx\": Matrix Market coordinate real general 2 × 2, записей 0 — это A без b: "
       "нет файла \"a_b.mtx\"; прежняя матрица сохранена\n"},
      {{"-o", "folder", "two.txt"}, 1, ""},
      {{"-e", "x", "two.txt"}, 2, "slae: погрешность \"x\" — не число" + help},
      {{"-e", "1e-9x", "two.txt"}, 2, "slae: погрешность \"1e-9x\" — не число" + help},
      {{"--steps=1.5", "two.txt"}, 2, "slae: кол-во шагов \"1.5\" — не целое число" + help},
      {{"-n", "99999999999", "two.txt"}, 2, "slae: кол-во шагов \"99999999999\" — не целое число" + help},
      {{"two.txt", "-n"}, 2, "slae: у -n нет значения" + help},
      {{"-q"}, 2, "slae: нужен один файл системы" + help},
      {{"two.txt", "two.txt"}, 2, "slae: нужен один файл системы" + help},
      {{"--fast", "two.txt"}, 2, "slae: неизвестный аргумент \"--fast\"" + help},
      {{"--", "-q"}, 1, "slae: не могу открыть файл \"-q\"\n"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.arguments) trace += a + " ";
    SCOPED_TRACE(trace);
    // A new directory for each case keeps one run's report from reaching the next.
    ScratchDir dir;
    dir.write("two.txt", kTwoEquations);
    // Size 2 calls for two rows of three numbers, 6 in all, but only 4 follow it.
    dir.write("short.txt", "2\n4 1 1\n1\n");
    dir.write("a.mtx", "%%MatrixMarket matrix coordinate real general\n2 2 0\n");
    std::filesystem::create_directory(dir.path() / "folder");
    const ProgramRun run = batch(dir, c.arguments);
    EXPECT_EQ(run.exit_code, c.status);
    EXPECT_EQ(run.err, c.err);
    // A bad command line must be refused before anything is printed; for the other statuses
    // standard output is not checked here.
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");
    }
  }
}

}  // namespace
