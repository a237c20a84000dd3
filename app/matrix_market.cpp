#include "matrix_market.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <sstream>
#include <vector>

#include "number_read.h"

namespace app {

namespace {

// The longest banner line kept: its five words need far fewer.
constexpr std::size_t kBannerBytes = 256;
// Enough of a word to tell what it is.
constexpr std::size_t kWordBytes = 64;

using Traits = std::char_traits<char>;

std::string lowered(std::string word) {
  std::transform(word.begin(), word.end(), word.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return word;
}

// The rest of the line, at most `most` bytes of it kept; the newline is
// taken too.
std::string restOfLine(std::istream& in, std::size_t most) {
  std::string line;
  std::streambuf* const sb = in.rdbuf();
  for (int c = sb->sgetc(); !Traits::eq_int_type(c, Traits::eof()); c = sb->snextc()) {
    if (c == '\n') {
      sb->sbumpc();
      break;
    }
    if (line.size() < most) line += Traits::to_char_type(c);
  }
  return line;
}

// Skips whitespace; returns the next character, or EOF.
int nextAfterWhitespace(std::istream& in) {
  std::streambuf* const sb = in.rdbuf();
  int c = sb->sgetc();
  while (!Traits::eq_int_type(c, Traits::eof()) && numtext::isSpace(Traits::to_char_type(c)))
    c = sb->snextc();
  return c;
}

// The word at the stream's position, after whitespace: what stands where a
// number should.
std::string wordHere(std::istream& in) {
  in.clear(in.rdstate() & ~std::ios_base::failbit);
  nextAfterWhitespace(in);
  std::string word;
  std::streambuf* const sb = in.rdbuf();
  for (int c = sb->sgetc(); !Traits::eq_int_type(c, Traits::eof()) &&
                            !numtext::isSpace(Traits::to_char_type(c)) && word.size() < kWordBytes;
       c = sb->snextc())
    word += Traits::to_char_type(c);
  return word;
}

bool parseBanner(const std::string& line, MarketHeader& header) {
  std::istringstream marketWords(line);
  std::array<std::string, 5> w;
  for (std::string& word : w)
    if (!(marketWords >> word)) return false;
  if (std::string extra; marketWords >> extra) return false;
  if (w[0] != kMarketBanner || lowered(w[1]) != "matrix") return false;
  const std::string format = lowered(w[2]), field = lowered(w[3]), symmetry = lowered(w[4]);
  if (format == "coordinate") header.format = MarketFormat::kCoordinate;
  else if (format == "array") header.format = MarketFormat::kArray;
  else return false;
  if (field == "real") header.field = MarketField::kReal;
  else if (field == "integer") header.field = MarketField::kInteger;
  else if (field == "pattern") header.field = MarketField::kPattern;
  else if (field == "complex") header.field = MarketField::kComplex;
  else return false;
  if (symmetry == "general") header.symmetry = MarketSymmetry::kGeneral;
  else if (symmetry == "symmetric") header.symmetry = MarketSymmetry::kSymmetric;
  else if (symmetry == "skew-symmetric") header.symmetry = MarketSymmetry::kSkewSymmetric;
  // Hermitian is symmetry of complex numbers.
  else if (symmetry == "hermitian" && header.field == MarketField::kComplex)
    header.symmetry = MarketSymmetry::kSymmetric;
  else return false;
  // A pattern has no values to list in every place.
  return !(header.format == MarketFormat::kArray && header.field == MarketField::kPattern);
}

// The elements an array file lists: every one, or the lower triangle of a
// symmetric matrix, without the diagonal for a skew-symmetric one.
std::uint64_t arrayEntries(const MarketHeader& h) {
  if (h.rows < 1 || h.cols < 1) return 0;
  const auto rows = static_cast<std::uint64_t>(h.rows);
  const auto cols = static_cast<std::uint64_t>(h.cols);
  if (h.symmetry == MarketSymmetry::kGeneral || rows != cols)
    return cols != 0 && rows > UINT64_MAX / cols ? UINT64_MAX : rows * cols;
  const std::uint64_t half = rows % 2 == 0 ? (rows / 2) * (rows + 1) : rows * ((rows + 1) / 2);
  return h.symmetry == MarketSymmetry::kSymmetric ? half : half - rows;
}

}  // namespace

std::string marketWords(const MarketHeader& header) {
  static constexpr std::string_view kFormats[] = {"coordinate", "array"};
  static constexpr std::string_view kFields[] = {"real", "integer", "pattern", "complex"};
  static constexpr std::string_view kSymmetries[] = {"general", "symmetric", "skew-symmetric"};
  std::string out(kFormats[static_cast<int>(header.format)]);
  (out += ' ') += kFields[static_cast<int>(header.field)];
  (out += ' ') += kSymmetries[static_cast<int>(header.symmetry)];
  return out;
}

std::optional<MarketHeaderProblem> readMarketHeader(std::istream& in, MarketHeader& header) {
  const std::string banner = restOfLine(in, kBannerBytes);
  if (!parseBanner(banner, header)) return MarketHeaderProblem{MarketHeaderProblem::kBadBanner, banner};
  if (header.field == MarketField::kComplex) return MarketHeaderProblem{MarketHeaderProblem::kComplex, {}};
  // Comment lines, and blank ones, until the size line.
  for (int c = nextAfterWhitespace(in); c == '%'; c = nextAfterWhitespace(in))
    restOfLine(in, 0);
  std::int64_t entries = 0;
  const bool coordinate = header.format == MarketFormat::kCoordinate;
  // Sizes below 1 are read, for the shape to refuse.
  if (!numtext::readInteger(in, INT64_MIN, INT64_MAX, header.rows) ||
      !numtext::readInteger(in, INT64_MIN, INT64_MAX, header.cols) ||
      (coordinate && !numtext::readInteger(in, 0, INT64_MAX, entries)))
    return MarketHeaderProblem{MarketHeaderProblem::kNoSize, wordHere(in)};
  header.entries = coordinate ? static_cast<std::uint64_t>(entries) : arrayEntries(header);
  return std::nullopt;
}

std::optional<MarketEntryProblem> readMarketEntries(std::istream& in, const MarketHeader& h, const MarketPlace& place) {
  const bool coordinate = h.format == MarketFormat::kCoordinate;
  const double mirror = h.symmetry == MarketSymmetry::kSkewSymmetric ? -1.0 : 1.0;
  // The place of the next array entry: column by column, down from the
  // diagonal in a symmetric matrix (below it in a skew-symmetric one).
  std::int64_t row = h.symmetry == MarketSymmetry::kSkewSymmetric ? 2 : 1;
  std::int64_t col = 1;
  for (std::uint64_t k = 1; k <= h.entries; ++k) {
    MarketEntryProblem problem{MarketEntryProblem::kNoNumber, k, 0, 0, {}};
    const auto stopped = [&](MarketEntryProblem::Kind kind) {
      const bool ended = Traits::eq_int_type(nextAfterWhitespace(in), Traits::eof());
      problem.kind = ended ? MarketEntryProblem::kEnded : kind;
      if (!ended) problem.text = wordHere(in);
      return problem;
    };
    if (coordinate) {
      if (!numtext::readInteger(in, INT64_MIN, INT64_MAX, row) ||
          !numtext::readInteger(in, INT64_MIN, INT64_MAX, col))
        return stopped(MarketEntryProblem::kNoNumber);
    }
    double value = 1.0;
    if (h.field != MarketField::kPattern && !numtext::readDouble(in, value))
      return stopped(MarketEntryProblem::kNoNumber);
    problem.row = row;
    problem.col = col;
    if (row < 1 || row > h.rows || col < 1 || col > h.cols) {
      problem.kind = MarketEntryProblem::kOutside;
      return problem;
    }
    if (row == col && h.symmetry == MarketSymmetry::kSkewSymmetric) {
      problem.kind = MarketEntryProblem::kDiagonal;
      return problem;
    }
    bool first = place(row, col, value);
    if (first && row != col && h.symmetry != MarketSymmetry::kGeneral)
      first = place(col, row, mirror * value);
    if (!first) {
      problem.kind = MarketEntryProblem::kDuplicate;
      return problem;
    }
    if (!coordinate && ++row > h.rows) {
      ++col;
      row = h.symmetry == MarketSymmetry::kGeneral ? 1 : col + (h.symmetry == MarketSymmetry::kSkewSymmetric);
    }
  }
  return std::nullopt;
}

}  // namespace app
