// End-to-end: inputs meant to break the program. Each ends in a message, a
// value kept, or the clear storage-failure stop; never in a crash or a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "address_space_limit.h"
#include "run_program.h"
#include "transcript.h"

using namespace transcript;

namespace {

// The 64-bit type lets products such as 600 * kMiB go straight into Case::address_space, which
// counts bytes.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// 1/11 and 7/11 to six decimals, the last digit rounded up in 0.636364.
const std::string kTwoSolved = "Решение: \n      0.090909\n      0.636364\n";

// The size test comes first: with a shorter text the unsigned subtraction would wrap to a huge
// position and compare would throw.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The room a refused load names depends on the machine: it reads <room>.
std::string withRoomMasked(std::string err) {
  // Replaces just the digits that follow the label, so "можно взять 1234; ..." becomes "можно
  // взять <room>; ...", and a text without the label comes back unchanged. Positions count bytes,
  // which suits the UTF-8 label, as find and size do the same.
  const std::string label = "можно взять ";
  const std::size_t at = err.find(label);
  if (at == std::string::npos) return err;
  const std::size_t digits = at + label.size();
  const std::size_t end = err.find_first_not_of("0123456789", digits);
  // If the digits run to the end of the text, end is npos and the count is huge; replace then
  // stops at the end of the string.
  return err.replace(digits, end - digits, "<room>");
}

// The newline belongs to the constant, so an equality check also proves that nothing follows the
// refusal on standard error.
const std::string kKept = "; прежняя матрица сохранена\n";

// Googletest builds a new fixture for each test, so tests share no files, while the runs inside
// one test share dir_. Input is the keys as typed: 1 and a file name load, 2 and 3 set the
// accuracy and the step limit, 4 solves, and \x1b leaves.
class HostileInput : public ::testing::Test {
 protected:
  struct Load {
    std::string shown;  // what the load showed between its prompt and the menu after it
    std::string err;    // standard error, with the room masked
  };

