// Fuzzes the whole program: the input is what the user types, keys, file
// names and numbers alike, and runMenu runs on it to the end of the input
// (or Esc), as the program does when standard input is not a terminal.
//
// Each input runs in a scratch directory made at start-up, which holds two
// system files the input can load by their short names: `a` (2 x 3) and `b`
// (3 x 4). result.txt is written there by the solve command and removed
// before every input, so each input starts from the same files. Standard
// input and output are /dev/null: keys come from the stream std::cin reads,
// which is set to the input, and std::cout writes into a buffer that drops
// everything.
//
// So that no input runs for long, the session starts with a step limit of
// kMaxStepLimit instead of 10,000 (a solve that takes all 10,000 steps of
// the 3 x 3 system needs about 0.2 s under the sanitizers), and inputs are
// skipped (not run) when they
// - set a larger step limit: after every '3' the text is read as the
//   step-limit prompt would read it, and a number above kMaxStepLimit skips
//   the input;
// - hold more than kMaxSolves keys '4';
// - hold a '/': the load command would open files outside the scratch
//   directory (/dev/urandom would make a matrix of random size).
// Some inputs are stretched (see stretchFor) to make names of any length.
// The directory is entered for each input and left after it, so that the
// paths given to libFuzzer may be relative. A crash happens inside an input,
// though, so its crash file lands in the scratch directory unless
// -artifact_prefix is absolute (fuzz/run makes it so).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "commands.h"
#include "fuzz_check.h"
#include "number_read.h"
#include "session.h"
#include "stretched_input.h"

namespace {

constexpr std::int32_t kMaxStepLimit = 200;
constexpr int kMaxSolves = 10;

// Accepts and drops everything written.
class NullOutput : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// An input stream buffer over bytes it does not own.
class MemoryInput : public std::streambuf {
 public:
  MemoryInput(const char* begin, const char* end) {
    char* first = const_cast<char*>(begin);  // the get area is only read
    setg(first, first, const_cast<char*>(end));
  }
};

NullOutput g_null_output;
std::string g_scratch;
int g_scratch_fd = -1;

void writeFile(const std::string& name, const char* text) {
  std::ofstream file(g_scratch + "/" + name);
  file << text;
  FUZZ_CHECK(file.good(), "cannot write %s in %s", name.c_str(), g_scratch.c_str());
}

void removeScratch() {
  for (const char* name : {"a", "b", "result.txt"}) std::remove((g_scratch + "/" + name).c_str());
  rmdir(g_scratch.c_str());
}

void redirect(int fd, int flags) {
  const int null = open("/dev/null", flags);
  FUZZ_CHECK(null >= 0 && dup2(null, fd) == fd, "cannot redirect fd %d", fd);
  close(null);
}

// Whether some '3' in the text, taken as the menu key, is followed by a step
// limit above kMaxStepLimit.
bool setsLargeStepLimit(std::string_view text) {
  for (std::size_t at = text.find('3'); at != std::string_view::npos; at = text.find('3', at + 1)) {
    MemoryInput rest(text.data() + at + 1, text.data() + text.size());
    std::istream in(&rest);
    int limit = 0;  // a number beyond 32 bits gives the nearest limit, as at the prompt
    numtext::readIntOrNearest(in, limit);
    if (limit > kMaxStepLimit) return true;
  }
  return false;
}

// One input in eight has a letter, a point or a byte of a UTF-8 character
// of a file name repeated up to 2^20 times: names of any length must be
// read in bounded memory (fuzz/run sets -malloc_limit_mb). The character
// repeated follows a '1' with no whitespace between, so that it is most
// likely typed at the name prompt; taken as keys instead, 2^20 of them
// cost most of a second. Digits and keys are never repeated, so the skips
// above stay true.
Stretch stretchFor(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  Stretch stretch;
  if (text.empty() || h % 8 != 0) return stretch;
  const std::size_t at = static_cast<std::size_t>((h >> 3) % text.size());
  const auto c = static_cast<unsigned char>(text[at]);
  const bool name_character =
      (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c >= 0x80;
  const std::size_t start = text.find_last_of(" \t\n\v\f\r\x1b", at);
  const std::size_t key = text.find('1', start == std::string_view::npos ? 0 : start);
  if (name_character && key < at) {
    stretch.at = at;
    stretch.times = std::uint64_t{1} << ((h >> 24) % 21);
  }
  return stretch;
}

bool solvesTooOften(std::string_view text) {
  int solves = 0;
  for (const char c : text) solves += c == '4';
  return solves > kMaxSolves;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/slae-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(name) != nullptr, "cannot make a scratch directory: %s", std::strerror(errno));
  g_scratch = name;
  writeFile("a", "2\n4 1 1\n1 3 2\n");
  writeFile("b", "3\n4 -1 0 3\n-1 4 -1 2\n0 -1 4 3\n");
  g_scratch_fd = open(name, O_RDONLY | O_DIRECTORY);
  FUZZ_CHECK(g_scratch_fd >= 0, "cannot open %s", name);
  std::atexit(removeScratch);

  redirect(STDIN_FILENO, O_RDONLY);
  redirect(STDOUT_FILENO, O_WRONLY);
  std::cout.rdbuf(&g_null_output);
  std::cout.setf(std::ios_base::showpoint);  // as main does
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.find('/') != std::string_view::npos || setsLargeStepLimit(text) || solvesTooOften(text))
    return 0;

  const int home = open(".", O_RDONLY | O_DIRECTORY);
  FUZZ_CHECK(home >= 0 && fchdir(g_scratch_fd) == 0, "cannot enter %s", g_scratch.c_str());
  unlink("result.txt");

  StretchedStreambuf keyboard(text, stretchFor(text));
  std::streambuf* const saved = std::cin.rdbuf(&keyboard);
  std::cin.clear();
  {
    app::Session session;
    session.max_step = kMaxStepLimit;
    app::runMenu(session);
  }
  std::cin.rdbuf(saved);
  std::cin.clear();
  std::cout.clear();

  FUZZ_CHECK(fchdir(home) == 0, "cannot go back to the working directory");
  close(home);
  return 0;
}
