/*
 * Tells on standard error, in one line a call, why a load failed or stopped short. A reporter
 * begins with fileLine, adds the cause, and closes with the matrix's state: kLoadKept when it is
 * unchanged, kLoadRestZero when only part was filled. File names and quoted words pass through
 * shown, so a newline or control byte in them can't break the line.
 */
#include "load_report.h"

#include <cstring>
#include <iostream>

#include "texts.h"
#include "utf8.h"

namespace app {

namespace {

// Enough of a word to tell what it is.
constexpr std::size_t kShownCharacters = 20;

// Code points that control a terminal: C0, DEL and C1.
constexpr bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Unsigned, so that both halves index kHex within 0 to 15: 0x1B gives \x1b.
void escape(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Standard output first, so that a terminal shows the line after what the
// load has shown.
std::ostream& fileLine(const std::string& name) {
  std::cout.flush();
  return std::cerr << kLoadFileStart << shown(name, std::string::npos)
                   << kLoadFileEnd;
}

}  // namespace

std::string shown(std::string_view text, std::size_t characters) {
  std::string out;
  std::size_t count = 0;
  while (!text.empty()) {
    // Tested only while text remains: with a limit of 20, 20 characters stay whole and the 21st
    // becomes "...". A limit of npos is never reached, so names show in full.
    if (count++ == characters) {
      out += "...";
      break;
    }
    const console::DecodedUtf8 c = console::decodeUtf8(text);
    if (c.valid && !isControl(c.code_point)) {
      out.append(text.substr(0, c.length));
    } else {
      // An escaped sequence counts once toward the limit, however many bytes it spells out.
      for (std::size_t k = 0; k < c.length; ++k) escape(out, static_cast<unsigned char>(text[k]));
    }
    text.remove_prefix(c.length);
  }
  return out;
}

void empty(const std::string& name, int read_error) {
  std::ostream& line = fileLine(name);
  if (read_error != 0)
    line << kLoadUnreadableStart << std::strerror(read_error) << kLoadUnreadableEnd;
  else
    line << kLoadEmpty;
  line << kLoadKept << std::endl;
}

void compressionBroken(const std::string& name, std::string_view reason, bool partial) {
  fileLine(name) << kLoadCompressedStart << shown(reason, kShownCharacters * 4)
                 << kLoadCompressedEnd << (partial ? kLoadRestZero : kLoadKept) << std::endl;
}

void badBanner(const std::string& name, std::string_view line) {
  fileLine(name) << kMarketBadBannerStart << shown(line, kShownCharacters * 4)
                 << kMarketBadBannerEnd << kLoadKept << std::endl;
}

void marketRefused(const std::string& name, const MarketHeader& header, bool sizes_known,
                   std::string_view why, bool partial) {
  std::ostream& line = fileLine(name);
  line << kMarketHolds << marketWords(header);
  if (sizes_known) {
    line << ' ' << header.rows << kMarketBy << header.cols;
    if (header.format == MarketFormat::kCoordinate) line << kMarketEntries << header.entries;
  }
  // Written as given: a caller that quotes file text in why passes it through shown first.
  line << kMarketWhy << why << (partial ? kLoadRestZero : kLoadKept) << std::endl;
}

void noOrder(const std::string& name, std::string_view text) {
  fileLine(name) << kLoadNoOrderStart << shown(text, kShownCharacters)
                 << kLoadNoOrderEnd << kLoadKept << std::endl;
}

void tooLarge(const std::string& name, std::int64_t order, std::uint64_t needed,
              std::uint64_t room) {
  std::ostream& line = fileLine(name);
  line << kLoadTooLargeStart << order << kLoadTooLargeNeeded;
  // UINT64_MAX marks a size beyond 64 bits, so the number that follows is then no exact count.
  if (needed == UINT64_MAX) line << kLoadTooLargeBeyond;
  line << needed << kLoadTooLargeRoom << room << kLoadKept << std::endl;
}

void numbersStopped(const std::string& name, const numtext::ReadStop& stop, std::uint64_t count,
                    std::optional<TextPlace> place, int read_error) {
  std::ostream& line = fileLine(name);
  line << kLoadReadStart << stop.stored << kLoadReadOf << count;
  // Text that stopped the numbers is told ahead of a read error. Its line and column are
  // preferred, then its byte, counted from 1: offset 0 is told as byte 1.
  if (stop.at_text) {
    if (place)
      line << kLoadLine << place->line << kLoadColumn << place->column;
    else if (stop.offset != numtext::ReadStop::kUnknown)
      line << kLoadByte << stop.offset + 1;
    line << kLoadTextStart << shown(stop.text, kShownCharacters) << kLoadTextEnd;
  } else if (read_error != 0) {
    line << kLoadInterruptedStart << std::strerror(read_error)
         << kLoadInterruptedEnd;
  } else {
    line << kLoadEnded;
  }
  line << kLoadRestZero << std::endl;
}

}  // namespace app
