#include <climits>
#include <iostream>
#include <string>

#include "commands.h"
#include "console.h"
#include "file_streams.h"
#include "number_read.h"
#include "progress_line.h"
#include "task_pool.h"
#include "texts.h"
#include "typed_name.h"

namespace {

// The longest file name the load command opens, in bytes: the longest path
// the system takes (PATH_MAX less its terminating zero). A longer name is
// refused whole rather than cut, so no other file than the one typed is
// opened.
constexpr std::size_t kMaxFileNameBytes = 4095;
static_assert(kMaxFileNameBytes < kKeptNameBytes, "an accepted name is kept whole");

// Sizes a_b to n x (n + 1) from the file's order and fills it. Returns
// false, with a_b as it was, when there is nothing to show: the order
// cannot be read, or its n + 1 is no int.
bool readSystem(std::istream& in_file, TMatrix<double>& a_b, tasks::Executor& threads) {
  int n = 0;
  if (!numread::readInt(in_file, n) || n == INT_MAX) return false;
  a_b.setSize(n, n + 1);
  a_b.readArray(in_file, threads);
  return true;
}

}  // namespace

void loadCommand(TMatrix<double>& a_b, int threads) {
  console::clearScreen();
  console::showPrompt(std::string(texts::kFileNamePrompt) + "\n");
  const TypedName name = readTypedName(std::cin);
  const bool acceptable = name.bytes >= 1 && name.bytes <= kMaxFileNameBytes;
  files::InputFile in_file(acceptable ? name.kept : std::string());
  if (in_file.isOpen()) {
    TaskPool& pool = textThreads(threads);
    // A long load shows how far it has come; the line is gone before the
    // matrix shows.
    ProgressLine progress(0);
    in_file.onRead([&progress](std::uint64_t done, std::uint64_t size) { progress.reading(done, size); });
    const bool loaded = readSystem(in_file, a_b, pool);
    in_file.onRead({});
    progress.erase();
    if (loaded) a_b.writeArray(std::cout, pool);
  } else {
    std::cout << texts::kCannotOpen << '"' << name.kept << '"' << std::endl;
  }
  console::readKey();
}
