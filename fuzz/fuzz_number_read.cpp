// Fuzzes the number readers on arbitrary text. Each reader is run over the
// whole text, one number after another, and judged by the independent
// scanner of number_grammar.h: what it reads, where it stops, and that a
// failed read leaves its target alone and fails the stream. The same reads
// are repeated through a stream buffer that hands the text out in small
// pieces, and must come out the same.
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "chunked_streambuf.h"
#include "fuzz_check.h"
#include "number_grammar.h"
#include "number_read.h"
#include "stretched_input.h"

namespace {

// A NaN no read produces: a target still holding it was not written.
constexpr std::uint64_t kUnwrittenBits = 0x7ff4deadbeef0001;
const double kUnwritten = std::bit_cast<double>(kUnwrittenBits);
constexpr std::int64_t kUnwrittenInteger = 0x5a5a5a5a5a5a5a5a;
constexpr int kUnwrittenInt = 0x5a5a5a5a;

// The chunk sizes of the piecewise stream; 0 keeps no buffer at all.
constexpr std::size_t kChunks[] = {0, 1, 2, 3, 7, 64};

std::size_t position(std::istream& in) {
  return static_cast<std::size_t>(in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
}

std::uint64_t hashOf(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return h;
}

// What a run of reads did, to compare runs over differently buffered streams.
struct ReadLog {
  std::vector<std::uint64_t> values;  // bits of each value read
  std::vector<std::size_t> ends;      // position after each
  std::size_t stop = 0;               // position after the failed read
  bool operator==(const ReadLog&) const = default;
};

// readDouble until it fails; every step checked against the scanner.
ReadLog readDoublesOneByOne(std::istream& in, std::string_view text) {
  ReadLog log;
  std::size_t at = 0;
  for (;;) {
    const grammar::DoubleToken token = grammar::scanDouble(text, at);
    double value = kUnwritten;
    const bool ok = numtext::readDouble(in, value);
    FUZZ_CHECK(ok == token.valid, "readDouble %s at %zu, the grammar says %s", ok ? "read" : "failed",
               at, token.valid ? "a number" : "none");
    if (!ok) {
      FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) == kUnwrittenBits, "failed read wrote its target");
      FUZZ_CHECK(in.fail(), "failed read left the stream usable");
      log.stop = position(in);
      return log;
    }
    FUZZ_CHECK(!in.fail(), "successful read failed the stream");
    FUZZ_CHECK(std::isfinite(value), "read a value that is not finite");
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(token.value),
               "read %.17g, the nearest double is %.17g", value, token.value);
    FUZZ_CHECK(position(in) == token.end, "stopped at %zu, the number ends at %zu", position(in),
               token.end);
    log.values.push_back(std::bit_cast<std::uint64_t>(value));
    log.ends.push_back(token.end);
    at = token.end;
  }
}

// readDoubles in groups of count must read what readDouble read one by one.
void checkGroupedReads(std::istream& in, std::size_t count, const ReadLog& single) {
  std::size_t done = 0;
  for (;;) {
    std::vector<double> group(count, kUnwritten);
    const std::size_t stored = numtext::readDoubles(in, group.data(), count);
    FUZZ_CHECK(stored <= count, "stored %zu of %zu", stored, count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t bits = std::bit_cast<std::uint64_t>(group[i]);
      if (i < stored) {
        FUZZ_CHECK(done + i < single.values.size() && bits == single.values[done + i],
                   "value %zu of the group differs from the single read", i);
      } else {
        FUZZ_CHECK(bits == kUnwrittenBits, "element %zu past the %zu stored was written", i, stored);
      }
    }
    done += stored;
    if (stored < count) {
      FUZZ_CHECK(in.fail(), "a short group left the stream usable");
      FUZZ_CHECK(done == single.values.size(), "groups read %zu numbers, single reads %zu", done,
                 single.values.size());
      FUZZ_CHECK(position(in) == single.stop, "groups stopped at %zu, single reads at %zu",
                 position(in), single.stop);
      return;
    }
    FUZZ_CHECK(!in.fail(), "a full group failed the stream");
    FUZZ_CHECK(position(in) == single.ends[done - 1], "group ended at %zu, not %zu", position(in),
               single.ends[done - 1]);
    if (count == 0) return;
  }
}

