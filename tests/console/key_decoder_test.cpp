// The key decoder fed scripted bytes.
#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "byte_script.h"
#include "console.h"

namespace {

using console::detail::KeyDecoder;
using console::detail::Wait;

// Checks how the key decoder cuts a stream of terminal bytes into keys, with a script in place of
// the terminal. The decoder pulls its bytes through a callback that passes a Wait to the script,
// where kPause stands for a gap between bytes. The table tests collect keys with keysOf and
// compare the whole list, so a lost, extra or split key fails. The last two tests call nextKey
// themselves, to see which waits were asked for and which bytes belong to the key just returned.
constexpr int kEsc = console::kEscape;
constexpr int kOther = console::kOtherKey;
constexpr int kEnd = console::kEndOfInput;

// The keys of a whole script, up to and including the first end of input.
std::vector<int> keysOf(ByteScript& script) {
  KeyDecoder decoder([&script](Wait wait) { return script(wait); });
  std::vector<int> keys;
  // Bounds the loop at one key per scripted byte plus the end, so a decoder that never reports
  // kEnd fails the comparison instead of hanging the test.
  while (keys.size() <= script.bytes.size()) {
    keys.push_back(decoder.nextKey());
    if (keys.back() == kEnd) break;
  }
  return keys;
}

TEST(KeyDecoder, ScriptsOfKeys) {
  struct Case {
    const char* name;
    std::vector<int> bytes;
    std::vector<int> keys;  // before the end of input
  };
  // A key after the sequence, often '1', shows that the decoder took no byte too many. A whole
  // character yields its lead byte: D1 8F gives 0xD1. A pause ends an escape sequence but not a
  // character: ESC [ pause A gives kOther and 'A', while E2 pause 82 pause AC stays one key.
  const Case cases[] = {
      {"plain bytes are keys", {'1', 'a', ' ', '\n', 0x7F}, {'1', 'a', ' ', '\n', 0x7F}},
      {"ESC and a pause is Esc", {kEsc, kPause, '1'}, {kEsc, '1'}},
      {"ESC at the end of input is Esc", {kEsc}, {kEsc}},
      {"Up arrow", {kEsc, '[', 'A', '1'}, {kOther, '1'}},
      {"F1 in the ESC O form", {kEsc, 'O', 'P', '1'}, {kOther, '1'}},
      {"F5 with a parameter", {kEsc, '[', '1', '5', '~', '1'}, {kOther, '1'}},
      {"Home", {kEsc, '[', 'H', kEsc, '[', '1', '~', kEsc, 'O', 'H'}, {kOther, kOther, kOther}},
      {"Ctrl+Right with two parameters", {kEsc, '[', '1', ';', '5', 'C', 'x'}, {kOther, 'x'}},
      {"F1 of the Linux console", {kEsc, '[', '[', 'A', '1'}, {kOther, '1'}},
      {"Alt+1", {kEsc, '1', '2'}, {kOther, '2'}},
      {"Alt with a Cyrillic letter", {kEsc, 0xD1, 0x8F, '1'}, {kOther, '1'}},
      {"Esc pressed twice is Esc twice", {kEsc, kEsc, kPause, '1'}, {kEsc, kEsc, '1'}},
      {"Esc, then Esc and a key at once", {kEsc, kEsc, '1', '2'}, {kEsc, kOther, '2'}},
      {"Alt+Up", {kEsc, kEsc, '[', 'A', '1'}, {kOther, '1'}},
      {"Alt+[ : the sequence never goes on", {kEsc, '[', kPause, 'A'}, {kOther, 'A'}},
      {"sequence cut short by a pause", {kEsc, '[', '1', '5', kPause, '~'}, {kOther, '~'}},
      {"sequence cut short by the end", {kEsc, '[', '1'}, {kOther}},
      {"sequence cut short by the next sequence",
       {kEsc, '[', '1', kEsc, '[', 'B'},
       {kOther, kOther}},
      {"sequence cut short by a control byte", {kEsc, '[', '1', '\n'}, {kOther, '\n'}},
      {"two-byte character is one key", {0xD1, 0x8F, '1'}, {0xD1, '1'}},
      {"three-byte character is one key", {0xE2, 0x82, 0xAC, '1'}, {0xE2, '1'}},
      {"four-byte character is one key", {0xF0, 0x9F, 0x98, 0x80, '1'}, {0xF0, '1'}},
      {"fullwidth letter, lead EF, is one key", {0xEF, 0xBC, 0xA1, '1'}, {0xEF, '1'}},
      {"C0 and F5 start no character", {0xC0, 0x80, 0xF5, 0x80}, {0xC0, 0x80, 0xF5, 0x80}},
      {"character cut short by an ASCII byte", {0xD1, '1'}, {0xD1, '1'}},
      {"a pause inside a character is waited out", {0xE2, kPause, 0x82, kPause, 0xAC, '1'},
       {0xE2, '1'}},
      {"lone continuation byte", {0x8F, '1'}, {0x8F, '1'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteScript script(c.bytes);
    std::vector<int> expected = c.keys;
    expected.push_back(kEnd);
    EXPECT_EQ(keysOf(script), expected);
  }
}

// A mouse report left on by another program is no key in any of its forms,
// however its coordinates are written, and the key after it is kept.
TEST(KeyDecoder, MouseReportsInEveryForm) {
  auto report = [](std::string_view text) {
    std::vector<int> bytes{kEsc};
    // Where char is signed, \x8F would become -113 without the cast; the script needs 143.
    for (char c : text) bytes.push_back(static_cast<unsigned char>(c));
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<int> bytes;  // the report or reports, then the key 'x'
    int reports;
  };
  // X10 coordinates are sent with 32 added: '1' is 49, so column 17. In the 1005 form column 96
  // becomes 128, written as the two bytes C2 80. In the raw case D1 could also lead a two-byte
  // character, yet the 'x' after it must remain a key.
  const Case cases[] = {
      {"X10, column 17 row 1", report("[M 1!"), 1},
      {"X10, raw bytes above 7F", report("[M \x8F\xD1"), 1},
      {"X10, cut short by a pause", {kEsc, '[', 'M', ' ', kPause}, 1},
      {"UTF-8 (1005), column 96", report("[M \xC2\x80!"), 1},
      {"UTF-8 (1005), column and row past 95", report("[M \xC3\xA0\xC2\x90"), 1},
      {"UTF-8 (1005), button past 95 too", report("[M\xC2\x80\xC2\x81\xC2\x82"), 1},
      {"SGR (1006), press and release",
       report("[<0;17;1M\x1b[<0;17;1m"), 2},
      {"SGR (1006), column 300", report("[<0;300;40M"), 1},
      {"urxvt (1015)", report("[32;300;40M"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteScript script(c.bytes);
    script.bytes.push_back('x');
    // Parentheses ask for that many copies of kOther; braces would mean a list of two values.
    std::vector<int> expected(static_cast<std::size_t>(c.reports), kOther);
    expected.push_back('x');
    expected.push_back(kEnd);
    EXPECT_EQ(keysOf(script), expected);
  }
}

// An ordinary key is taken without waiting for anything after it; only an
// ESC waits for the gap that tells Esc from a sequence.
TEST(KeyDecoder, WaitsOnlyWhereAKeyMayGoOn) {
  ByteScript plain({'a'});
  KeyDecoder plain_decoder([&plain](Wait wait) { return plain(wait); });
  EXPECT_EQ(plain_decoder.nextKey(), 'a');
  // A single recorded wait proves that no second byte was asked for.
  EXPECT_EQ(plain.waits, std::vector<Wait>{Wait::kForever});

  ByteScript arrow({kEsc, '[', 'A'});
  KeyDecoder arrow_decoder([&arrow](Wait wait) { return arrow(wait); });
  EXPECT_EQ(arrow_decoder.nextKey(), kOther);
  // One wait for each byte: ESC may take forever, '[' must come within the escape gap, and 'A'
  // completes the sequence, so no fourth wait follows.
  EXPECT_EQ(arrow.waits,
            (std::vector<Wait>{Wait::kForever, Wait::kEscapeGap, Wait::kSequenceByte}));
}

// Each key's own bytes, whole: a byte kept for the next key is not among
// them.
TEST(KeyDecoder, KeyBytesAreTheKeysOwn) {
  // Two keys here are cut short: '\n' breaks off ESC [ 1 and 'x' breaks off E2 82. Each breaking
  // byte then comes back as a key of its own.
  ByteScript script({0xD1, 0x8F, kEsc, '[', '3', '~', kEsc, '[', '1', '\n', 0xE2, 0x82, 'x'});
  KeyDecoder decoder([&script](Wait wait) { return script(wait); });
  for (const std::string expected : {"\xD1\x8F", "\x1b[3~", "\x1b[1", "\n", "\xE2\x82", "x"}) {
    decoder.nextKey();
    EXPECT_EQ(decoder.keyBytes(), expected);
  }
}

}  // namespace
