#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "console.h"
#include "file_streams.h"
#include "load_file.h"
#include "load_report.h"
#include "market_load.h"
#include "matrix_market.h"
#include "number_read.h"
#include "progress_line.h"
#include "system_room.h"
#include "text_threads.h"
#include "texts.h"
#include "typed_name.h"

namespace app {

namespace {

// The longest file name the load command opens, in bytes: the longest path
// the system takes (PATH_MAX less its terminating zero). A longer name is
// refused whole rather than cut, so no other file than the one typed is
// opened.
constexpr std::size_t kMaxFileNameBytes = 4095;
static_assert(kMaxFileNameBytes < kKeptNameBytes, "an accepted name is kept whole");

// Skips the whitespace at the stream's position and returns the text after
// it, as much as the file has read: empty at the end of the input.
std::string_view textAfterWhitespace(InputFile& in_file) {
  for (std::string_view held = in_file.held(); !held.empty(); held = in_file.held()) {
    const auto text = std::find_if_not(held.begin(), held.end(), numtext::isSpace);
    if (text != held.begin()) {
      in_file.ignore(text - held.begin());
      continue;
    }
    return held;
  }
  return {};
}

// Sizes a_b to n x (n + 1) from the file's order and fills it. Returns
// false, with a_b as it was and the reason on standard error, when there
// is nothing to show: the file holds no order, or a_b of that order does
// not fit in the room there is (beside the storage a_b gives back). The
// progress line is gone before a reason is told.
bool readSystem(InputFile& in_file, const std::string& name, TMatrix<double>& a_b,
                tasks::Executor& threads, ProgressLine& progress) {
  const std::string_view text = textAfterWhitespace(in_file);
  progress.erase();
  if (text.empty()) {
    empty(name, in_file.readError());
    return false;
  }
  const std::string_view start = text.substr(0, numtext::ReadStop::kTextBytes);
  const std::string first_word(start.begin(),
                               std::find_if(start.begin(), start.end(), numtext::isSpace));
  std::int64_t n = 0;
  if (!numtext::readInteger(in_file, INT64_MIN, INT64_MAX, n) || n < INT_MIN) {
    noOrder(name, first_word);
    return false;
  }
  if (n >= 1) {
    const auto [needed, room] = systemRoom(static_cast<std::uint64_t>(n), a_b);
    // An order whose n + 1 is no int needs more than 64 bits of bytes.
    if (n >= INT_MAX || needed > room) {
      tooLarge(name, n, needed, room);
      return false;
    }
  }
  const int order = static_cast<int>(n);
  a_b.setSize(order, order + 1);
  a_b.readArray(in_file, threads);
  return true;
}

// Tells on standard error where the numbers stopped, when they fill less
// than a_b; returns whether they did.
bool reportShortRead(const InputFile& in_file, const std::string& name,
                     const TMatrix<double>& a_b, const numtext::ReadStop& stop) {
  const std::uint64_t count = static_cast<std::uint64_t>(a_b.getSizeRow()) *
                              static_cast<std::uint64_t>(a_b.getSizeCol());
  if (stop.stored >= count) return false;
  if (!in_file.compressionFailure().empty()) {
    compressionBroken(name, in_file.compressionFailure(), true);
    return true;
  }
  // A file that can be read again tells the place, and the whole of the
  // word where the reader's buffer may have held only its start.
  std::optional<TextPlace> place;
  numtext::ReadStop told = stop;
  if (stop.at_text && stop.offset != numtext::ReadStop::kUnknown) {
    place = in_file.placeOf(stop.offset);
    if (auto word = in_file.wordAt(stop.offset, numtext::ReadStop::kTextBytes); place && word)
      told.text = std::move(*word);
  }
  numbersStopped(name, told, count, place, in_file.readError());
  return true;
}

// Inflates a compressed file that can be read again to its end, so that a
// fault anywhere in it is found before the matrix is changed, and goes
// back to its start. False, with the reason told, at a fault.
bool checkCompressed(InputFile& in_file, const std::string& name) {
  while (!in_file.held().empty()) in_file.ignore(static_cast<std::streamsize>(in_file.held().size()));
  if (!in_file.compressionFailure().empty()) {
    compressionBroken(name, in_file.compressionFailure(), false);
    return false;
  }
  return in_file.readAgain();
}

}  // namespace

Loaded loadFile(InputFile& in_file, const std::string& name, TMatrix<double>& a_b, int threads,
                bool show) {
  tasks::TaskPool& pool = textThreads(threads);
  // A long load shows how far it has come; the line is gone before the
  // matrix shows.
  ProgressLine progress(0);
  in_file.onRead([&progress](std::uint64_t done, std::uint64_t size) { progress.reading(done, size); });
  Loaded loaded = Loaded::kKept;
  if (in_file.held().starts_with(kMarketBanner)) {
    loaded = loadMarket(in_file, name, a_b, progress);
    in_file.onRead({});
    progress.erase();
    if (show && loaded != Loaded::kKept) a_b.writeArray(std::cout, pool);
    return loaded;
  }
  numtext::ReadStop stop;
  numtext::attachReadStop(in_file, &stop);
  const bool checked = !in_file.isCompressed() || !in_file.canReadAgain() ||
                       checkCompressed(in_file, name);
  const bool read = checked && readSystem(in_file, name, a_b, pool, progress);
  in_file.onRead({});
  progress.erase();
  if (read) {
    if (show) a_b.writeArray(std::cout, pool);
    loaded = reportShortRead(in_file, name, a_b, stop) ? Loaded::kPart : Loaded::kWhole;
  }
  numtext::attachReadStop(in_file, nullptr);
  return loaded;
}

void loadCommand(TMatrix<double>& a_b, int threads) {
  console::clearScreen();
  console::showPrompt(std::string(kFileNamePrompt) + "\n");
  const TypedName name = readTypedName(std::cin);
  const bool acceptable = name.bytes >= 1 && name.bytes <= kMaxFileNameBytes;
  InputFile in_file(acceptable ? name.kept : std::string());
  if (in_file.isOpen())
    loadFile(in_file, name.kept, a_b, threads, true);
  else
    std::cout << kCannotOpen << '"' << name.kept << '"' << std::endl;
  console::readKey();
}

}  // namespace app
