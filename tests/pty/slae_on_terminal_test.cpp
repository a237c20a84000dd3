// The program itself on a terminal: menu keys, lines typed at the prompts,
// the key presses that the loaded matrix and the solve report wait for, the
// progress line, the command-line arguments, and the terminal modes left
// behind when the program is killed or stops for want of storage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pty_session.h"
#include "scratch_dir.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kMenuEnd = "Esc - Выход";
// How long a solve's end is waited for: the long solves below take a few
// seconds at the speed measured just before, and a machine that grows
// busier meanwhile makes them slower.
constexpr std::chrono::seconds kSolvePatience{60};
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

// The program on a terminal of its own in a scratch folder that holds
// two.txt, at its first menu; other files can be written before they are
// loaded.
class SlaeAtMenu : public ::testing::Test {
 protected:
  explicit SlaeAtMenu(const PtyOptions& options = {})
      : slae_(SLAE_PATH, withTwoEquations(dir_).path(), options) {}
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_)); }

  static const ScratchDir& withTwoEquations(const ScratchDir& dir) {
    dir.write("two.txt", kTwoEquations);
    return dir;
  }

  ScratchDir dir_;
  PtySession slae_;
};

class NarrowSlaeAtMenu : public SlaeAtMenu {
 protected:
  NarrowSlaeAtMenu() : SlaeAtMenu({.columns = 30}) {}
};

// The terminal's file description left non-blocking by an earlier program.
class NonBlockingSlaeAtMenu : public SlaeAtMenu {
 protected:
  NonBlockingSlaeAtMenu() : SlaeAtMenu({.nonblocking = true}) {}
};

TEST_F(SlaeAtMenu, LoadsAndSolvesWithKeysOfItsOwn) {
  // An arrow key and two function keys are ignored at the menu; the 1 after
  // them opens the load command with nothing redrawn in between.
  slae_.send("\x1b[A\x1bOP\x1b[15~" "1");
  ASSERT_TRUE(slae_.waitFor("Введите имя файла:")) << slae_.output();
  EXPECT_EQ(slae_.skipped(), std::string("\r\n\r\n\r\n") + kClearScreen);

  // The name is typed on a line that the program edits and echoes.
  slae_.send("two.txt\n");
  ASSERT_TRUE(slae_.waitFor("\r\ntwo.txt\r\n")) << slae_.output();
  ASSERT_TRUE(slae_.waitFor("      4.000000      1.000000      1.000000\r\n"
                           "      1.000000      3.000000      2.000000\r\n"))
      << slae_.output();

  // The Enter that ended the name is not the key press the matrix waits for.
  ASSERT_TRUE(slae_.waitForKeyMode());
  EXPECT_FALSE(slae_.waitFor(kMenuEnd, 300ms)) << slae_.output();
  slae_.send("x");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));

  slae_.send("4");
  ASSERT_TRUE(slae_.waitFor("Число шагов: 15\r\n")) << slae_.output();
  ASSERT_TRUE(slae_.waitFor("Решение: \r\n      0.090909\r\n      0.636364\r\n")) << slae_.output();
  EXPECT_EQ(slae_.skipped(), "");
  // The report waits for a key, with the result file written.
  EXPECT_FALSE(slae_.waitFor(kMenuEnd, 300ms)) << slae_.output();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path() / "result.txt"));
  slae_.send("y");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));

  slae_.send("\x1b");
  expectExitedWith(slae_, 0);
  const auto flags = slae_.flagsAtExit();
  ASSERT_TRUE(flags.has_value());
  EXPECT_EQ(*flags & O_NONBLOCK, 0) << "a blocking terminal was left non-blocking";
}

