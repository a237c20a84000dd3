// A whole session (load, three steps, the report, Esc) gives on every
// thread count the screen and result.txt of one thread, byte for byte. The
// system is large enough that the step, the load and the listings all run
// on threads, and its numbers span 2^-30 to 2^30, as the step's own tests
// use, so that a change in the order of a sum shows in the printed
// solution: the test checks that it does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "mixed_system.h"
#include "number_text.h"
#include "reference_descent.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace {

constexpr int kOrder = 420;
constexpr int kSteps = 3;

using System = MixedSystem;

// The file: every number with the digits that give it back exactly.
std::string fileText(const System& system) {
  std::string text = std::to_string(system.b.size()) + "\n";
  char number[32];
  for (std::size_t i = 0; i < system.b.size(); ++i) {
    for (double a_ij : system.a[i]) {
      std::snprintf(number, sizeof(number), "%.17g ", a_ij);
      text += number;
    }
    std::snprintf(number, sizeof(number), "%.17g\n", system.b[i]);
    text += number;
  }
  return text;
}

// The solution's printed elements after the steps, the direction's sums
// running up in i as the program's do, or down.
std::vector<std::string> printedSolution(const System& system, DirectionSums sums) {
  std::vector<std::string> printed;
  for (double xi : referenceDescent(system.a, system.b, 0.0, kSteps, sums).x) {
    char text[numtext::kMaxNumberText];
    printed.emplace_back(text, numtext::formatNumber(xi, false, text));
  }
  return printed;
}

TEST(ThreadsSession, EveryThreadCountGivesTheOneThreadBytes) {
  const System system = mixedSystem(kOrder, 20261225);
  int differing = 0;
  const std::vector<std::string> up = printedSolution(system, DirectionSums::kUp);
  const std::vector<std::string> down = printedSolution(system, DirectionSums::kDown);
  for (std::size_t i = 0; i < up.size(); ++i) differing += up[i] != down[i] ? 1 : 0;
  ASSERT_GT(differing, 0) << "the data would not show a change of order";

  const ScratchDir dir;
  std::ofstream(dir.path() / "system.txt", std::ios::binary) << fileText(system);
  const std::string script = "3" + std::to_string(kSteps) + "\n1system.txt\n 4 \033";
  const char* const saved = std::getenv("SLAE_THREADS");
  const std::optional<std::string> kept = saved ? std::optional<std::string>(saved) : std::nullopt;
  const auto session = [&](const char* threads) {
    if (threads != nullptr)
      setenv("SLAE_THREADS", threads, 1);
    else
      unsetenv("SLAE_THREADS");
    std::filesystem::remove(dir.path() / "result.txt");
    const ProgramRun run = runProgram(SLAE_PATH, dir.path(), script);
    EXPECT_EQ(run.exit_code, 0);
    return std::pair(run.out, dir.read("result.txt"));
  };
  const auto [one_screen, one_file] = session("1");
  EXPECT_NE(one_file.find(up.front()), std::string::npos);
  for (const char* threads : {static_cast<const char*>(nullptr), "2", "3", "8", "16"}) {
    SCOPED_TRACE(threads ? threads : "unset");
    const auto [screen, file] = session(threads);
    EXPECT_TRUE(screen == one_screen);
    EXPECT_TRUE(file == one_file);
  }
  if (kept)
    setenv("SLAE_THREADS", kept->c_str(), 1);
  else
    unsetenv("SLAE_THREADS");
}

// A reader of the screen that goes away ends the program by SIGPIPE, as on
// one thread, whichever thread was writing the matrix when it went: the
// threads take a write's own signal as the program's main thread does.
TEST(ThreadsSession, AScreenReaderThatGoesAwayEndsTheProgramOnEveryThread) {
  const ScratchDir dir;
  std::ofstream(dir.path() / "system.txt", std::ios::binary) << fileText(mixedSystem(kOrder, 20261225));
  std::ofstream(dir.path() / "cut.sh")
      << "printf '1system.txt\\n 4 \\033' | SLAE_THREADS=4 '" << SLAE_PATH
      << "' 2>/dev/null | head -c 1000 >/dev/null\nexit ${PIPESTATUS[1]}\n";
  const std::string command = "cd '" + dir.path().string() + "' && bash cut.sh";
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
  }
}

}  // namespace
