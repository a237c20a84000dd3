// The Matrix Market exchange format: its header and size line, and its
// entries read into whatever the caller places them in. The numbers are
// read by the program's own number readers, so a value gives the same bits
// as in the program's text form.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// What the first line starts with.
inline constexpr std::string_view kMarketBanner = "%%MatrixMarket";

enum class MarketFormat { kCoordinate, kArray };
enum class MarketField { kReal, kInteger, kPattern, kComplex };
enum class MarketSymmetry { kGeneral, kSymmetric, kSkewSymmetric };

struct MarketHeader {
  MarketFormat format = MarketFormat::kCoordinate;
  MarketField field = MarketField::kReal;
  MarketSymmetry symmetry = MarketSymmetry::kGeneral;
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  // The entries the file lists: the size line's count in a coordinate
  // file; in an array file every element, or a triangle of a square one.
  std::uint64_t entries = 0;
};

// The header's words as the file would spell them: "coordinate real
// general".
std::string marketWords(const MarketHeader& header);

// Why the header and the size line do not describe a real matrix.
struct MarketHeaderProblem {
  enum Kind { kBadBanner, kComplex, kNoSize };
  Kind kind;
  std::string text;  // the banner line, or what stands where the sizes should
};

// Reads the banner line, the comment lines and the size line, leaving the
// stream at the first entry. `header` gets what was read, also when a
// problem is returned.
std::optional<MarketHeaderProblem> readMarketHeader(std::istream& in, MarketHeader& header);

// Why the entries stopped: entry `entry` (counted from 1) is at (row, col)
// outside the matrix, or on the diagonal of a skew-symmetric one, or where
// an earlier entry stands; or it is no number (`text` being what stands
// there) or missing because the input ended.
struct MarketEntryProblem {
  enum Kind { kOutside, kDiagonal, kDuplicate, kNoNumber, kEnded };
  Kind kind;
  std::uint64_t entry = 0;
  std::int64_t row = 0;
  std::int64_t col = 0;
  std::string text;
};

// Told of every entry at (row, col), both from 1 and inside the matrix,
// with its value (1 for a pattern), and once more for the element a
// symmetric or skew-symmetric matrix mirrors it to, with the mirrored
// value. Returns false when that element was given before: a duplicate.
using MarketPlace = std::function<bool(std::int64_t row, std::int64_t col, double value)>;

// Reads the header's entries, placing each. Stops at the first problem.
std::optional<MarketEntryProblem> readMarketEntries(std::istream& in, const MarketHeader& header, const MarketPlace& place);

}  // namespace app