// Sets an accuracy of 0 and the largest step limit, loads `name` and starts
// a solve that goes on until the program is killed. Returns once the first
// progress line begins, after half a second of solving.
void startEndlessSolve(PtySession& slae, const std::string& name) {
  ASSERT_NO_FATAL_FAILURE(enterSetting(slae, '3', "2000000000"));
  ASSERT_NO_FATAL_FAILURE(enterSetting(slae, '2', "0"));
  ASSERT_NO_FATAL_FAILURE(startLoad(slae, name));
  slae.send("x");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  slae.send("4");
  ASSERT_TRUE(slae.waitFor("Максимальное кол-во шагов: 2000000000\r\n")) << slae.output();
  ASSERT_TRUE(slae.waitFor("Шаг ")) << "no progress line: " << slae.output().substr(0, 2000);
}

enum class Moment { kMenu, kLoadWait, kSolving };

void runUntil(PtySession& slae, const ScratchDir& dir, Moment moment) {
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  if (moment == Moment::kMenu) return;
  if (moment == Moment::kLoadWait) {
    dir.write("two.txt", kTwoEquations);
    ASSERT_NO_FATAL_FAILURE(startLoad(slae, "two.txt"));
    ASSERT_TRUE(slae.waitForKeyMode()) << slae.output();
    return;
  }
  dir.write("big.txt", diagonallyDominantSystem(300));
  ASSERT_NO_FATAL_FAILURE(startEndlessSolve(slae, "big.txt"));
}

// Killed while it waits for a key or while it solves, the program leaves
// the terminal as it found it, and dies of the signal.
TEST(SlaeOnTerminal, KilledLeavesTheTerminalAsItWas) {
  struct Case {
    const char* name;
    int signal_number;
    Moment moment;
    const char* typed = nullptr;  // the keys that raise it, rather than kill
  };
  const Case cases[] = {
      {"SIGINT at the menu", SIGINT, Moment::kMenu},
      {"SIGTERM at the menu", SIGTERM, Moment::kMenu},
      {"Ctrl+\\ at the menu", SIGQUIT, Moment::kMenu, "\x1c"},
      {"SIGHUP at the menu", SIGHUP, Moment::kMenu},
      {"SIGQUIT after loading", SIGQUIT, Moment::kLoadWait},
      {"SIGQUIT while solving", SIGQUIT, Moment::kSolving},
      {"SIGINT after loading", SIGINT, Moment::kLoadWait},
      {"SIGTERM after loading", SIGTERM, Moment::kLoadWait},
      {"SIGINT while solving", SIGINT, Moment::kSolving},
      {"SIGTERM while solving", SIGTERM, Moment::kSolving},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    PtySession slae(SLAE_PATH, dir.path());
    ASSERT_NO_FATAL_FAILURE(runUntil(slae, dir, c.moment));
    if (c.typed != nullptr) {
      slae.send(c.typed);
    } else {
      slae.sendSignal(c.signal_number);
    }
    const auto status = slae.waitForExit();
    ASSERT_TRUE(status.has_value()) << slae.output();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number) << *status;
    EXPECT_EQ(modesChangedSinceStart(slae), "");
  }
}

// The load's line about what it could not read stands on the load page,
// under what the load showed, until the key that leaves it; a system that
// cannot fit is refused, and the session goes on.
TEST_F(SlaeAtMenu, LoadLinesStandOnTheLoadPageUntilItsKey) {
  const std::pair<std::string, std::string> cases[] = {
      {"100000\n",
       "slae: файл \"f\": система порядка 100000 не помещается в память: нужно 80008000000 байт, "
       "можно взять "},
      {"2\n4 1 1\n1 nan 2\n",
       "      1.000000      0.000000      0.000000\r\n"
       "slae: файл \"f\": чисел прочитано 4 из 6, строка 3, столбец 3: \"nan\" — не число; "
       "остальные элементы — 0\r\n"},
  };
  for (const auto& [content, shown] : cases) {
    SCOPED_TRACE(content);
    dir_.write("f", content);
    ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "f"));
    ASSERT_TRUE(slae_.waitFor(shown)) << slae_.output();
    EXPECT_FALSE(slae_.waitFor(kMenuEnd, 300ms)) << "the load page went before its key";
    slae_.send(" ");
    ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  }
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "two.txt"));
  ASSERT_TRUE(slae_.waitFor("      1.000000      3.000000      2.000000\r\n")) << slae_.output();
}

