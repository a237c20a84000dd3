// End-to-end: system files larger than a 32-bit count of bytes. A small
// system is followed by a hole, so the files take no disk; the hole reads
// as NUL bytes, which end the reading once the system's numbers are in.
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

// Enough elements for the load to go to the threads.
constexpr int kOrder = 181;

std::string systemText() {
  std::string text = std::to_string(kOrder) + "\n";
  for (int i = 0; i < kOrder; ++i) {
    for (int j = 0; j <= kOrder; ++j) text += std::to_string((i * 7 + j) % 10) + " ";
    text += "\n";
  }
  return text;
}

std::string systemOnScreen() {
  std::string shown;
  for (int i = 0; i < kOrder; ++i) {
    for (int j = 0; j <= kOrder; ++j) shown += "      " + std::to_string((i * 7 + j) % 10) + ".000000";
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

// Sizes whose 32-bit count of the bytes left is negative: from 2 GiB, and
// past 4 GiB, where such a count wraps into the same window.
TEST(BigFile, LoadsWholeOnTheDefaultThreadsAsOnOne) {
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

}  // namespace
