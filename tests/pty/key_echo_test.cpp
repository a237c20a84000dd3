// Key reads on a real (pseudo-)terminal, watched through the key_echo
// program: what arrives, what is echoed, and the terminal modes left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pty_session.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* kEsc = "\x1b";

void expectModesAsAtStart(const PtySession& program) {
  EXPECT_EQ(modesChangedSinceStart(program), "");
}

// Types `keys` in one write once the program has shown its prompt and waits
// for a key, and waits for the text that the program prints in reply.
void press(PtySession& program, const std::string& keys, const std::string& reply) {
  ASSERT_TRUE(program.waitFor("> ")) << "no prompt shown: " << program.output();
  ASSERT_TRUE(program.waitForKeyMode()) << program.output();
  program.send(keys);
  ASSERT_TRUE(program.waitFor(reply)) << "keys " << ::testing::PrintToString(keys)
                                      << ", output so far: "
                                      << ::testing::PrintToString(program.output());
}

void expectCleanExit(PtySession& program) {
  const auto status = program.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  expectModesAsAtStart(program);
}

class KeyEcho : public ::testing::Test {
 protected:
  PtySession program_{KEY_ECHO_PATH, std::filesystem::temp_directory_path()};

  void press(const std::string& keys, const std::string& reply) {
    ::press(program_, keys, reply);
  }
  void expectCleanExit() { ::expectCleanExit(program_); }
};

// Each key is read as soon as it is typed, without Enter, and is not echoed:
// the screen shows the prompts and the printed codes and nothing else. A key
// that sends an escape sequence is one key of its own, never Esc, and none of
// its bytes come out as further keys.
TEST_F(KeyEcho, EachKeyArrivesAloneWithoutEnterOrEcho) {
  struct Key {
    const char* name;
    std::string bytes;
    std::string code;
  };
  const std::vector<Key> keys = {
      {"letter", "a", "97"},
      {"digit", "1", "49"},
      {"Up arrow", "\x1b[A", "256"},
      {"F1", "\x1bOP", "256"},
      {"F5", "\x1b[15~", "256"},
      {"Home", "\x1b[H", "256"},
      {"Page Up", "\x1b[5~", "256"},
      {"Alt+1", "\x1b" "1", "256"},
      {"Cyrillic letter", "\xd1\x8f", "209"},
      {"lone Esc", kEsc, "27"},
  };
  std::string screen;
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    ASSERT_NO_FATAL_FAILURE(press(key.bytes, key.code + "\r\n"));
    screen += "> " + key.code + "\r\n";
  }
  expectCleanExit();
  EXPECT_EQ(program_.output(), screen);
}

// The bytes of a sequence that a slow link delays a little after the ESC
// are still one key, not Esc and two more keys.
TEST_F(KeyEcho, SequenceDelayedAfterItsEscIsOneKey) {
  ASSERT_TRUE(program_.waitFor("> ")) << program_.output();
  ASSERT_TRUE(program_.waitForKeyMode());
  program_.send(kEsc);
  std::this_thread::sleep_for(30ms);  // the delay on the line, not a wait for the screen
  program_.send("[A");
  ASSERT_TRUE(program_.waitFor("256\r\n")) << program_.output();
  ASSERT_NO_FATAL_FAILURE(press("x", "120\r\n"));
  ASSERT_NO_FATAL_FAILURE(press(kEsc, "27\r\n"));
  expectCleanExit();
  EXPECT_EQ(program_.output(), "> 256\r\n> 120\r\n> 27\r\n");
}

// An Esc alone is known for Esc after a short wait, well within half a
// second: a wait that long would be felt at every Esc.
TEST_F(KeyEcho, EscIsAnsweredWithinHalfASecond) {
  ASSERT_TRUE(program_.waitFor("> ")) << program_.output();
  ASSERT_TRUE(program_.waitForKeyMode());
  program_.send(kEsc);
  EXPECT_TRUE(program_.waitFor("27\r\n", 500ms)) << program_.output();
  expectCleanExit();
}