  // Passes no address-space limit; a test that needs one calls runProgram itself.
  ProgramRun run(const std::string& input) { return runProgram(SLAE_PATH, dir_.path(), input); }
  // Loads `content` as the file `f`.
  Load loaded(const std::string& content) {
    dir_.write("f", content);
    const ProgramRun r = run("1f\n\x1b");
    EXPECT_EQ(r.exit_code, 0);
    // The output must be the menu, the prompt, what the load showed, and the menu again. The known
    // head and tail are cut off by length, and the middle is what the cases compare. The size test
    // keeps the subtraction below from wrapping when the last menu is absent. On a mismatch the
    // whole output comes back in angle brackets, so the failed comparison prints it.
    const std::string head = kMenu + kFilePrompt;
    if (r.out.rfind(head, 0) != 0 || r.out.size() < head.size() + kMenu.size())
      return {"<" + r.out + ">", r.err};
    return {r.out.substr(head.size(), r.out.size() - head.size() - kMenu.size()),
            withRoomMasked(r.err)};
  }
  // Files written for one case are still there for the next one in the same test; loaded() reuses
  // the name f throughout.
  ScratchDir dir_;
};

// Each file loads as it shows, with one line on standard error for what
// could not be read; the screen has no part of it.
TEST_F(HostileInput, SystemFiles) {
  // The digits and the exponent have to be weighed together. A 1 with these zeros and e-1000400 is
  // 1e-400, which shows as 0. The same zeros after "0." put the 1 at place 1000001, so e1000400
  // makes it 1e399, which shows as the largest double. Capping the exponent before counting the
  // digits would give other results.
  const std::string million_zeros(1000000, '0');
  const std::string file = "slae: файл \"f\"";
  // Builds the line for a load that stopped part way: stopped("1 из 2", ...) tells that one of the
  // two numbers of an order 1 system was read. Such a load replaces the matrix and fills the rest
  // with zeros, so its line does not end in kKept.
  const auto stopped = [&file](const char* read, const char* where) {
    return file + ": чисел прочитано " + read + ", " + where + "; остальные элементы — 0\n";
  };
  struct Case {
    const char* name;
    std::string content;
    std::string shown;
    std::string err;
  };
  // Contents with NUL bytes give their length, here 8, since a plain literal would end at the
  // first NUL. The literal after the byte order mark is split so that the digit 1 is not taken
  // into the \xBF escape. Order 2147483647 needs about 2^31 * 2^31 * 8 = 2^65 bytes, more than 64
  // bits can count, hence "больше 18446744073709551615". In the buffer case 2 + 65532 bytes come
  // first, so "na" ends the first 65536 bytes and the last "n" starts the next.
  const Case cases[] = {
      {"empty file", "", "", file + " пуст" + kKept},
      {"only whitespace", " \n\t\r\n  ", "", file + " пуст" + kKept},
      {"binary garbage", std::string("\x00\xff\x1b[2J\x80\x01", 8), "",
       file + " начинается не с порядка системы: \"\\x00\\xff\\x1b[2J\\x80\\x01\"" + kKept},
      {"a text file", "Решение: x = 1\n", "",
       file + " начинается не с порядка системы: \"Решение:\"" + kKept},
      {"a long word is cut", std::string(30, 'x'), "",
       file + " начинается не с порядка системы: \"" + std::string(20, 'x') + "...\"" + kKept},
      {"a gzip file", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8), "",
       file + " сжат gzip и не распаковывается (сжатые данные обрываются)" + kKept},
      {"order -1", "-1\n1 2\n", "TMatrix ERROR: #6\n", ""},
      {"order 0", "0\n", "TMatrix ERROR: #6\n", ""},
      {"order below int", "-99999999999\n1 2\n", "",
       file + " начинается не с порядка системы: \"-99999999999\"" + kKept},
      {"order beyond int", "99999999999\n1 2\n", "",
       file + ": система порядка 99999999999 не помещается в память: нужно больше "
              "18446744073709551615 байт, можно взять <room>" + kKept},
      {"order 2147483647", "2147483647\n", "",
       file + ": система порядка 2147483647 не помещается в память: нужно больше "
              "18446744073709551615 байт, можно взять <room>" + kKept},
      {"order 100000", "100000\n1 2 3\n", "",
       file + ": система порядка 100000 не помещается в память: нужно 80008000000 байт, "
              "можно взять <room>" + kKept},
      {"a byte order mark", "\xEF\xBB\xBF" + kTwoEquations, kTwoEquationsOnScreen, ""},
      {"400 digits is the largest double", "1\n" + std::string(400, '9') + " 1\n",
       " 1.797693e+308      1.000000\n", ""},
      {"1e400 and -1e400", "1\n1e400 -1e400\n", " 1.797693e+308-1.797693e+308\n", ""},
      {"1e-400 is zero", "1\n1e-400 2\n", "      0.000000      2.000000\n", ""},
      {"a million digits, then e-1000400", "1\n1" + million_zeros + "e-1000400 2",
       "      0.000000      2.000000\n", ""},
      {"a million digits after the point, then e1000400",
       "1\n0." + million_zeros + "1e1000400 2", " 1.797693e+308      2.000000\n", ""},
      {"a million digits, then a 20-digit negative exponent",
       "1\n1" + million_zeros + "e-10000000000000000000 2", "      0.000000      2.000000\n", ""},
      {"a million digits after the point, then a 20-digit exponent",
       "1\n0." + million_zeros + "1e10000000000000000000 2", " 1.797693e+308      2.000000\n", ""},
      {"comma decimal stops the reading", "1\n1,5 2\n", "      1.000000      0.000000\n",
       stopped("1 из 2", "строка 2, столбец 2: \",5\" — не число")},
      {"nan in the middle", "2\n4 1 1\n1 nan 2\n",
       "      4.000000      1.000000      1.000000\n      1.000000      0.000000      0.000000\n",
       stopped("4 из 6", "строка 3, столбец 3: \"nan\" — не число")},
      {"inf after a byte order mark", "\xEF\xBB\xBF" "1\ninf 2\n", "      0.000000      0.000000\n",
       stopped("0 из 2", "строка 2, столбец 1: \"inf\" — не число")},
      {"a stray word, columns in characters", "1\n\t7 слово 2\n", "      7.000000      0.000000\n",
       stopped("1 из 2", "строка 2, столбец 4: \"слово\" — не число")},
      {"a word across the file's buffer of 64 KiB", "1\n" + std::string(65532, ' ') + "nan 2",
       "      0.000000      0.000000\n",
       stopped("0 из 2", "строка 2, столбец 65533: \"nan\" — не число")},
      {"truncated last row", "2\n1 2 3\n4 5", "      1.000000      2.000000      3.000000\n"
                                             "      4.000000      5.000000      0.000000\n",
       stopped("5 из 6", "файл закончился")},
      {"exponent without digits", "1\n1e 2\n", "      0.000000      0.000000\n",
       stopped("0 из 2", "строка 2, столбец 1: \"1e\" — не число")},
      {"hex order", "0x1\n7 8\n", "      7.000000      8.000000\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Load load = loaded(c.content);
    EXPECT_EQ(load.shown, c.shown);
    EXPECT_EQ(load.err, c.err);
  }
}

// A load that cannot fit is refused: the system and the settings from
// before stay, and the session goes on.
TEST_F(HostileInput, OrderWhoseStorageCannotBeHadIsRefused) {
  dir_.write("two.txt", kTwoEquations);
  dir_.write("f", "100000\n1 2 3\n");
  // Key 3 sets the step limit to 500 before f is refused, and key 4 solves afterwards. The report
  // must then name 500 steps and print the two equations, which shows that both the setting and
  // the matrix outlived the refusal.
  const ProgramRun r = run("1two.txt\n 3500\n1f\n 4 \x1b");
  EXPECT_EQ(r.exit_code, 0);
  // The second file prompt is followed directly by the menu: the refusal goes to standard error
  // and leaves no trace on the screen.
  EXPECT_EQ(r.out, kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu + stepLimitPrompt("10000") +
                       kMenu + kFilePrompt + kMenu + kClear + "Решение СЛАУ\n" +
                       "Расширенная матрица системы:\n" + kTwoEquationsOnScreen +
                       "Погрешность: 1.000000e-07\n" + "Максимальное кол-во шагов: 500\n" +
                       "Число шагов: 15\n" + kTwoSolved + kMenu);
  EXPECT_EQ(withRoomMasked(r.err),
            "slae: файл \"f\": система порядка 100000 не помещается в память: нужно 80008000000 "
            "байт, можно взять <room>" + kKept);
}

TEST_F(HostileInput, FileNames) {
  const std::string name20(20, 'n');
  dir_.write(name20, kTwoEquations);
  // With ".txt" added the name is 300 characters, longer than the 255 bytes that Linux filesystems
  // commonly allow for one name. It is never created.
  const std::string name300(300 - 4, 'n');
  // 19 characters of three bytes each.
  std::string wide19;
  // 57 bytes but 19 characters, so a limit counted in bytes would show here.
  for (int i = 0; i < 19; ++i) wide19 += "表";
  dir_.write(wide19, kTwoEquations);
  dir_.write("two.txt", kTwoEquations);
  // "./" over and over: the longest name the system takes, 4095 bytes.
  std::string longest;
  // 2044 * 2 + 7 = 4095 bytes, one below Linux's PATH_MAX of 4096, which counts the closing NUL.
  // The path still leads to two.txt, so a name of 4096 bytes that was cut by one would load; that
  // case expects a refusal instead.
  for (int i = 0; i < 2044; ++i) longest += "./";
  longest += "two.txt";
  // Serves two cases: as a step in "dir/../two.txt" and as a directory given where a file is
  // wanted.
  std::filesystem::create_directory(dir_.path() / "dir");
  struct Case {
    const char* name;
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {
      {"20 characters load", name20, kTwoEquationsOnScreen},
      {"19 characters of three bytes load", wide19, kTwoEquationsOnScreen},
      {"an absolute path", (dir_.path() / "two.txt").string(), kTwoEquationsOnScreen},
      {"a relative path", "dir/../two.txt", kTwoEquationsOnScreen},
      {"4095 bytes load", longest, kTwoEquationsOnScreen},
      {"4096 bytes are refused, not cut", longest + "x", cannotOpen(longest + "x")},
      {"a missing file of 300 characters", name300 + ".txt", cannotOpen(name300 + ".txt")},
      {"the message keeps the first 4096 bytes", std::string(5000, 'n'),
       cannotOpen(std::string(4096, 'n'))},
      {"a directory", "dir", cannotOpen("dir")},
      {"control bytes in the name", "\x01\x02", cannotOpen("\x01\x02")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("1" + c.typed + "\n\x1b");
    EXPECT_EQ(r.out, kMenu + kFilePrompt + c.shown + kMenu);
  }
}

// Faults of the system under the program: each ends in a message or the
// storage stop, never in an abort, a kill or a hang.
TEST_F(HostileInput, FaultsOfTheSystemUnderneath) {
  // ASSERT_EQ needs a function that returns void, and its failure leaves just this lambda, not the
  // test. The directory is a parameter because each case below has its own.
  const auto make_fifo = [](const ScratchDir& dir, const char* name) {
    ASSERT_EQ(mkfifo((dir.path() / name).c_str(), 0600), 0);
  };
  struct Case {
    const char* name;
    std::function<void(const ScratchDir&)> prepare;
    std::string input;
    std::uint64_t address_space;  // RLIMIT_AS, or 0
    int exit_code;
    std::string out_end;  // how standard output ends
    // Matched as a part because a message may go on with a reason from the system: the read error
    // is checked up to its opening bracket.
    std::string err;      // a part of standard error
  };
  // The limits are set close to what the work needs. Two copies of the 30000000-character name
  // would take 57 MiB, above the 40 allowed, yet the message still shows its first 4096 bytes. An
  // order 2048 matrix is 2048 * 2049 * 8 = 33570816 bytes, about 32 MiB, so solving under 70 MiB
  // leaves little room beyond one further copy.
  const Case cases[] = {
      {"a read error in the system file", [](const ScratchDir&) {}, "1/proc/self/mem\n\x1b", 0, 0,
       kMenu + kFilePrompt + kMenu, "slae: файл \"/proc/self/mem\" не читается ("},
      {"/dev/full behind result.txt",
       [](const ScratchDir& dir) {
         // /dev/full opens normally and fails on writing with "no space left", so the expected
         // line says the file cannot be written, not that it cannot be created.
         std::filesystem::create_symlink("/dev/full", dir.path() / "result.txt");
       },
       "1two.txt\n4\x1b", 0, 0, kTwoSolved + "Не могу записать файл \"result.txt\"\n" + kMenu, ""},
      {"a number of 2e8 digits under 600 MB",
       [](const ScratchDir& dir) {
         std::ofstream file(dir.path() / "f", std::ios::binary);
         const std::string digits(1000000, '7');
         file << "1\n";
         // 200 blocks of a million digits make the 2e8 digits without the test holding them all in
         // memory.
         for (int k = 0; k < 200; ++k) file << digits;
         file << " 2\n";
       },
       "1f\n\x1b", 600 * kMiB, 0, kFilePrompt + " 1.797693e+308      2.000000\n" + kMenu, ""},
      {"a name of 3e7 characters under 40 MB", [](const ScratchDir&) {},
       "1" + std::string(30000000, 'n') + "\n\x1b", 40 * kMiB, 0,
       kFilePrompt + cannotOpen(std::string(4096, 'n')) + kMenu, ""},
      {"a matrix that loads under 70 MB is solved there too",
       [](const ScratchDir& dir) { dir.write("f", "2048\n"); }, "1f\n4\x1b", 70 * kMiB, 0,
       "      0.000000\n" + kMenu, ""},
      {"a FIFO without a writer as the system file",
       [&](const ScratchDir& dir) { make_fifo(dir, "fifo"); }, "1fifo\n\x1b", 0, 0,
       kFilePrompt + cannotOpen("fifo") + kMenu, ""},
      {"a FIFO without a reader as result.txt",
       [&](const ScratchDir& dir) { make_fifo(dir, "result.txt"); }, "1two.txt\n4\x1b", 0, 0,
       kTwoSolved + "Не могу создать файл \"result.txt\"\n" + kMenu, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sanitizers reserve far more address space than these limits allow, so an instrumented
    // program could not even start under them.
    if (c.address_space != 0 && kSanitized) continue;
    // A new directory for each case, since a result.txt that is a link or a FIFO would otherwise
    // carry over into the next one.
    ScratchDir dir;
    dir.write("two.txt", kTwoEquations);
    c.prepare(dir);
    const ProgramRun r = runProgram(SLAE_PATH, dir.path(), c.input, 30000, c.address_space);
    EXPECT_EQ(r.exit_code, c.exit_code);
    // The end alone is compared, and a failure prints at most the last 400 bytes; min keeps the
    // subtraction from going below zero for shorter output.
    EXPECT_TRUE(endsWith(r.out, c.out_end))
        << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 400));
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
}

// The other end of a FIFO comes and goes while the program has it open.
TEST_F(HostileInput, FifosWhoseOtherEndComesAndGoes) {
  const std::filesystem::path fifo = dir_.path() / "fifo";
  const std::filesystem::path result = dir_.path() / "result.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(result.c_str(), 0600), 0);

  // A writer that opens as soon as the program's end is open, and closes
  // without writing: the system file is empty, not one that cannot be
  // opened.
  std::atomic<bool> loaded{false};
  std::thread writer([&] {
    while (!loaded) {
      // With O_NONBLOCK, opening a FIFO for writing fails until some process has it open for
      // reading. The first success therefore means the program has reached the file, and closing
      // at once gives it an end of file with no bytes.
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        close(fd);
        return;
      }
      usleep(1000);
    }
  });
  const ProgramRun empty = run("1fifo\n\x1b");
  // Set before join: if the program never opened the FIFO, the writer would otherwise retry for
  // ever and the test would hang.
  loaded = true;
  writer.join();
  EXPECT_EQ(empty.out, kMenu + kFilePrompt + kMenu);
  EXPECT_EQ(empty.err, "slae: файл \"fifo\" пуст" + kKept);

  // A reader of result.txt that takes one byte and goes away: the report
  // does not fit in the pipe, so a write comes after it has gone, and ends
  // in the cannot-write line, not in death by SIGPIPE. The reader is open
  // before the program starts, and its descriptor is not inherited.
  std::ostringstream system;
  system << "30\n";
  for (int i = 1; i <= 30; ++i) {
    // The diagonal of 40 outweighs the 29 ones beside it, so the system is strictly diagonally
    // dominant.
    for (int j = 1; j <= 30; ++j) system << (i == j ? 40 : 1) << ' ';
    system << "1\n";
  }
  dir_.write("thirty.txt", system.str());
  // O_NONBLOCK lets the reading end open with no writer yet; a blocking open would wait here
  // before the program is started. Without O_CLOEXEC the program would inherit a reading end of
  // its own pipe, and its write would wait for room instead of failing once this reader is gone.
  const int reader = open(result.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Linux returns the capacity it really set, rounded up to whole pages, so the check holds where
  // a page is 4096 bytes. The default capacity is larger and could take in more of the report
  // before a write has to wait.
  ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
  std::thread goes_away([reader] {
    pollfd first{reader, POLLIN, 0};
    char byte;
    // Waiting for POLLIN means the non-blocking read finds a byte. After 60 seconds without one
    // the thread closes the reader anyway, so join returns.
    if (poll(&first, 1, 60000) == 1) {
      EXPECT_EQ(read(reader, &byte, 1), 1);
    }
    // Closing the last reader wakes a write that waits on the full pipe and makes it fail with
    // EPIPE.
    close(reader);
  });
  const ProgramRun cut = run("1thirty.txt\n4\x1b");
  goes_away.join();
  EXPECT_EQ(cut.exit_code, 0);
  EXPECT_TRUE(endsWith(cut.out, "Не могу записать файл \"result.txt\"\n" + kMenu))
      << cut.out.substr(cut.out.size() - std::min<std::size_t>(cut.out.size(), 400));
}

// A FIFO cannot be read again to find the line of a stop: the line names
// its byte instead.
TEST_F(HostileInput, AStopInAFifoIsNamedByItsByte) {
  const std::filesystem::path fifo = dir_.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> loaded{false};
  std::thread writer([&] {
    while (!loaded) {
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        // "2\n" is 2 bytes, "4 1 1\n" 6 and "1 " 2, so "nan" starts at byte 11 counted from one.
        // Four of the 2 * 3 numbers stand before it. The text is far below the pipe's capacity, so
        // one write takes it whole.
        const std::string text = "2\n4 1 1\n1 nan 2\n";
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        return;
      }
      usleep(1000);
    }
  });
  const ProgramRun r = run("1fifo\n\x1b");
  // Ends the writer's loop even when the program never opened the FIFO; join would not return
  // otherwise.
  loaded = true;
  writer.join();
  EXPECT_EQ(r.err, "slae: файл \"fifo\": чисел прочитано 4 из 6, байт 11: \"nan\" — не число; "
                   "остальные элементы — 0\n");
}

TEST_F(HostileInput, StepLimitsBeyond32BitsAreTheNearestLimit) {
  const std::pair<std::string, std::string> cases[] = {
      {"3000000000", "2147483647"},
      {"-3000000000", "-2147483648"},
      {"100000000000000000000000", "2147483647"},
  };
  for (const auto& [typed, shown] : cases) {
    SCOPED_TRACE(typed);
    // The second key 3 is there to read the stored value back, as the prompt names the current
    // limit. Kept to its low 32 bits, 3000000000 would show as -1294967296. The words after the
    // number must be dropped with their line, or they would be taken as menu keys.
    const ProgramRun r = run("3" + typed + " rest of the line\n3\x1b");
    EXPECT_EQ(r.out, kMenu + stepLimitPrompt("10000") + kMenu + stepLimitPrompt(shown) + kMenu);
  }
}

TEST_F(HostileInput, UnreadableFile) {
  // Root passes the permission check, so the file would load and the expected message would not
  // appear.
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  dir_.write("secret", kTwoEquations);
  std::filesystem::permissions(dir_.path() / "secret", std::filesystem::perms::none);
  EXPECT_EQ(run("1secret\n\x1b").out, kMenu + kFilePrompt + cannotOpen("secret") + kMenu);
}

TEST_F(HostileInput, GarbageAtBothPromptsThenALoadWorks) {
  dir_.write("two.txt", kTwoEquations);
  const ProgramRun r = run("2\x01\xfe garbage\n3--5\n1two.txt\n2x\n3x\n\x1b");
  // The two prompts treat garbage differently: the accuracy stays 1.000000e-07, while "--5" sets
  // the step limit to 0, as the later prompts show. The load between them proves that no leftover
  // characters reached the menu.
  EXPECT_EQ(r.out, kMenu + accuracyPrompt("1.000000e-07") + kMenu + stepLimitPrompt("10000") +
                       kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu +
                       accuracyPrompt("1.000000e-07") + kMenu + stepLimitPrompt("0") + kMenu);
}

TEST_F(HostileInput, InputEndingAnywhereEndsTheProgramLikeEsc) {
  dir_.write("two.txt", kTwoEquations);
  // The inputs stop at the menu, inside a file name, inside a number and right after a solve. The
  // literals are char pointers, so each pass builds its own string.
  for (const std::string input :
       {"", "a", "1", "1tw", "1two.txt", "2", "20.0", "2abc", "3", "31", "3x", "1two.txt\n4"}) {
    SCOPED_TRACE(input);
    const ProgramRun r = run(input);
    EXPECT_EQ(r.exit_code, 0);
    // The last output must be the menu, as when the session is left with Esc; what came before it
    // differs from input to input and is not compared.
    EXPECT_EQ(r.out.substr(r.out.size() - kMenu.size()), kMenu);
  }
}

}  // namespace