// Keys and lines typed in one burst, as a paste or a slow link delivers
// them, each go to the read they were typed for: the name to the prompt,
// the blank to the loaded matrix's wait, the rest to the menu, which
// ignores it without echo. A later key 2 waits for a number typed at it.
TEST_F(SlaeAtMenu, BurstOfKeysGoesWhereItWasTyped) {
  slae_.send("1two.txt\r 0.5\r");
  ASSERT_TRUE(slae_.waitFor("      1.000000      3.000000      2.000000\r\n")) << slae_.output();
  ASSERT_TRUE(slae_.waitFor(kMenuEnd)) << "the blank did not end the load screen";
  slae_.send("2");
  ASSERT_TRUE(slae_.waitFor("(1.000000e-07): ")) << slae_.output();
  EXPECT_FALSE(slae_.waitFor(kMenuEnd, 300ms)) << "key 2 took text not typed at it";
  EXPECT_EQ(slae_.output().find("0.5"), std::string::npos) << slae_.output();
  slae_.send("0.25\r");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  slae_.send("2");
  ASSERT_TRUE(slae_.waitFor("(0.250000): ")) << slae_.output();
}

// Ignored keys at the menu, a long paste of them too, show nothing and do
// not keep the command key after them from working; text that is not a
// number takes the rest of its line with it: the next prompt waits for
// typing.
TEST_F(SlaeAtMenu, IgnoredKeysAndBadTextLeaveTheNextPromptAlone) {
  slae_.send("59a" + std::string(10000, 'q') + "\r2");
  ASSERT_TRUE(slae_.waitFor("Введите погрешность вычислений (1.000000e-07): ")) << slae_.output();
  EXPECT_EQ(slae_.skipped(), std::string("\r\n\r\n\r\n") + kClearScreen);
  slae_.send("abc 0.5\r");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  slae_.send("2");
  ASSERT_TRUE(slae_.waitFor("(1.000000e-07): ")) << slae_.output();
  EXPECT_FALSE(slae_.waitFor(kMenuEnd, 300ms)) << "the rest of the bad line reached the prompt";
}

// A click in the UTF-8 form of mouse reports (mode 1005) past column 95
// is no key inside a typed name either.
TEST_F(SlaeAtMenu, MouseReportInANameIsIgnored) {
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "tw\x1b[M \xC2\x80!o.txt"));
  ASSERT_TRUE(slae_.waitFor("two.txt\r\n      4.000000      1.000000      1.000000\r\n"))
      << slae_.output();
}

// Ctrl+D on an empty line ends the read of that prompt only: the name
// prompt gets no name, key 2 and key 3 keep their values, and every later
// prompt reads what is typed at it. The typed line can be edited.
TEST_F(SlaeAtMenu, CtrlDEndsOnlyThatPrompt) {
  slae_.send("1");
  ASSERT_TRUE(slae_.waitFor("Введите имя файла:\r\n")) << slae_.output();
  slae_.send("\x04");
  ASSERT_TRUE(slae_.waitFor("Не могу открыть файл \"\"\r\n")) << slae_.output();
  slae_.send("x");
  for (const char* key : {"2", "3"}) {
    SCOPED_TRACE(key);
    ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
    slae_.send(key);
    ASSERT_TRUE(slae_.waitFor("): ")) << slae_.output();
    slae_.send("\x04");
  }
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  slae_.send("3");
  ASSERT_TRUE(slae_.waitFor("(10000): ")) << slae_.output();
  slae_.send("9\x7f" "12\r");
  ASSERT_TRUE(slae_.waitFor("9\b \b12\r\n")) << slae_.output();
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  slae_.send("2");
  ASSERT_TRUE(slae_.waitFor("(1.000000e-07): ")) << slae_.output();
  slae_.send("0.5\r");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "two.txt"));
  ASSERT_TRUE(slae_.waitFor("      4.000000      1.000000      1.000000\r\n")) << slae_.output();
  slae_.send("x4");
  ASSERT_TRUE(slae_.waitFor("Погрешность: 0.500000\r\nМаксимальное кол-во шагов: 12\r\n"))
      << slae_.output();
}

