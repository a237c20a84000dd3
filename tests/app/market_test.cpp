// End-to-end: Matrix Market files and compressed files at key 1. Each form
// loads the same bits as the text form, and each file that holds no system
// is told in one line on standard error while the matrix from before stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gzipped.h"
#include "run_program.h"
#include "transcript.h"

using namespace transcript;

namespace {

// Compared together with its newline, so a second line on standard error would fail the check.
const std::string kKept = "; прежняя матрица сохранена\n";

// A file to create in the scratch directory. Where a list of them stands for one system, the first
// is the one loaded and a b file follows it.
struct File {
  std::string name;
  std::string content;
};

// Shows which matrix the program holds after a load. A known system goes in first, then the file
// under test, and a solve prints the matrix in use: if the second load was refused, that is still
// the first system. Each call works in a new directory, so a b file from one case cannot be found
// by another.
class MarketLoad : public ::testing::Test {
 protected:
  struct Load {
    std::string shown;  // what the second load showed
    std::string err;
    bool kept = false;  // the solve after it solved two.txt's system
  };

  // Loads two.txt, then `name` (with `files` written beside it), then solves.
  Load loadAfterTwo(const std::string& name, const std::vector<File>& files) {
    ScratchDir dir;
    dir.write("two.txt", kTwoEquations);
    for (const File& f : files) dir.write(f.name, f.content);
    const ProgramRun r = runProgram(SLAE_PATH, dir.path(), "1two.txt\n1" + name + "\n4 \x1b");
    EXPECT_EQ(r.exit_code, 0);
    // Everything up to the second file prompt is known in advance, so the text after it belongs to
    // the load under test.
    const std::string head = kMenu + kFilePrompt + kTwoEquationsOnScreen + kMenu + kFilePrompt;
    Load load;
    load.err = r.err;
    // Looks for head at position 0 only. On a mismatch the positions below would mean nothing, so
    // the test fails with the full output and kept stays false.
    if (r.out.rfind(head, 0) != 0) {
      ADD_FAILURE() << r.out;
      return load;
    }
    // The first menu after the second prompt ends what the load showed. If there is none, end is
    // npos: substr then takes the rest, and the search for the solve finds nothing.
    const std::size_t end = r.out.find(kMenu, head.size());
    load.shown = r.out.substr(head.size(), end - head.size());
    // The search starts at end, past the first load, which showed the same rows. With the heading
    // before the rows and "Погрешность" right after them, a matrix that merely contains these rows
    // does not match.
    load.kept = r.out.find("Расширенная матрица системы:\n" + kTwoEquationsOnScreen + "Погрешность",
                           end) != std::string::npos;
    return load;
  }
};

// Pads each cell to 14 characters, so "4.000000" gets 6 spaces before it. Cells must be no longer
// than 14, as the unsigned subtraction would wrap.
std::string row(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& c : cells) line += std::string(14 - c.size(), ' ') + c;
  return line + "\n";
}

// What the line about f.mtx says before its reason.
std::string holds(const std::string& words) {
  // The words are the banner's format, field and symmetry, and the sizes once they are known, as
  // in "coordinate real general 2 × 3, записей 2". Messages about f_b.mtx, or about the banner
  // itself, are spelled out in their cases.
  return "slae: файл \"f.mtx\": Matrix Market " + words + " — ";
}

