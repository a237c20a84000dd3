// Runs a program on a pseudo-terminal of its own and plays the user at the
// keyboard: writes bytes to it, waits for text on its screen, stops and
// continues it as a shell's job control does, and looks at the terminal
// modes the program leaves behind.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the program is started.
struct PtyOptions {
  std::vector<std::string> arguments = {};  // after the program's name
  unsigned short columns = 80;              // the terminal's width; it has 25 rows
  bool nonblocking = false;                 // the terminal's file description left O_NONBLOCK
  std::vector<int> ignored_signals = {};    // ignored from the start, as under nohup
};

class PtySession {
 public:
  static constexpr std::chrono::milliseconds kPatience{10000};

  // Starts `program` in `directory` on a new pseudo-terminal as a shell with
  // job control starts a command: in a process group of its own, in the
  // foreground, its parent a stand-in for the shell that leads the
  // terminal's session. Standard input, output and error are the terminal.
  // It dumps no core. Throws std::runtime_error when that fails.
  PtySession(const std::string& program, const std::filesystem::path& directory,
             const PtyOptions& options = {});
  // Kills the program if it still runs.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types `bytes` on the keyboard, in one write as far as the terminal
  // takes them; what the program writes meanwhile is collected, so that a
  // long paste and its echo never block each other.
  void send(std::string_view bytes);
  void sendSignal(int signal_number);

  // Waits until the program is stopped (by SIGTSTP, SIGSTOP, ...); false when
  // it ended or did not stop in time.
  bool waitForStop(std::chrono::milliseconds timeout = kPatience);
  // Continues the stopped program, as the shell's fg does.
  void resume();
  // Gives the terminal a new width, as a window resized; the program gets
  // SIGWINCH.
  void resize(unsigned short columns);

  // Waits until `text` shows up in the output after the previous match. On
  // success the text before it becomes skipped() and the match ends where
  // the next search begins.
  bool waitFor(std::string_view text, std::chrono::milliseconds timeout = kPatience);
  // The output between the previous match and the latest one.
  const std::string& skipped() const { return skipped_; }
  // Everything the program wrote so far.
  const std::string& output() const { return output_; }

  // Waits until the terminal no longer edits lines, that is, the program has
  // taken the keyboard and reads the keys itself.
  bool waitForKeyMode(std::chrono::milliseconds timeout = kPatience);

  // Waits for the program to end and collects the rest of its output; gives
  // its wait status, or nothing when it did not end in time.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = kPatience);

  // The file status flags (O_NONBLOCK and the others) of the terminal's
  // file description as the program left it; once it has ended.
  std::optional<int> flagsAtExit();

  // The modes of the terminal before the program started, and now.
  const termios& startModes() const { return start_modes_; }
  termios currentModes() const;
  // Sets the modes from before the start, as a shell does for itself while a
  // job is stopped.
  void putBackStartModes() const;

 private:
  // Appends what the program writes within `wait`; returns at the first data.
  void readOutput(std::chrono::milliseconds wait);
  // Whether the program has ended; collects its wait status once it has.
  bool ended();
  // A new descriptor of the terminal's slave side, for its modes.
  int openTerminal() const;

  int master_ = -1;
  int flags_report_ = -1;
  pid_t shell_ = -1;
  pid_t program_ = -1;
  std::optional<int> exit_status_;
  std::string terminal_path_;
  termios start_modes_{};
  std::string output_;
  std::size_t matched_end_ = 0;
  std::string skipped_;
  bool output_ended_ = false;
};

// Empty when the terminal's modes are those from before the program
// started; otherwise both sets of modes, for a failure message.
std::string modesChangedSinceStart(const PtySession& program);
