#include "market_load.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "load_report.h"
#include "progress_line.h"
#include "matrix_market.h"
#include "storage_budget.h"
#include "system_room.h"
#include "texts.h"

namespace app {

namespace {


// One bit an element, set when an entry has given it: how a duplicate is
// found without the matrix, rows x cols bits.
class Given {
 public:
  static std::uint64_t bytes(const MarketHeader& h) {
    if (h.format != MarketFormat::kCoordinate) return 0;
    return (static_cast<std::uint64_t>(h.rows) * static_cast<std::uint64_t>(h.cols) + 63) / 64 * 8;
  }
  explicit Given(const MarketHeader& h) : cols_(static_cast<std::uint64_t>(h.cols)), bits_(bytes(h) / 8) {}
  // False when the element was given before.
  bool mark(std::int64_t row, std::int64_t col) {
    const std::uint64_t k = static_cast<std::uint64_t>(row - 1) * cols_ + static_cast<std::uint64_t>(col - 1);
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    if (bits_.empty()) return true;  // an array file lists each element once
    if ((bits_[k / 64] & bit) != 0) return false;
    bits_[k / 64] |= bit;
    return true;
  }

 private:
  std::uint64_t cols_;
  std::vector<std::uint64_t> bits_;
};

// NAME_b.mtx for NAME.mtx, NAME.mtx.gz or NAME; and its compressed form.
std::vector<std::string> rightHandNames(const std::string& name) {
  std::string stem = name;
  if (stem.ends_with(".gz")) stem.resize(stem.size() - 3);
  if (stem.ends_with(".mtx")) stem.resize(stem.size() - 4);
  return {stem + "_b.mtx", stem + "_b.mtx.gz"};
}

std::string entryWhy(const MarketEntryProblem& p, const MarketHeader& h) {
  std::string why;
  if (p.kind == MarketEntryProblem::kEnded) {
    return std::string(kMarketEndedStart) + std::to_string(p.entry - 1) +
           std::string(kMarketEndedOf) + std::to_string(h.entries) + std::string(kMarketEndedEnd);
  }
  (why += kMarketEntry) += std::to_string(p.entry);
  if (p.kind == MarketEntryProblem::kNoNumber) {
    ((why += kMarketNoNumberStart) += shown(p.text, 20)) += kMarketNoNumberEnd;
    return why;
  }
  ((((why += kMarketElement) += std::to_string(p.row)) += kMarketComma) += std::to_string(p.col));
  why += p.kind == MarketEntryProblem::kOutside    ? kMarketOutside
         : p.kind == MarketEntryProblem::kDiagonal ? kMarketDiagonal
                                             : kMarketDuplicate;
  return why;
}

// One of the files being loaded, at its first entry; the progress line of
// the load is gone before a line is told.
struct MarketFile {
  InputFile& in;
  std::string name;
  ProgressLine& progress;
  MarketHeader header;
};

// Reads the header, telling why it holds no matrix.
bool readHeaderOf(MarketFile& f) {
  const auto problem = readMarketHeader(f.in, f.header);
  f.progress.erase();
  if (!problem) return true;
  if (problem->kind == MarketHeaderProblem::kBadBanner) {
    badBanner(f.name, problem->text);
  } else if (problem->kind == MarketHeaderProblem::kComplex) {
    marketRefused(f.name, f.header, false, kMarketComplex);
  } else {
    const std::string why = std::string(kMarketNoSizeStart) + shown(problem->text, 20) +
                            std::string(kMarketNoSizeEnd);
    marketRefused(f.name, f.header, false, why);
  }
  return false;
}

// Reads a file's entries to the end of its text, placing each; tells the
// first fault (`partial`: after the matrix was changed).
bool readBody(MarketFile& f, const MarketPlace& place, bool partial) {
  const auto problem = readMarketEntries(f.in, f.header, place);
  // A compressed text is checked whole: its fault may lie after the last entry.
  if (!problem && f.in.isCompressed())
    while (!f.in.held().empty()) f.in.ignore(static_cast<std::streamsize>(f.in.held().size()));
  f.progress.erase();
  if (!f.in.compressionFailure().empty()) {
    compressionBroken(f.name, f.in.compressionFailure(), partial);
    return false;
  }
  if (problem) marketRefused(f.name, f.header, true, entryWhy(*problem, f.header), partial);
  return !problem;
}

}  // namespace

Loaded loadMarket(InputFile& in_file, const std::string& name, TMatrix<double>& a_b,
                  ProgressLine& progress) {
  MarketFile a{in_file, name, progress, {}};
  if (!readHeaderOf(a)) return Loaded::kKept;
  const MarketHeader& h = a.header;
  const bool square = h.rows == h.cols;
  if (h.symmetry != MarketSymmetry::kGeneral && !square) {
    marketRefused(name, h, true, kMarketSymmetricShape);
    return Loaded::kKept;
  }
  if (h.rows < 1 || (!square && (h.rows == INT64_MAX || h.cols != h.rows + 1))) {
    marketRefused(name, h, true, kMarketShape);
    return Loaded::kKept;
  }
  const std::int64_t n = h.rows;
  // Beyond an int's order the bits are not counted: the order is refused.
  const std::uint64_t given_bytes = n < INT_MAX ? Given::bytes(h) : 0;
  const auto [needed, room] = systemRoom(static_cast<std::uint64_t>(n), a_b);
  // The bits are held beside the old matrix, or beside the new one when
  // the file is read once.
  if (n >= INT_MAX || needed >= UINT64_MAX - given_bytes || needed + given_bytes > room ||
      given_bytes > tmatrix::roomForMatrix(0)) {
    tooLarge(name, n, needed >= UINT64_MAX - given_bytes ? UINT64_MAX : needed + given_bytes, room);
    return Loaded::kKept;
  }

  // The right-hand side of a square A.
  std::optional<InputFile> b_in;
  std::optional<MarketFile> b;
  if (square) {
    const std::vector<std::string> b_names = rightHandNames(name);
    for (const std::string& b_name : b_names) {
      b_in.emplace(b_name);
      if (b_in->isOpen()) {
        b.emplace(MarketFile{*b_in, b_name, progress, {}});
        break;
      }
    }
    if (!b) {
      marketRefused(name, h, true, std::string(kMarketNoBStart) + shown(b_names.front(), SIZE_MAX) +
                                       std::string(kMarketNoBEnd));
      return Loaded::kKept;
    }
  }
  const auto checkRightHand = [&] {
    if (!readHeaderOf(*b)) return false;
    const MarketHeader& bh = b->header;
    if (bh.rows == n && bh.cols == 1 && bh.symmetry == MarketSymmetry::kGeneral) return true;
    marketRefused(b->name, bh, true,
                  std::string(kMarketNotColumnStart) + std::to_string(n) + std::string(kMarketNotColumnEnd));
    return false;
  };
  if (b && !checkRightHand()) return Loaded::kKept;

  const bool read_twice = in_file.canReadAgain() && (!b || b->in.canReadAgain());
  if (read_twice) {
    Given given_a(h);
    if (!readBody(a, [&](std::int64_t r, std::int64_t c, double) { return given_a.mark(r, c); },
                  false))
      return Loaded::kKept;
    if (b) {
      Given given_b(b->header);
      if (!readBody(*b, [&](std::int64_t r, std::int64_t c, double) { return given_b.mark(r, c); },
                    false))
        return Loaded::kKept;
    }
    // Both files as at the start, checked: the filling below finds a
    // fault only in a file changed meanwhile.
    if (!in_file.readAgain() || !readHeaderOf(a) || (b && (!b->in.readAgain() || !checkRightHand())))
      return Loaded::kKept;
  }
  const int order = static_cast<int>(n);
  a_b.setSize(order, order + 1);
  std::optional<Given> given_a, given_b;
  if (!read_twice) {
    given_a.emplace(h);
    if (b) given_b.emplace(b->header);
  }
  const bool a_read = readBody(
      a,
      [&](std::int64_t r, std::int64_t c, double v) {
        if (given_a && !given_a->mark(r, c)) return false;
        a_b(static_cast<int>(r), static_cast<int>(c)) = v;
        return true;
      },
      true);
  if (!a_read) return Loaded::kPart;
  if (b) {
    const bool b_read = readBody(
        *b,
        [&](std::int64_t r, std::int64_t, double v) {
          if (given_b && !given_b->mark(r, 1)) return false;
          a_b(static_cast<int>(r), order + 1) = v;
          return true;
        },
        true);
    if (!b_read) return Loaded::kPart;
  }
  return Loaded::kWhole;
}

}  // namespace app