// A name of Cyrillic letters loads, and it can be edited like any other.
TEST_F(SlaeAtMenu, CyrillicFileNameLoads) {
  dir_.write("матрица12.txt", kTwoEquations);
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "матрицы\x7f" "а12.txt"));
  ASSERT_TRUE(slae_.waitFor("матрицы\b \bа12.txt\r\n"
                           "      4.000000      1.000000      1.000000\r\n"))
      << slae_.output();
}

// Backspace erases what the screen shows: both columns of a fullwidth
// letter (lead byte EF), whose name then loads.
TEST_F(SlaeAtMenu, FullwidthLettersAreErasedWhole) {
  dir_.write("\uFF21.txt", kTwoEquations);
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "\uFF21\uFF22\x7f.txt"));
  ASSERT_TRUE(slae_.waitFor("\uFF21\uFF22\b \b\b \b.txt\r\n"
                            "      4.000000      1.000000      1.000000\r\n"))
      << slae_.output();
}

// The bytes of a letter that a slow link parts are still one letter.
TEST_F(SlaeAtMenu, LetterWhoseBytesComeApartLoads) {
  dir_.write("два.txt", kTwoEquations);
  slae_.send("1");
  ASSERT_TRUE(slae_.waitFor("Введите имя файла:\r\n")) << slae_.output();
  slae_.send("\xd0");
  std::this_thread::sleep_for(200ms);  // the delay on the line, not a wait for the screen
  slae_.send("\xb4ва.txt\n");
  ASSERT_TRUE(slae_.waitFor("два.txt\r\n      4.000000      1.000000      1.000000\r\n"))
      << slae_.output();
}

// A mouse report left on by another program is no key: a click in column 17
// (its column byte is "1") opens nothing. Esc pressed twice is two Esc
// keys: one ends the loaded matrix's wait, the other the program.
TEST_F(SlaeAtMenu, MouseReportsAreIgnoredAndEscTwiceIsTwoKeys) {
  slae_.send("\x1b[M 1!\x1b[<0;17;1M\x1b[<0;17;1m2");
  ASSERT_TRUE(slae_.waitFor("Введите погрешность вычислений")) << slae_.output();
  EXPECT_EQ(slae_.output().find("Введите имя файла"), std::string::npos) << slae_.output();
  slae_.send("0.5\r");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "two.txt"));
  ASSERT_TRUE(slae_.waitFor("      1.000000      3.000000      2.000000\r\n")) << slae_.output();
  ASSERT_TRUE(slae_.waitForKeyMode());
  slae_.send("\x1b\x1b");
  expectExitedWith(slae_, 0);
}

// At the accuracy prompt a comma typed is the decimal point. After Ctrl+Z
// and fg the prompt and what was typed are shown again on a blank screen,
// and typing goes on.
TEST_F(SlaeAtMenu, DecimalCommaAndThePromptAfterAStop) {
  const std::string prompt = "Введите погрешность вычислений (1.000000e-07): ";
  slae_.send("2");
  ASSERT_TRUE(slae_.waitFor(prompt)) << slae_.output();
  slae_.send("0,0");
  ASSERT_TRUE(slae_.waitFor("0,0")) << slae_.output();
  slae_.send("\x1a");
  ASSERT_TRUE(slae_.waitForStop()) << slae_.output();
  EXPECT_EQ(modesChangedSinceStart(slae_), "");
  slae_.resume();
  ASSERT_TRUE(slae_.waitFor(kClearScreen + prompt + "0,0")) << slae_.output();
  slae_.send("5\r");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  slae_.send("2");
  ASSERT_TRUE(slae_.waitFor("(0.050000): ")) << slae_.output();
}

// A comma in a file name stays a comma: it is the decimal point only at
// the number prompts.
TEST_F(SlaeAtMenu, CommaInAFileNameIsAComma) {
  dir_.write("0,5.txt", kTwoEquations);
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "0,5.txt"));
  ASSERT_TRUE(slae_.waitFor("0,5.txt\r\n      4.000000      1.000000      1.000000\r\n"))
      << slae_.output();
}