TEST_F(MarketLoad, EachFieldAndSymmetry) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;  // f_b.mtx, none when empty
    std::string shown;
  };
  // The rows 4 1 1 and 1 3 2, which several forms must reproduce. The array form lists them by
  // columns: 4 1, then 1 3, then 1 2.
  const std::string two = row({"4.000000", "1.000000", "1.000000"}) +
                          row({"1.000000", "3.000000", "2.000000"});
  const std::string b3 = "%%MatrixMarket matrix array real general\n3 1\n1\n2\n3\n";
  // A symmetric array gives 4 1 0, then 3 1, then 2: each column from the diagonal down, the rest
  // mirrored. A skew-symmetric one starts below the diagonal and changes the sign of the mirror,
  // so 1.5 at (2, 1) puts -1.5 at (1, 2). Its 0 at (3, 1) must show at (1, 3) without a minus
  // sign, although negating a floating-point zero gives one. The b column may use another format
  // than A: in coordinate form its unlisted second element is 0.
  const Case cases[] = {
      {"coordinate real general [A|b]",
       "%%MatrixMarket matrix coordinate real general\n2 3 6\n1 1 4\n1 2 1\n2 1 1\n2 2 3\n1 3 1\n"
       "2 3 2\n",
       "", two},
      {"banner words in any case, comments and blank lines, entries in any order",
       "%%MatrixMarket MATRIX Coordinate REAL General\n% a comment\n\n%\n2 3 6\n2 3 2.0\n"
       "1 3 1e0\n2 2 3\n2 1 1\n1 2 1\n1 1 4\n",
       "", two},
      {"entries not listed are 0",
       "%%MatrixMarket matrix coordinate real general\n2 3 2\n1 1 0.1\n2 3 -2.5\n", "",
       row({"0.100000", "0.000000", "0.000000"}) + row({"0.000000", "0.000000", "-2.500000"})},
      {"coordinate integer general",
       "%%MatrixMarket matrix coordinate integer general\n2 3 6\n1 1 4\n1 2 1\n2 1 1\n2 2 3\n"
       "1 3 1\n2 3 2\n",
       "", two},
      {"coordinate pattern general",
       "%%MatrixMarket matrix coordinate pattern general\n2 3 3\n1 1\n2 2\n2 3\n", "",
       row({"1.000000", "0.000000", "0.000000"}) + row({"0.000000", "1.000000", "1.000000"})},
      {"array real general, column by column",
       "%%MatrixMarket matrix array real general\n2 3\n4\n1\n1\n3\n1\n2\n", "", two},
      {"coordinate real symmetric A with its b, an entry above the diagonal mirrored too",
       "%%MatrixMarket matrix coordinate real symmetric\n3 3 4\n1 1 4\n2 1 0.5\n2 3 0.25\n3 3 2\n",
       b3,
       row({"4.000000", "0.500000", "0.000000", "1.000000"}) +
           row({"0.500000", "0.000000", "0.250000", "2.000000"}) +
           row({"0.000000", "0.250000", "2.000000", "3.000000"})},
      {"array integer symmetric: the lower triangle column by column",
       "%%MatrixMarket matrix array integer symmetric\n3 3\n4\n1\n0\n3\n1\n2\n", b3,
       row({"4.000000", "1.000000", "0.000000", "1.000000"}) +
           row({"1.000000", "3.000000", "1.000000", "2.000000"}) +
           row({"0.000000", "1.000000", "2.000000", "3.000000"})},
      {"coordinate real skew-symmetric",
       "%%MatrixMarket matrix coordinate real skew-symmetric\n3 3 2\n2 1 1.5\n3 2 -1\n",
       "%%MatrixMarket matrix coordinate real general\n3 1 2\n1 1 7\n3 1 9\n",
       row({"0.000000", "-1.500000", "0.000000", "7.000000"}) +
           row({"1.500000", "0.000000", "1.000000", "0.000000"}) +
           row({"0.000000", "-1.000000", "0.000000", "9.000000"})},
      {"array real skew-symmetric: below the diagonal",
       "%%MatrixMarket matrix array real skew-symmetric\n3 3\n1.5\n0\n-1\n", b3,
       row({"0.000000", "-1.500000", "0.000000", "1.000000"}) +
           row({"1.500000", "0.000000", "1.000000", "2.000000"}) +
           row({"0.000000", "-1.000000", "0.000000", "3.000000"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<File> files{{"f.mtx", c.a}};
    // The program finds b by name, with "_b" put before the extension, so only f.mtx is typed at
    // the prompt. The [A|b] cases carry b as their last column and write no second file.
    if (!c.b.empty()) files.push_back({"f_b.mtx", c.b});
    const Load load = loadAfterTwo("f.mtx", files);
    EXPECT_EQ(load.shown, c.shown);
    EXPECT_EQ(load.err, "");
  }
}

TEST_F(MarketLoad, EachFileThatHoldsNoSystemIsToldAndTheMatrixKept) {
  struct Case {
    const char* name;
    std::vector<File> files;
    std::string err;
  };
  // The banner lines alone; each case adds its own size line and entries.
  const std::string general = "%%MatrixMarket matrix coordinate real general\n";
  const std::string symmetric = "%%MatrixMarket matrix coordinate real symmetric\n";
  // Entries are counted from one, and the message names the entry at which reading stopped. In a
  // symmetric matrix (2, 1) and (1, 2) are the same element, so the second of them is a duplicate.
  // The 0 × 1 file has n rows and n + 1 columns for n = 0 and is still refused. An array file
  // states no count, so the 6 in "2 из 6" comes from its 2 × 3 shape. A fault in the b file is
  // reported under that file's name.
  const Case cases[] = {
      {"complex field",
       {{"f.mtx", "%%MatrixMarket matrix coordinate complex general\n2 3 1\n1 1 1 2\n"}},
       holds("coordinate complex general") +
           "комплексные элементы, а система решается в вещественных числах" + kKept},
      {"a vector, not a matrix",
       {{"f.mtx", "%%MatrixMarket vector coordinate real general\n2 1\n"}},
       "slae: файл \"f.mtx\": заголовок Matrix Market \"%%MatrixMarket vector coordinate real "
       "general\" — не \"matrix coordinate|array real|integer|pattern "
       "general|symmetric|skew-symmetric\"" + kKept},
      {"array pattern",
       {{"f.mtx", "%%MatrixMarket matrix array pattern general\n2 3\n"}},
       "slae: файл \"f.mtx\": заголовок Matrix Market \"%%MatrixMarket matrix array pattern "
       "general\" — не \"matrix coordinate|array real|integer|pattern "
       "general|symmetric|skew-symmetric\"" + kKept},
      {"no size line", {{"f.mtx", general + "% only comments\nsizes\n"}},
       holds("coordinate real general") + "нет строки размеров, вместо неё \"sizes\"" + kKept},
      {"neither A nor [A|b]", {{"f.mtx", general + "2 4 0\n"}},
       holds("coordinate real general 2 × 4, записей 0") +
           "ни квадратная матрица A, ни [A | b] из n строк и n + 1 столбца" + kKept},
      {"no rows", {{"f.mtx", general + "0 1 0\n"}},
       holds("coordinate real general 0 × 1, записей 0") +
           "ни квадратная матрица A, ни [A | b] из n строк и n + 1 столбца" + kKept},
      {"symmetric but not square", {{"f.mtx", symmetric + "2 3 0\n"}},
       holds("coordinate real symmetric 2 × 3, записей 0") +
           "симметричной бывает только квадратная матрица" + kKept},
      {"a square A without f_b.mtx", {{"f.mtx", general + "2 2 1\n1 1 1\n"}},
       holds("coordinate real general 2 × 2, записей 1") +
           "это A без b: нет файла \"f_b.mtx\"" + kKept},
      {"a b of the wrong length",
       {{"f.mtx", general + "2 2 1\n1 1 1\n"},
        {"f_b.mtx", "%%MatrixMarket matrix array real general\n3 1\n1\n2\n3\n"}},
       "slae: файл \"f_b.mtx\": Matrix Market array real general 3 × 1 — "
       "не столбец b из 2 элементов для A" + kKept},
      {"an entry outside the shape", {{"f.mtx", general + "2 3 2\n1 1 1\n3 1 1\n"}},
       holds("coordinate real general 2 × 3, записей 2") + "запись 2: элемент (3, 1) вне матрицы" +
           kKept},
      {"a duplicate entry", {{"f.mtx", general + "2 3 3\n1 1 1\n2 2 1\n1 1 5\n"}},
       holds("coordinate real general 2 × 3, записей 3") +
           "запись 3: элемент (1, 1) задан второй раз" + kKept},
      {"an element given in both triangles of a symmetric matrix",
       {{"f.mtx", symmetric + "2 2 2\n2 1 1\n1 2 1\n"},
        {"f_b.mtx", "%%MatrixMarket matrix array real general\n2 1\n1\n2\n"}},
       holds("coordinate real symmetric 2 × 2, записей 2") +
           "запись 2: элемент (1, 2) задан второй раз" + kKept},
      {"the diagonal of a skew-symmetric matrix",
       {{"f.mtx", "%%MatrixMarket matrix coordinate real skew-symmetric\n2 2 1\n2 2 1\n"},
        {"f_b.mtx", "%%MatrixMarket matrix array real general\n2 1\n1\n2\n"}},
       holds("coordinate real skew-symmetric 2 × 2, записей 1") +
           "запись 1: элемент (2, 2) на диагонали кососимметричной матрицы" + kKept},
      {"fewer entries than the size line says", {{"f.mtx", general + "2 3 4\n1 1 1\n2 2 1\n"}},
       holds("coordinate real general 2 × 3, записей 4") + "записей прочитано 2 из 4, файл закончился" +
           kKept},
      {"fewer entries in an array file", {{"f.mtx", "%%MatrixMarket matrix array real general\n2 3\n1\n2\n"}},
       holds("array real general 2 × 3") + "записей прочитано 2 из 6, файл закончился" + kKept},
      {"a value that is no number", {{"f.mtx", general + "2 3 2\n1 1 1\n2 2 nan\n"}},
       holds("coordinate real general 2 × 3, записей 2") + "запись 2: \"nan\" — не число" + kKept},
      {"a fault in the b file", {{"f.mtx", general + "2 2 1\n1 1 1\n"},
        {"f_b.mtx", "%%MatrixMarket matrix coordinate real general\n2 1 2\n1 1 1\n1 1 2\n"}},
       "slae: файл \"f_b.mtx\": Matrix Market coordinate real general 2 × 1, записей 2 — "
       "запись 2: элемент (1, 1) задан второй раз" + kKept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Load load = loadAfterTwo("f.mtx", c.files);
    EXPECT_EQ(load.shown, "");
    EXPECT_EQ(load.err, c.err);
    // The message only claims that the old matrix was kept; the solve proves it, also for files
    // refused after some entries had been read.
    EXPECT_TRUE(load.kept);
  }
}

// The storage check counts the bits that find duplicates beside the
// matrix: 100000 x 100001 doubles and as many bits, in words of 64.
TEST_F(MarketLoad, AnOrderWhoseStorageCannotBeHadIsRefused) {
  // 100000 * 100001 = 10000100000 bits fill 156251563 words of 64, the last one half used, which
  // is 1250012504 bytes. Added to the 80008000000 bytes that the text form of this order is
  // refused with, that gives 81258012504. The single entry does not matter: the storage follows
  // from the size line.
  const Load load = loadAfterTwo(
      "f.mtx", {{"f.mtx", "%%MatrixMarket matrix coordinate real general\n100000 100001 1\n1 1 1\n"}});
  EXPECT_EQ(load.shown, "");
  // The comparison stops before the available room, which differs between machines.
  EXPECT_EQ(load.err.substr(0, load.err.find("можно взять")),
            "slae: файл \"f.mtx\": система порядка 100000 не помещается в память: нужно "
            "81258012504 байт, ");
  EXPECT_TRUE(load.kept);
}

TEST_F(MarketLoad, BrokenCompressedFilesAreToldAndTheMatrixKept) {
  // The blank tail puts more than 64 KiB of text between the last number and the end of the data.
  // A reader that stopped once it had its six numbers would not reach the check sum and would
  // accept the damaged file.
  const std::string text = "2\n4 1 1\n1 3 2\n" + std::string(100000, ' ') + "\n";
  std::string bad_crc = gzipped(text);
  // A gzip file ends in 4 bytes of CRC and 4 of length, so the byte 6 from the end lies inside the
  // CRC. One changed bit there leaves the compressed data and the length intact, and the check sum
  // is the one thing that fails.
  bad_crc[bad_crc.size() - 6] ^= 1;  // the CRC, checked after the last byte of text
  const std::string whole = gzipped(text);
  struct Case {
    const char* name;
    std::string content;
    std::string reason;
  };
  // The two English reasons are zlib's own messages, passed on in the program's line. The third
  // file is plain text that would load under another name; its .gz ending makes the program unpack
  // it, and the header check fails.
  const Case cases[] = {
      {"a wrong check sum", bad_crc, "incorrect data check"},
      {"cut short", whole.substr(0, whole.size() / 2), "сжатые данные обрываются"},
      {"named .gz but not compressed", text, "incorrect header check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Load load = loadAfterTwo("f.gz", {{"f.gz", c.content}});
    EXPECT_EQ(load.shown, "");
    EXPECT_EQ(load.err, "slae: файл \"f.gz\" сжат gzip и не распаковывается (" + c.reason + ")" + kKept);
    EXPECT_TRUE(load.kept);
  }
}

// A symmetric system with values whose text rounds: each form must give
// the same screen and the same result.txt, byte for byte, at key 1 and in
// a batch run.
TEST(MarketForms, TextMarketAndCompressedGiveTheSameBytes) {
  // 0.3333333333333333, 4.1 and 2.675 have no exact binary form, so a form that parsed them in a
  // slightly different way would end in other bits. The number 1e-3 also tests an exponent.
  const std::string text =
      "3\n4.1 0.3333333333333333 0 1e-3\n0.3333333333333333 3.7 1.25 2.675\n0 1.25 2.9 3.3\n";
  // 10 entries for 3 * 4 places: the two zeros of the text form are left out.
  const std::string augmented =
      "%%MatrixMarket matrix coordinate real general\n3 4 10\n1 1 4.1\n1 2 0.3333333333333333\n"
      "2 1 0.3333333333333333\n2 2 3.7\n2 3 1.25\n3 2 1.25\n3 3 2.9\n1 4 1e-3\n2 4 2.675\n"
      "3 4 3.3\n";
  // 5 entries: the lower triangle has 6 places, and the 0 at (3, 1) is not listed.
  const std::string symmetric =
      "%%MatrixMarket matrix coordinate real symmetric\n3 3 5\n1 1 4.1\n2 1 0.3333333333333333\n"
      "2 2 3.7\n3 2 1.25\n3 3 2.9\n";
  const std::string b = "%%MatrixMarket matrix array real general\n3 1\n1e-3\n2.675\n3.3\n";
  // Compression is recognised by content under the plain name s as well as by the .gz ending. For
  // s.mtx.gz the b file is s_b.mtx, without .gz, and for s.mtx it may itself be compressed as
  // s_b.mtx.gz, so A and b need not be packed alike.
  const std::vector<File> forms[] = {
      {{"s", text}},
      {{"s", gzipped(text)}},
      {{"s.gz", gzipped(text)}},
      {{"s.mtx", augmented}},
      {{"s.mtx.gz", gzipped(augmented)}},
      {{"s.mtx", symmetric}, {"s_b.mtx", b}},
      {{"s.mtx.gz", gzipped(symmetric)}, {"s_b.mtx", b}},
      {{"s.mtx", symmetric}, {"s_b.mtx.gz", gzipped(b)}},
  };
  // Filled by the first form, the plain text, and compared with each form after it.
  std::string screen, batch, result;
  for (const std::vector<File>& files : forms) {
    SCOPED_TRACE(files.back().name);
    ScratchDir dir;
    for (const File& f : files) dir.write(f.name, f.content);
    const ProgramRun menu = runProgram(SLAE_PATH, dir.path(), "1" + files.front().name + "\n4 \x1b");
    EXPECT_EQ(menu.err, "");
    // Read before the batch run, which uses the same directory and so the same result.txt.
    const std::string menu_result = dir.read("result.txt");
    // The batch run gets the file name as an argument and no keys. Its result.txt must equal the
    // menu's, while its screen differs from the menu's and is therefore compared among batch runs
    // only.
    const ProgramRun run = runProgram(SLAE_PATH, dir.path(), "", 30000, 0, {files.front().name});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(dir.read("result.txt"), menu_result);
    if (screen.empty()) {
      screen = menu.out;
      batch = run.out;
      result = menu_result;
      // Checks that the reference itself holds the system, through the 1e-3 of b. Otherwise forms
      // that all failed in the same way could pass as equal.
      EXPECT_NE(screen.find("0.001000"), std::string::npos);
      continue;
    }
    EXPECT_EQ(menu.out, screen);
    EXPECT_EQ(run.out, batch);
    EXPECT_EQ(menu_result, result);
  }
}

}  // namespace
