// The program itself on a terminal: menu keys, a file name typed at the
// prompt, the key presses that the loaded matrix and the solve report wait
// for, and the terminal modes left behind when the program is killed or
// stops for want of storage.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "pty_session.h"

using namespace std::chrono_literals;

namespace {

// A fresh directory for the program to run in, removed afterwards.
class WorkDirectory {
 public:
  WorkDirectory() {
    std::string name = (std::filesystem::temp_directory_path() / "slae-pty-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~WorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name) << content;
  }

 private:
  std::filesystem::path path_;
};

constexpr const char* kMenuEnd = "Esc - Выход";
constexpr const char* kClearScreen = "\x1b[2J\x1b[H";
constexpr const char* kTwoEquations = "2\n4 1 1\n1 3 2\n";

// An n x n system with 2n on the diagonal and 1 elsewhere: the descent
// converges on it, but with an accuracy of 0 it never stops by itself.
std::string diagonallyDominantSystem(int n) {
  std::string text = std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) text += (i == j ? std::to_string(2 * n) : "1") + " ";
    text += std::to_string(i + 1) + "\n";
  }
  return text;
}

void waitForMenu(PtySession& slae) {
  ASSERT_TRUE(slae.waitFor(kMenuEnd)) << slae.output();
  ASSERT_TRUE(slae.waitForKeyMode()) << slae.output();
}

// Key 1 and the name typed at its prompt.
void startLoad(PtySession& slae, const std::string& name) {
  slae.send("1");
  ASSERT_TRUE(slae.waitFor("Введите имя файла:")) << slae.output();
  slae.send(name + "\n");
}

// Key 2 or 3 and the value typed at its prompt.
void enterSetting(PtySession& slae, char key, const std::string& value) {
  slae.send(std::string(1, key));
  ASSERT_TRUE(slae.waitFor("): ")) << slae.output();
  slae.send(value + "\n");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
}

void expectExitedWith(PtySession& slae, int code) {
  const auto status = slae.waitForExit();
  ASSERT_TRUE(status.has_value()) << slae.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code) << *status;
  EXPECT_EQ(modesChangedSinceStart(slae), "");
}

TEST(SlaeOnTerminal, LoadsAndSolvesWithKeysOfItsOwn) {
  WorkDirectory dir;
  dir.write("two.txt", kTwoEquations);
  PtySession slae(SLAE_PATH, dir.path());

  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  // An arrow key and two function keys are ignored at the menu; the 1 after
  // them opens the load command with nothing redrawn in between.
  slae.send("\x1b[A\x1bOP\x1b[15~" "1");
  ASSERT_TRUE(slae.waitFor("Введите имя файла:")) << slae.output();
  EXPECT_EQ(slae.skipped(), std::string("\r\n\r\n\r\n") + kClearScreen);

  // The name is typed on a line that the terminal edits and echoes.
  slae.send("two.txt\n");
  ASSERT_TRUE(slae.waitFor("\r\ntwo.txt\r\n")) << slae.output();
  ASSERT_TRUE(slae.waitFor("      4.000000      1.000000      1.000000\r\n"
                           "      1.000000      3.000000      2.000000\r\n"))
      << slae.output();

  // The Enter that ended the name is not the key press the matrix waits for.
  ASSERT_TRUE(slae.waitForKeyMode());
  EXPECT_FALSE(slae.waitFor(kMenuEnd, 300ms)) << slae.output();
  slae.send("x");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));

  slae.send("4");
  ASSERT_TRUE(slae.waitFor("Число шагов: 15\r\n")) << slae.output();
  ASSERT_TRUE(slae.waitFor("Решение: \r\n      0.090909\r\n      0.636364\r\n")) << slae.output();
  EXPECT_EQ(slae.skipped(), "");
  // The report waits for a key with the result file written.
  ASSERT_TRUE(slae.waitForKeyMode());
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "result.txt"));
  slae.send("y");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));

  slae.send("\x1b");
  expectExitedWith(slae, 0);
}

enum class Moment { kMenu, kLoadWait, kSolving };

void runUntil(PtySession& slae, const WorkDirectory& dir, Moment moment) {
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  if (moment == Moment::kMenu) return;
  if (moment == Moment::kLoadWait) {
    dir.write("two.txt", kTwoEquations);
    ASSERT_NO_FATAL_FAILURE(startLoad(slae, "two.txt"));
    ASSERT_TRUE(slae.waitForKeyMode()) << slae.output();
    return;
  }
  dir.write("big.txt", diagonallyDominantSystem(300));
  ASSERT_NO_FATAL_FAILURE(enterSetting(slae, '3', "2000000000"));
  ASSERT_NO_FATAL_FAILURE(enterSetting(slae, '2', "0"));
  ASSERT_NO_FATAL_FAILURE(startLoad(slae, "big.txt"));
  ASSERT_TRUE(slae.waitForKeyMode()) << slae.output();
  slae.send("x");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  slae.send("4");
  ASSERT_TRUE(slae.waitFor("Максимальное кол-во шагов: 2000000000\r\n")) << slae.output();
  // A solve that goes on for more than half a second shows how far it got.
  ASSERT_TRUE(slae.waitFor("Шаг ")) << "no progress line: " << slae.output().substr(0, 2000);
}

// Killed while it waits for a key or while it solves, the program leaves
// the terminal as it found it, and dies of the signal.
TEST(SlaeOnTerminal, KilledLeavesTheTerminalAsItWas) {
  struct Case {
    const char* name;
    int signal_number;
    Moment moment;
  };
  const Case cases[] = {
      {"SIGINT at the menu", SIGINT, Moment::kMenu},
      {"SIGTERM at the menu", SIGTERM, Moment::kMenu},
      {"SIGINT after loading", SIGINT, Moment::kLoadWait},
      {"SIGTERM after loading", SIGTERM, Moment::kLoadWait},
      {"SIGINT while solving", SIGINT, Moment::kSolving},
      {"SIGTERM while solving", SIGTERM, Moment::kSolving},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDirectory dir;
    PtySession slae(SLAE_PATH, dir.path());
    ASSERT_NO_FATAL_FAILURE(runUntil(slae, dir, c.moment));
    slae.sendSignal(c.signal_number);
    const auto status = slae.waitForExit();
    ASSERT_TRUE(status.has_value()) << slae.output();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number) << *status;
    EXPECT_EQ(modesChangedSinceStart(slae), "");
  }
}

// An order whose matrix the machine cannot hold stops the program with its
// message and a failure status, and the terminal as it was.
TEST(SlaeOnTerminal, StorageFailureStopLeavesTheTerminalAsItWas) {
  WorkDirectory dir;
  dir.write("huge.txt", "100000\n");
  PtySession slae(SLAE_PATH, dir.path());
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  ASSERT_NO_FATAL_FAILURE(startLoad(slae, "huge.txt"));
  expectExitedWith(slae, 1);
  EXPECT_NE(slae.output().find("storage check failed"), std::string::npos) << slae.output();
}

}  // namespace