// After Ctrl+Z and fg the menu page is drawn again, and the name prompt's
// heading shows once, with the name typed so far, which loads when ended.
TEST_F(SlaeAtMenu, AStopDrawsThePageAgain) {
  for (const char* moment : {"menu", "name"}) {
    SCOPED_TRACE(moment);
    slae_.send("\x1a");
    ASSERT_TRUE(slae_.waitForStop()) << slae_.output();
    slae_.resume();
    if (moment == std::string("menu")) {
      ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
      EXPECT_NE(slae_.skipped().find(std::string(kClearScreen) + "Решение систем"), std::string::npos)
          << slae_.skipped();
      slae_.send("1");
      ASSERT_TRUE(slae_.waitFor("Введите имя файла:\r\n")) << slae_.output();
      slae_.send("tw");
      ASSERT_TRUE(slae_.waitFor("tw")) << slae_.output();
    } else {
      ASSERT_TRUE(slae_.waitFor(std::string(kClearScreen) + "Введите имя файла:\r\ntw"))
          << slae_.output();
      const std::string page = slae_.output().substr(slae_.output().rfind(kClearScreen));
      EXPECT_EQ(page.find("Введите имя файла:"), page.rfind("Введите имя файла:")) << page;
    }
  }
  slae_.send("o.txt\n");
  ASSERT_TRUE(slae_.waitFor("      4.000000      1.000000      1.000000\r\n")) << slae_.output();
}

// A line longer than a line keeps is dropped whole with a line that says
// so, at the step limit's prompt and at the accuracy's: the prompt goes on
// as after an empty line, and none of it becomes a value.
TEST_F(SlaeAtMenu, OverlongLineIsDroppedWhole) {
  struct Case {
    char key;
    std::string typed;
    std::string then;    // the line typed after it
    std::string shown;   // the prompt's value then
  };
  const Case cases[] = {
      {'3', std::string(65534, ' ') + "500", "12", "(12): "},
      {'2', std::string((8 << 20) - 3, ' ') + "0.5", "0.25", "(0.250000): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    slae_.send(std::string(1, c.key));
    ASSERT_TRUE(slae_.waitFor("): ")) << slae_.output().substr(0, 200);
    slae_.send(c.typed + "\r");
    ASSERT_TRUE(slae_.waitFor("\r\nslae: строка длиннее 64 КиБ отброшена целиком, введите её заново\r\n"))
        << slae_.output().substr(0, 200);
    slae_.send(c.then + "\r");
    ASSERT_TRUE(slae_.waitFor(c.then + "\r\n")) << slae_.output().substr(0, 200);
    ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
    slae_.send(std::string(1, c.key));
    ASSERT_TRUE(slae_.waitFor(c.shown)) << slae_.output().substr(0, 200);
    slae_.send(c.then + "\r");
    ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  }
}

// A terminal whose file description an earlier program left non-blocking
// is waited for, not taken for the end of the input, and a screenful of
// output far larger than the terminal buffers arrives whole.
TEST_F(NonBlockingSlaeAtMenu, NonBlockingTerminalIsWaitedFor) {
  dir_.write("big.txt", diagonallyDominantSystem(300));
  EXPECT_FALSE(slae_.waitForExit(300ms).has_value()) << "the program ended by itself";
  ASSERT_NO_FATAL_FAILURE(enterSetting(slae_, '2', "0.5"));
  slae_.send("2");
  ASSERT_TRUE(slae_.waitFor("(0.500000): ")) << slae_.output();
  slae_.send("1\r");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  ASSERT_NO_FATAL_FAILURE(startLoad(slae_, "big.txt"));
  ASSERT_TRUE(slae_.waitFor("    600.000000    300.000000\r\n")) << "the matrix was cut short";
  slae_.send("x\x1b");
  expectExitedWith(slae_, 0);
  const auto flags = slae_.flagsAtExit();
  ASSERT_TRUE(flags.has_value());
  EXPECT_NE(*flags & O_NONBLOCK, 0) << "the terminal was not given back non-blocking";
}

// Sets an environment variable for the programs started while it lives.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value, 1);
  }
  ~EnvironmentSetting() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// A warning about SLAE_THREADS stands under the first menu page, where the
