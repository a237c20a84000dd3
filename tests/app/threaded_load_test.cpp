// End-to-end: loads that go to the threads give the screen and the lines
// on standard error of a load on one thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "run_program.h"
#include "transcript.h"

using namespace transcript;

namespace {

// Enough elements for the load to go to the threads, and text for a few of
// the pieces they read.
constexpr int kOrder = 400;

std::string rowText(int i) {
  std::string text;
  for (int j = 0; j <= kOrder; ++j) text += std::to_string((i * 7 + j) % 10) + ".5 ";
  return text + "\n";
}

// The order, then the rows; `change` gives the text of one row, or of the
// rest of the file when `rest` is set.
struct Change {
  int row = -1;
  std::string text;
  bool rest = false;
};

std::string systemText(const Change& change = {}) {
  std::string text = std::to_string(kOrder) + "\n";
  for (int i = 0; i < kOrder; ++i) {
    if (i == change.row) {
      text += change.text;
      if (change.rest) break;
    } else {
      text += rowText(i);
    }
  }
  return text;
}

std::string systemOnScreen() {
  std::string shown;
  for (int i = 0; i < kOrder; ++i) {
    for (int j = 0; j <= kOrder; ++j) shown += "      " + std::to_string((i * 7 + j) % 10) + ".500000";
    shown += "\n";
  }
  return shown;
}

// Writes `text` and makes the file `size` bytes long with a hole; the
// reason when the filesystem cannot, or would use disk for the hole.
std::optional<std::string> makeSparseFile(const std::string& path, const std::string& text,
                                          std::uint64_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot create " + path;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool grown = written && ftruncate(fd, static_cast<off_t>(size)) == 0;
  struct stat status {};
  const bool sparse = grown && fstat(fd, &status) == 0 &&
                      static_cast<std::uint64_t>(status.st_blocks) * 512 < (std::uint64_t{64} << 20);
  close(fd);
  if (!grown) return "the filesystem takes no file of " + std::to_string(size) + " bytes";
  if (!sparse) return "the filesystem keeps no holes";
  return std::nullopt;
}

// A program run with SLAE_THREADS set to `threads`, or unset for nullptr.
ProgramRun runWithThreads(const char* threads, const ScratchDir& dir, const std::string& input) {
  const char* const saved = std::getenv("SLAE_THREADS");
  const std::optional<std::string> kept = saved ? std::optional<std::string>(saved) : std::nullopt;
  if (threads != nullptr)
    setenv("SLAE_THREADS", threads, 1);
  else
    unsetenv("SLAE_THREADS");
  ProgramRun run = runProgram(SLAE_PATH, dir.path(), input);
  if (kept)
    setenv("SLAE_THREADS", kept->c_str(), 1);
  else
    unsetenv("SLAE_THREADS");
  return run;
}

// A sparse file: a small system followed by a hole, so that it takes no
// disk; the hole reads as NUL bytes, which end the reading once the
// system's numbers are in. Sizes whose 32-bit count of the bytes left is negative: from 2 GiB, and
// past 4 GiB, where such a count wraps into the same window.
TEST(ThreadedLoad, SparseFilesBeyond2GiBLoadWhole) {
  const std::string expected = kMenu + kFilePrompt + systemOnScreen() + kMenu;
  for (const std::uint64_t size : {std::uint64_t{2'300'000'000}, std::uint64_t{6'500'000'000}}) {
    SCOPED_TRACE(size);
    const ScratchDir dir;
    if (const auto reason = makeSparseFile((dir.path() / "big.txt").string(), systemText(), size))
      GTEST_SKIP() << *reason;
    for (const char* threads : {static_cast<const char*>(nullptr), "1"}) {
      SCOPED_TRACE(threads ? threads : "default threads");
      const ProgramRun run = runWithThreads(threads, dir, "1big.txt\n\x1b");
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_TRUE(run.out == expected) << run.out.substr(0, 400);
      EXPECT_EQ(run.err, "");
    }
  }
}

// Where the numbers stop, in a piece the threads read or in a word longer
// than a piece: the count, the place and the text are those of one thread.
TEST(ThreadedLoad, StopsAndByteOrderMarkAsOnOneThread) {
  const std::string file = "slae: файл \"f\": чисел прочитано ";
  const std::string rest = "; остальные элементы — 0\n";
  struct Case {
    const char* name;
    std::string content;
    std::string err;
  };
  const Case cases[] = {
      {"a byte order mark", "\xEF\xBB\xBF" + systemText(), ""},
      {"a word in the middle", systemText({99, "слово " + rowText(99)}),
       file + "39699 из 160400, строка 101, столбец 1: \"слово\" — не число" + rest},
      {"4,0 inside a row", systemText({300, "1 2 4,0 " + rowText(300)}),
       file + "120303 из 160400, строка 302, столбец 6: \",0\" — не число" + rest},
      {"a word longer than a piece", systemText({50, std::string(300000, '1') + "e " + rowText(50)}),
       file + "20050 из 160400, строка 52, столбец 1: \"" + std::string(20, '1') + "...\" — не число" +
           rest},
      {"the file ends early", systemText({351, "", true}), file + "140751 из 160400, файл закончился" + rest},
  };
  const ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("f", c.content);
    const ProgramRun one = runWithThreads("1", dir, "1f\n\x1b");
    const ProgramRun threads = runWithThreads(nullptr, dir, "1f\n\x1b");
    EXPECT_TRUE(threads.out == one.out);
    if (c.err.empty()) {
      EXPECT_TRUE(one.out == kMenu + kFilePrompt + systemOnScreen() + kMenu);
    }
    EXPECT_EQ(one.err, c.err);
    EXPECT_EQ(threads.err, c.err);
  }
}

}  // namespace
