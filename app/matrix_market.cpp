#include "matrix_market.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <sstream>
#include <vector>

#include "number_read.h"

namespace app::market {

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

bool parseBanner(const std::string& line, Header& header) {
  std::istringstream words(line);
  std::array<std::string, 5> w;
  for (std::string& word : w)
    if (!(words >> word)) return false;
  if (std::string extra; words >> extra) return false;
  if (w[0] != kBanner || lowered(w[1]) != "matrix") return false;
  const std::string format = lowered(w[2]), field = lowered(w[3]), symmetry = lowered(w[4]);
  if (format == "coordinate") header.format = Format::kCoordinate;
  else if (format == "array") header.format = Format::kArray;
  else return false;
  if (field == "real") header.field = Field::kReal;
  else if (field == "integer") header.field = Field::kInteger;
  else if (field == "pattern") header.field = Field::kPattern;
  else if (field == "complex") header.field = Field::kComplex;
  else return false;
  if (symmetry == "general") header.symmetry = Symmetry::kGeneral;
  else if (symmetry == "symmetric") header.symmetry = Symmetry::kSymmetric;
  else if (symmetry == "skew-symmetric") header.symmetry = Symmetry::kSkewSymmetric;
  // Hermitian is symmetry of complex numbers.
  else if (symmetry == "hermitian" && header.field == Field::kComplex)
    header.symmetry = Symmetry::kSymmetric;
  else return false;
  // A pattern has no values to list in every place.
  return !(header.format == Format::kArray && header.field == Field::kPattern);
}

// The elements an array file lists: every one, or the lower triangle of a
// symmetric matrix, without the diagonal for a skew-symmetric one.
std::uint64_t arrayEntries(const Header& h) {
  if (h.rows < 1 || h.cols < 1) return 0;
  const auto rows = static_cast<std::uint64_t>(h.rows);
  const auto cols = static_cast<std::uint64_t>(h.cols);
  if (h.symmetry == Symmetry::kGeneral || rows != cols)
    return cols != 0 && rows > UINT64_MAX / cols ? UINT64_MAX : rows * cols;
  const std::uint64_t half = rows % 2 == 0 ? (rows / 2) * (rows + 1) : rows * ((rows + 1) / 2);
  return h.symmetry == Symmetry::kSymmetric ? half : half - rows;
}

}  // namespace

std::string words(const Header& header) {
  static constexpr std::string_view kFormats[] = {"coordinate", "array"};
  static constexpr std::string_view kFields[] = {"real", "integer", "pattern", "complex"};
  static constexpr std::string_view kSymmetries[] = {"general", "symmetric", "skew-symmetric"};
  std::string out(kFormats[static_cast<int>(header.format)]);
  (out += ' ') += kFields[static_cast<int>(header.field)];
  (out += ' ') += kSymmetries[static_cast<int>(header.symmetry)];
  return out;
}

std::optional<HeaderProblem> readHeader(std::istream& in, Header& header) {
  const std::string banner = restOfLine(in, kBannerBytes);
  if (!parseBanner(banner, header)) return HeaderProblem{HeaderProblem::kBadBanner, banner};
  if (header.field == Field::kComplex) return HeaderProblem{HeaderProblem::kComplex, {}};
  // Comment lines, and blank ones, until the size line.
  for (int c = nextAfterWhitespace(in); c == '%'; c = nextAfterWhitespace(in))
    restOfLine(in, 0);
  std::int64_t entries = 0;
  const bool coordinate = header.format == Format::kCoordinate;
  // Sizes below 1 are read, for the shape to refuse.
  if (!numtext::readInteger(in, INT64_MIN, INT64_MAX, header.rows) ||
      !numtext::readInteger(in, INT64_MIN, INT64_MAX, header.cols) ||
      (coordinate && !numtext::readInteger(in, 0, INT64_MAX, entries)))
    return HeaderProblem{HeaderProblem::kNoSize, wordHere(in)};
  header.entries = coordinate ? static_cast<std::uint64_t>(entries) : arrayEntries(header);
  return std::nullopt;
}

std::optional<EntryProblem> readEntries(std::istream& in, const Header& h, const Place& place) {
  const bool coordinate = h.format == Format::kCoordinate;
  const double mirror = h.symmetry == Symmetry::kSkewSymmetric ? -1.0 : 1.0;
  // The place of the next array entry: column by column, down from the
  // diagonal in a symmetric matrix (below it in a skew-symmetric one).
  std::int64_t row = h.symmetry == Symmetry::kSkewSymmetric ? 2 : 1;
  std::int64_t col = 1;
  for (std::uint64_t k = 1; k <= h.entries; ++k) {
    EntryProblem problem{EntryProblem::kNoNumber, k, 0, 0, {}};
    const auto stopped = [&](EntryProblem::Kind kind) {
      const bool ended = Traits::eq_int_type(nextAfterWhitespace(in), Traits::eof());
      problem.kind = ended ? EntryProblem::kEnded : kind;
      if (!ended) problem.text = wordHere(in);
      return problem;
    };
    if (coordinate) {
      if (!numtext::readInteger(in, INT64_MIN, INT64_MAX, row) ||
          !numtext::readInteger(in, INT64_MIN, INT64_MAX, col))
        return stopped(EntryProblem::kNoNumber);
    }
    double value = 1.0;
    if (h.field != Field::kPattern && !numtext::readDouble(in, value))
      return stopped(EntryProblem::kNoNumber);
    problem.row = row;
    problem.col = col;
    if (row < 1 || row > h.rows || col < 1 || col > h.cols) {
      problem.kind = EntryProblem::kOutside;
      return problem;
    }
    if (row == col && h.symmetry == Symmetry::kSkewSymmetric) {
      problem.kind = EntryProblem::kDiagonal;
      return problem;
    }
    bool first = place(row, col, value);
    if (first && row != col && h.symmetry != Symmetry::kGeneral)
      first = place(col, row, mirror * value);
    if (!first) {
      problem.kind = EntryProblem::kDuplicate;
      return problem;
    }
    if (!coordinate && ++row > h.rows) {
      ++col;
      row = h.symmetry == Symmetry::kGeneral ? 1 : col + (h.symmetry == Symmetry::kSkewSymmetric);
    }
  }
  return std::nullopt;
}

}  // namespace app::market