// Which range readInteger is given for each number: the whole 64-bit range,
// exactly the number's value, a range that just misses it, or bounds that
// come from the text's hash.
enum class Bounds { kAll, kExact, kJustAbove, kJustBelow, kHashed };

struct Range {
  std::int64_t min;
  std::int64_t max;
};

Range rangeFor(Bounds bounds, const grammar::IntegerToken& token, std::uint64_t& hash) {
  const std::int64_t x = token.fits ? token.value : 0;
  switch (bounds) {
    case Bounds::kAll:
      return {INT64_MIN, INT64_MAX};
    case Bounds::kExact:
      return {x, x};
    case Bounds::kJustAbove:
      return {x == INT64_MAX ? x : x + 1, INT64_MAX};
    case Bounds::kJustBelow:
      return {INT64_MIN, x == INT64_MIN ? x : x - 1};
    case Bounds::kHashed:
      break;
  }
  hash = hash * 6364136223846793005 + 1442695040888963407;
  const auto a = static_cast<std::int64_t>(hash);
  hash = hash * 6364136223846793005 + 1442695040888963407;
  // Mostly small bounds, where the numbers of a text mostly lie.
  const auto b = static_cast<std::int64_t>(hash >> (hash & 63));
  return {a >> (hash >> 58), b};
}

// readInteger (or readInt) until it fails, checked against the scanner.
ReadLog readIntegers(std::istream& in, std::string_view text, Bounds bounds, bool as_int,
                     std::uint64_t hash) {
  ReadLog log;
  std::size_t at = 0;
  for (;;) {
    const grammar::IntegerToken token = grammar::scanInteger(text, at);
    Range range = as_int ? Range{INT_MIN, INT_MAX} : rangeFor(bounds, token, hash);
    bool ok = false;
    std::int64_t value = kUnwrittenInteger;
    if (as_int) {
      int narrow = kUnwrittenInt;
      ok = numtext::readInt(in, narrow);
      FUZZ_CHECK(ok || narrow == kUnwrittenInt, "failed readInt wrote its target");
      if (ok) value = narrow;
    } else {
      ok = numtext::readInteger(in, range.min, range.max, value);
      FUZZ_CHECK(ok || value == kUnwrittenInteger, "failed readInteger wrote its target");
    }
    FUZZ_CHECK(ok != in.fail(), "read %s but the stream is %s", ok ? "succeeded" : "failed",
               in.fail() ? "failed" : "usable");
    if (!token.settled) {
      // "0x" without a hex digit: either outcome is acceptable, but a value
      // read can only be zero. Where the stream stands is not known.
      FUZZ_CHECK(!ok || value == 0, "\"0x\" alone read as %lld", static_cast<long long>(value));
      log.stop = SIZE_MAX;
      return log;
    }
    const bool expected = token.fits && range.min <= token.value && token.value <= range.max;
    FUZZ_CHECK(ok == expected, "read of the integer at %zu %s, expected to %s", at,
               ok ? "succeeded" : "failed", expected ? "succeed" : "fail");
    if (!ok) {
      log.stop = position(in);
      return log;
    }
    FUZZ_CHECK(value == token.value, "read %lld, the text says %lld", static_cast<long long>(value),
               static_cast<long long>(token.value));
    FUZZ_CHECK(position(in) == token.end, "stopped at %zu, the integer ends at %zu", position(in),
               token.end);
    log.values.push_back(static_cast<std::uint64_t>(value));
    log.ends.push_back(token.end);
    at = token.end;
  }
}

