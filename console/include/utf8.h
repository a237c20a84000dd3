// UTF-8 as the program reads it from the keyboard and from names: which
// bytes start a character, which continue one, how long a character is and
// which code point it holds. The one place that knows the encoding.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// 10xxxxxx: a byte inside a character of more than one byte.
constexpr bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes the character that `lead` starts has: 1 for ASCII, 2 for
// the leads C2-DF, 3 for E0-EF, 4 for F0-F4. 0 for a byte that starts no
// character: a continuation byte, C0 and C1 (they could only start overlong
// forms of ASCII) and F5-FF (beyond U+10FFFF).
constexpr std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead <= 0xDF) return 2;
  if (lead <= 0xEF) return 3;
  if (lead <= 0xF4) return 4;
  return 0;
}

struct DecodedUtf8 {
  char32_t code_point;  // 0 when not valid
  std::size_t length;   // bytes that belong to the character, at least 1
  bool valid;
};

// Decodes the character at the start of `text`, which is not empty. A
// malformed one (a byte that starts nothing, a character cut short, an
// overlong form, a surrogate) is not valid and reports the bytes that
// belong to it, so that a reader can step over it as one piece.
constexpr DecodedUtf8 decodeUtf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = utf8SequenceLength(lead);
  if (length == 1) return {lead, 1, true};
  if (length == 0) return {0, 1, false};
  // The lead keeps 7 - length payload bits; each continuation byte six.
  char32_t code_point = lead & (0x7Fu >> length);
  for (std::size_t taken = 1; taken < length; ++taken) {
    if (taken >= text.size()) return {0, taken, false};
    const auto byte = static_cast<unsigned char>(text[taken]);
    if (!isUtf8Continuation(byte)) return {0, taken, false};
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // below: overlong
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < kSmallest[length] || code_point > 0x10FFFF || surrogate)
    return {0, length, false};
  return {code_point, length, true};
}

}  // namespace console