// Keys typed faster than the program reads them wait for the next key read:
// nothing typed ahead is thrown away.
TEST_F(KeyEcho, KeysTypedAheadAreKept) {
  ASSERT_NO_FATAL_FAILURE(press("xyz", "122\r\n"));
  ASSERT_NO_FATAL_FAILURE(press(kEsc, "27\r\n"));
  expectCleanExit();
  EXPECT_EQ(program_.output(), "> 120\r\n> 121\r\n> 122\r\n> 27\r\n");
}

// Between key reads lines are edited and echoed. The rest of a line read
// word by word stays for the next word read; the key read after it takes
// the next key typed, not the rest of the line or its Enter.
TEST_F(KeyEcho, LineInputBetweenKeysKeepsItsRest) {
  ASSERT_NO_FATAL_FAILURE(press("w", "119\r\n"));
  program_.send("abc def\n");
  ASSERT_TRUE(program_.waitFor("word:abc\r\n")) << program_.output();
  ASSERT_NO_FATAL_FAILURE(press("x", "120\r\n"));
  ASSERT_NO_FATAL_FAILURE(press("w", "word:def\r\n"));
  ASSERT_NO_FATAL_FAILURE(press(kEsc, "27\r\n"));
  expectCleanExit();
  EXPECT_EQ(program_.output(),
            "> 119\r\nabc def\r\nword:abc\r\n> 120\r\n> 119\r\nword:def\r\n> 27\r\n");
}