// A stream that is failed, or at its end, is read by nobody.
void checkUnusableStream(std::string_view text, std::ios_base::iostate state) {
  std::istringstream in{std::string(text)};
  in.setstate(state);
  double value = kUnwritten;
  FUZZ_CHECK(!numtext::readDouble(in, value), "readDouble read from an unusable stream");
  FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) == kUnwrittenBits, "readDouble wrote its target");
  FUZZ_CHECK(numtext::readDoubles(in, &value, 1) == 0, "readDoubles read from an unusable stream");
  std::int64_t integer = kUnwrittenInteger;
  FUZZ_CHECK(!numtext::readInteger(in, INT64_MIN, INT64_MAX, integer),
             "readInteger read from an unusable stream");
  int narrow = kUnwrittenInt;
  FUZZ_CHECK(!numtext::readInt(in, narrow), "readInt read from an unusable stream");
  FUZZ_CHECK(integer == kUnwrittenInteger && narrow == kUnwrittenInt, "an integer target was written");
  FUZZ_CHECK(in.fail(), "the stream became usable");
  FUZZ_CHECK(position(in) == 0, "%zu characters were consumed", position(in));
}

// One input in kStretchOneIn has a character repeated, 2^k times for a k
// up to 25. Up to kHeldStretch times the stretched text is also held, and
// the reads through the piecewise buffer must match the reads of it judged
// by the scanner. Beyond that it is only streamed, and the reads must end
// with finite values and no more memory than the fuzzer's cap allows
// (fuzz/run sets -malloc_limit_mb).
constexpr std::uint64_t kStretchOneIn = 64;
constexpr std::uint64_t kHeldStretch = std::uint64_t{1} << 20;

void checkStretched(std::string_view text, std::uint64_t hash) {
  Stretch stretch;
  stretch.at = static_cast<std::size_t>((hash >> 3) % text.size());
  stretch.times = std::uint64_t{1} << ((hash >> 24) % 26);
  if (stretch.times <= kHeldStretch) {
    const std::string long_text = stretchedText(text, stretch);
    std::istringstream held(long_text);
    const ReadLog expected = readDoublesOneByOne(held, long_text);
    StretchedStreambuf pieces(text, stretch);
    std::istream in(&pieces);
    FUZZ_CHECK(readDoublesOneByOne(in, long_text) == expected, "stretched reads differ");
    StretchedStreambuf integer_pieces(text, stretch);
    std::istream integers(&integer_pieces);
    readIntegers(integers, long_text, Bounds::kAll, false, hash);
    return;
  }
  StretchedStreambuf pieces(text, stretch);
  std::istream in(&pieces);
  double value = 0.0;
  while (numtext::readDouble(in, value))
    FUZZ_CHECK(std::isfinite(value), "read a value that is not finite");
  StretchedStreambuf integer_pieces(text, stretch);
  std::istream integers(&integer_pieces);
  std::int64_t integer = 0;
  while (numtext::readInteger(integers, INT64_MIN, INT64_MAX, integer)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::uint64_t hash = hashOf(text);
  const std::size_t chunk = kChunks[hash % std::size(kChunks)];

  std::istringstream whole{std::string(text)};
  const ReadLog single = readDoublesOneByOne(whole, text);
  {
    ChunkedStreambuf pieces(text, chunk);
    std::istream in(&pieces);
    FUZZ_CHECK(readDoublesOneByOne(in, text) == single, "reads in chunks of %zu differ", chunk);
  }
  for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
    std::istringstream again{std::string(text)};
    checkGroupedReads(again, count, single);
    ChunkedStreambuf pieces(text, chunk);
    std::istream in(&pieces);
    checkGroupedReads(in, count, single);
  }

  for (const Bounds bounds :
       {Bounds::kAll, Bounds::kExact, Bounds::kJustAbove, Bounds::kJustBelow, Bounds::kHashed}) {
    std::istringstream in{std::string(text)};
    const ReadLog integers = readIntegers(in, text, bounds, false, hash);
    if (bounds != Bounds::kAll) continue;
    ChunkedStreambuf pieces(text, chunk);
    std::istream chunked(&pieces);
    FUZZ_CHECK(readIntegers(chunked, text, bounds, false, hash) == integers,
               "integer reads in chunks of %zu differ", chunk);
  }
  {
    std::istringstream in{std::string(text)};
    readIntegers(in, text, Bounds::kAll, true, hash);
  }

  checkUnusableStream(text, std::ios_base::failbit);
  checkUnusableStream(text, std::ios_base::eofbit);
  if (!text.empty() && hash % kStretchOneIn == 0) checkStretched(text, hash);
  return 0;
}
