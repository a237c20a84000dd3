// The program itself on a terminal: menu keys, a file name typed at the
// prompt, and the key press that the loaded matrix waits for.
#include <gtest/gtest.h>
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

TEST(SlaeOnTerminal, LoadsAFileAndWaitsForAKeyOfItsOwn) {
  WorkDirectory dir;
  dir.write("two.txt", "2\n4 1 1\n1 3 2\n");
  PtySession slae(SLAE_PATH, dir.path());

  ASSERT_TRUE(slae.waitFor(kMenuEnd)) << slae.output();
  ASSERT_TRUE(slae.waitForKeyMode());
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
  ASSERT_TRUE(slae.waitFor(kMenuEnd)) << slae.output();
  ASSERT_TRUE(slae.waitForKeyMode());
  slae.send("\x1b");
  const auto status = slae.waitForExit();
  ASSERT_TRUE(status.has_value()) << slae.output();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const termios after = slae.currentModes();
  EXPECT_TRUE(sameModes(after, slae.startModes()))
      << "before: " << describeModes(slae.startModes()) << "\nafter:  " << describeModes(after);
}

}  // namespace