// clear of the screen does not wipe it.
TEST(SlaeOnTerminal, ThreadsWarningStandsUnderTheMenu) {
  const EnvironmentSetting threads("SLAE_THREADS", "abc");
  ScratchDir dir;
  PtySession slae(SLAE_PATH, dir.path());
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  ASSERT_TRUE(slae.waitFor("slae: SLAE_THREADS=\"abc\" — не положительное целое число, шаг идёт в "
                           "одном потоке\r\n"))
      << slae.output();
  EXPECT_EQ(slae.skipped(), "\r\n\r\n\r\n");
  EXPECT_EQ(slae.output().find(kClearScreen), slae.output().rfind(kClearScreen));
  slae.send("\x1b");
  expectExitedWith(slae, 0);
}

// The arguments are answered without the menu and without touching the
// screen; an unknown one is refused on standard error, and so is a batch
// run's file that cannot be opened.
TEST(SlaeOnTerminal, CommandLineArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::string shown;  // part of what is written
    int status;
  };
  const Case cases[] = {
      {{"--help"}, "Использование: slae", 0},
      {{"-h"}, "SLAE_THREADS=N", 0},
      {{"--version"}, std::string("slae ") + SLAE_VERSION + "\r\n", 0},
      {{"file.txt"}, "не могу открыть файл \"file.txt\"\r\n", 1},
      {{"-x", "file.txt"}, "\"-x\"; справка: slae --help\r\n", 2},
      {{"--help", "--version"}, "\"--version\"; справка: slae --help\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ScratchDir dir;
    PtySession slae(SLAE_PATH, dir.path(), {.arguments = c.arguments});
    ASSERT_NO_FATAL_FAILURE(expectExitedWith(slae, c.status));
    EXPECT_NE(slae.output().find(c.shown), std::string::npos) << slae.output();
    EXPECT_EQ(slae.output().find('\x1b'), std::string::npos) << "the screen was touched";
    if (c.status != 0) {
      EXPECT_EQ(slae.output().find("\r\n"), slae.output().size() - 2) << "not one line";
    }
  }
}

// The step limit that makes a solve of `name` last about `seconds`, at the
// speed the program shows on a run of its own: its first progress line
// comes after half a second of solving and tells how many steps were done
// by then. The program's clock times it, so neither output read late nor
// the test being scheduled late skews the figure.
void stepsLasting(const ScratchDir& dir, const std::string& name, double seconds, long& steps) {
  PtySession trial(SLAE_PATH, dir.path());
  ASSERT_NO_FATAL_FAILURE(waitForMenu(trial));
  ASSERT_NO_FATAL_FAILURE(startEndlessSolve(trial, name));
  ASSERT_TRUE(trial.waitFor(" из ")) << trial.output().substr(0, 2000);
  const double steps_in_half_a_second = std::stod(trial.skipped());
  steps = std::clamp(std::lround(steps_in_half_a_second * seconds / 0.5), 1L, 2000000000L);
}

// A solve that runs for about `seconds`: an n x n system (n = 100) with an
// accuracy of 0 and the step limit measured for it. Starts at the menu and
// returns once the report's settings are shown, that is, as the solve
// begins.
void startLongSolve(PtySession& slae, const ScratchDir& dir, double seconds) {
  dir.write("big.txt", diagonallyDominantSystem(100));
  long steps = 0;
  ASSERT_NO_FATAL_FAILURE(stepsLasting(dir, "big.txt", seconds, steps));
  ASSERT_NO_FATAL_FAILURE(enterSetting(slae, '3', std::to_string(steps)));
  ASSERT_NO_FATAL_FAILURE(enterSetting(slae, '2', "0"));
  ASSERT_NO_FATAL_FAILURE(startLoad(slae, "big.txt"));
  slae.send("x");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae));
  slae.send("4");
  ASSERT_TRUE(slae.waitFor("Максимальное кол-во шагов: " + std::to_string(steps) + "\r\n"))
      << slae.output();
}

