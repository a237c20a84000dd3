// The UTF-8 helper at the edges of its ranges: the last two-byte lead, the
// first and last three-byte ones, the first and last four-byte ones, and the
// bytes just outside that start nothing.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::decodeUtf8;
using console::DecodedUtf8;
using console::utf8SequenceLength;

TEST(Utf8, LeadBytesAtTheEdgesOfTheirRanges) {
  struct Case {
    const char* name;
    std::string bytes;  // a character with that lead, or the lead and what follows it
    std::size_t sequence_length;
    char32_t code_point;  // 0: not valid
    std::size_t decoded_length;
  };
  const Case cases[] = {
      {"7F, the last ASCII byte", "\x7F", 1, 0x7F, 1},
      {"80, a continuation byte alone", "\x80", 0, 0, 1},
      {"C0 starts only overlong forms", "\xC0\x80", 0, 0, 1},
      {"C1 starts only overlong forms", "\xC1\xBF", 0, 0, 1},
      {"C2, the first two-byte lead", "\xC2\x80", 2, 0x80, 2},
      {"DF, the last two-byte lead", "\xDF\xBF", 2, 0x7FF, 2},
      {"E0, the first three-byte lead", "\xE0\xA0\x80", 3, 0x800, 3},
      {"E0 with an overlong form", "\xE0\x9F\xBF", 3, 0, 3},
      {"EF, the last three-byte lead: a fullwidth A", "\xEF\xBC\xA1", 3, 0xFF21, 3},
      {"ED with a surrogate", "\xED\xA0\x80", 3, 0, 3},
      {"F0, the first four-byte lead", "\xF0\x90\x80\x80", 4, 0x10000, 4},
      {"F0 with an overlong form", "\xF0\x8F\xBF\xBF", 4, 0, 4},
      {"F4, the last four-byte lead", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 4},
      {"F4 beyond U+10FFFF", "\xF4\x90\x80\x80", 4, 0, 4},
      {"F5 starts nothing", "\xF5\x80\x80\x80", 0, 0, 1},
      {"FF starts nothing", "\xFF", 0, 0, 1},
      {"cut short by the end", "\xEF\xBC", 3, 0, 2},
      {"cut short by an ASCII byte", "\xF0\x90" "A", 4, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lead = static_cast<unsigned char>(c.bytes[0]);
    EXPECT_EQ(utf8SequenceLength(lead), c.sequence_length);
    const DecodedUtf8 decoded = decodeUtf8(c.bytes);
    EXPECT_EQ(decoded.valid, c.code_point != 0);
    EXPECT_EQ(decoded.code_point, c.code_point);
    EXPECT_EQ(decoded.length, c.decoded_length);
  }
}

}  // namespace