// While the program reads, only the terminal's line editing and echo are
// off; Ctrl+C still raises SIGINT and output is still processed (a newline
// still starts the next line at its left edge).
TEST_F(KeyEcho, KeyModeTurnsOffOnlyLineEditingAndEcho) {
  ASSERT_TRUE(program_.waitForKeyMode());
  const termios during = program_.currentModes();
  const termios& before = program_.startModes();
  ASSERT_TRUE((before.c_lflag & ISIG) != 0 && (before.c_oflag & OPOST) != 0);
  EXPECT_EQ(during.c_lflag, before.c_lflag & ~static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_EQ(during.c_iflag, before.c_iflag);
  EXPECT_EQ(during.c_oflag, before.c_oflag);
  EXPECT_EQ(during.c_cflag, before.c_cflag);
  program_.send(kEsc);
  expectCleanExit();
}

// In a build with AddressSanitizer its runtime takes SIGSEGV, SIGBUS and
// SIGFPE for its own report and exit; while this object lives, programs
// started get them at their default dispositions, as without it.
class FaultSignalsToTheProgram {
 public:
  FaultSignalsToTheProgram() {
    const char* const options = std::getenv(kVariable);
    saved_ = options != nullptr ? std::optional<std::string>(options) : std::nullopt;
    const std::string added = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
    setenv(kVariable, (saved_ ? *saved_ + ":" + added : added).c_str(), 1);
  }
  ~FaultSignalsToTheProgram() {
    if (saved_) {
      setenv(kVariable, saved_->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
  }
  FaultSignalsToTheProgram(const FaultSignalsToTheProgram&) = delete;
  FaultSignalsToTheProgram& operator=(const FaultSignalsToTheProgram&) = delete;

 private:
  static constexpr const char* kVariable = "ASAN_OPTIONS";
  std::optional<std::string> saved_;
};

// A program ended by a signal while it waits for a key leaves the terminal
// as it found it, and still dies of that signal: every signal whose default
// action ends a program, the fault signals among them.
TEST(KeyEchoStopped, BySignalRestoresTheTerminal) {
  struct Case {
    const char* name;
    int signal_number;
    const char* typed = nullptr;  // the keys that raise it, rather than kill
  };
  const Case cases[] = {
      {"Ctrl+C", SIGINT, "\x03"},       {"Ctrl+\\", SIGQUIT, "\x1c"},
      {"SIGINT", SIGINT},               {"SIGTERM", SIGTERM},
      {"SIGHUP", SIGHUP},               {"SIGQUIT", SIGQUIT},
      {"SIGUSR1", SIGUSR1},             {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM},             {"SIGVTALRM", SIGVTALRM},
      {"SIGPROF", SIGPROF},             {"SIGXCPU", SIGXCPU},
      {"SIGXFSZ", SIGXFSZ},             {"SIGPIPE", SIGPIPE},
      {"SIGSEGV", SIGSEGV},             {"SIGBUS", SIGBUS},
      {"SIGFPE", SIGFPE},               {"SIGILL", SIGILL},
      {"SIGABRT", SIGABRT},             {"SIGTRAP", SIGTRAP},
      {"SIGSYS", SIGSYS},               {"a real-time signal", SIGRTMIN + 1},
  };
  const FaultSignalsToTheProgram fault_signals;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession program(KEY_ECHO_PATH, std::filesystem::temp_directory_path());
    ASSERT_TRUE(program.waitForKeyMode());
    if (c.typed != nullptr) {
      program.send(c.typed);
    } else {
      program.sendSignal(c.signal_number);
    }
    const auto status = program.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number) << *status;
    expectModesAsAtStart(program);
  }
}

// Started with SIGINT and SIGHUP ignored, as under nohup or from a shell
// script run in the background, the program leaves them ignored: Ctrl+C
// and a hangup signal end nothing, and keys are read on.
TEST(KeyEchoIgnoring, SignalsIgnoredByTheParentStayIgnored) {
  PtySession program(KEY_ECHO_PATH, std::filesystem::temp_directory_path(),
                     {.ignored_signals = {SIGINT, SIGHUP}});
  ASSERT_TRUE(program.waitForKeyMode());
  program.send("\x03");
  program.sendSignal(SIGHUP);
  program.sendSignal(SIGINT);
  ASSERT_NO_FATAL_FAILURE(press(program, "x", "120\r\n"));
  ASSERT_NO_FATAL_FAILURE(press(program, kEsc, "27\r\n"));
  expectCleanExit(program);
}

// A program stopped while it reads gives the shell the terminal as it found
// it, and once continued reads on as before: keys one by one and without
// echo, a line as typed. SIGSTOP cannot be caught, so the key mode stays
// while stopped; the shell then sets its own modes, and the program sets
// the key mode again when it goes on.
TEST(KeyEchoJobControl, StoppedAndContinuedReadsOn) {
  struct Case {
    const char* name;
    int signal_number;  // 0: Ctrl+Z typed on the keyboard
    bool in_line_read;  // stopped while reading a word rather than a key
  };
  const Case cases[] = {
      {"Ctrl+Z at a key read", 0, false},
      {"SIGTSTP at a key read", SIGTSTP, false},
      {"Ctrl+Z at a line read", 0, true},
      {"SIGSTOP at a key read", SIGSTOP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession program(KEY_ECHO_PATH, std::filesystem::temp_directory_path());
    if (c.in_line_read) {
      ASSERT_NO_FATAL_FAILURE(press(program, "w", "119\r\n"));
    } else {
      ASSERT_TRUE(program.waitForKeyMode());
    }
    if (c.signal_number == 0) {
      program.send("\x1a");
    } else {
      program.sendSignal(c.signal_number);
    }
    ASSERT_TRUE(program.waitForStop()) << program.output();
    if (c.signal_number == SIGSTOP) {
      program.putBackStartModes();
    } else {
      expectModesAsAtStart(program);
    }
    program.resume();
    if (c.in_line_read) {
      program.send("abc\n");
      ASSERT_TRUE(program.waitFor("abc\r\nword:abc\r\n")) << program.output();
    }
    ASSERT_NO_FATAL_FAILURE(press(program, "x", "120\r\n"));
    EXPECT_EQ(program.skipped(), "") << "the key was echoed";
    ASSERT_NO_FATAL_FAILURE(press(program, kEsc, "27\r\n"));
    expectCleanExit(program);
  }
}

}  // namespace