std::size_t codePoints(const std::string& utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Waits for a progress line drawn for a terminal `columns` wide, cut to one
// column less: one drawn after the program took that width. False when
// the solve ends first.
bool waitForProgressLineCutTo(PtySession& slae, std::size_t columns) {
  for (;;) {
    if (!slae.waitFor("\x1b[K", kSolvePatience)) return false;
    const std::string& drawn = slae.skipped();
    const std::size_t line_start = drawn.rfind('\r');
    // The rest of a line whose start was matched before.
    if (line_start == std::string::npos) continue;
    const std::string line = drawn.substr(line_start + 1);
    // The erase at the end of the solve.
    if (line.rfind("Шаг ", 0) != 0) return false;
    if (codePoints(line) == columns - 1) return true;
  }
}

// Keys typed during a solve never show, and the report stays until a key
// pressed after it is shown.
TEST_F(SlaeAtMenu, KeysTypedDuringASolveAreDropped) {
  ASSERT_NO_FATAL_FAILURE(startLongSolve(slae_, dir_, 3.0));
  ASSERT_TRUE(slae_.waitFor("Шаг ")) << "no progress line";
  slae_.send("typed\r4\r");
  // A line drawn for a new width shows that the solve still ran after the
  // keys were typed.
  slae_.resize(20);
  ASSERT_TRUE(waitForProgressLineCutTo(slae_, 20)) << "the solve ended before the keys came";
  ASSERT_TRUE(slae_.waitFor("Решение: \r\n", kSolvePatience)) << slae_.output();
  EXPECT_FALSE(slae_.waitFor(kMenuEnd, 500ms)) << "a key typed during the solve ended the report";
  EXPECT_EQ(slae_.output().find("typed"), std::string::npos) << "typed keys were echoed";
  slae_.send("y");
  ASSERT_NO_FATAL_FAILURE(waitForMenu(slae_));
  EXPECT_FALSE(slae_.waitFor("Решение СЛАУ", 300ms)) << "the 4 typed during the solve was kept";
}

// Each part of `text` that starts with `start`, up to the next carriage
// return.
std::vector<std::string> piecesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> pieces;
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
    pieces.push_back(text.substr(at, text.find('\r', at) - at));
  return pieces;
}

// On a narrow terminal the progress line, Cyrillic words and all, is cut to
// one column less than the width, taken again when the window is resized,
// so it fills the row but never wraps and leaves no stale line; it is
// erased before the step count.
TEST_F(NarrowSlaeAtMenu, ProgressLineFitsANarrowTerminal) {
  ASSERT_NO_FATAL_FAILURE(startLongSolve(slae_, dir_, 3.0));
  ASSERT_TRUE(slae_.waitFor("Шаг ")) << "no progress line";
  slae_.resize(20);
  ASSERT_TRUE(slae_.waitFor("Число шагов: ", kSolvePatience)) << slae_.output();
  const std::string solving = slae_.skipped();
  EXPECT_EQ(solving.substr(solving.size() - 4), "\r\x1b[K") << "the progress line stays";
  const std::vector<std::string> lines = piecesStartingWith("Шаг " + solving, "Шаг ");
  ASSERT_GE(lines.size(), 3u) << solving;
  // Every line is longer than the room, so it is cut to the room exactly;
  // 3: the erase to the line's end.
  for (const std::string& line : lines) {
    EXPECT_TRUE(codePoints(line) == 29u + 3u || codePoints(line) == 19u + 3u) << line;
    EXPECT_EQ(line.substr(line.size() - 3), "\x1b[K") << line;
  }
  EXPECT_EQ(codePoints(lines.back()), 19u + 3u) << "the new width was not taken";
}

}  // namespace
