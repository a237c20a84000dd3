#include <cstddef>
#include <string>
#include <string_view>

#include "console.h"

namespace console {

namespace {

constexpr char kMissing = '?';

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes taken from the input, at least 1
  bool valid;
};

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the UTF-8 character at the start of `text` (not empty). A
// malformed character is reported with the bytes that belong to it, so that
// it becomes a single '?'.
Decoded decodeOne(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t smallest = 0;  // below this the encoding is overlong
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
  } else {
    return {0, 1, false};
  }
  // The lead byte keeps 7 - length payload bits.
  char32_t code_point = lead & (0x7Fu >> length);
  for (std::size_t taken = 1; taken < length; ++taken) {
    if (taken >= text.size()) return {0, taken, false};
    const auto byte = static_cast<unsigned char>(text[taken]);
    if (!isContinuation(byte)) return {0, taken, false};
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  const bool valid = code_point >= smallest && code_point <= 0x10FFFF && !surrogate;
  return {code_point, length, valid};
}

// Code page 866 has the whole Russian alphabet: А-п in one run from 0x80,
// р-я after the box-drawing characters from 0xE0, and Ё, ё at 0xF0, 0xF1.
char toCodePage(char32_t code_point) {
  if (code_point < 0x80) return static_cast<char>(code_point);
  if (code_point >= U'А' && code_point <= U'п')
    return static_cast<char>(0x80 + (code_point - U'А'));
  if (code_point >= U'р' && code_point <= U'я')
    return static_cast<char>(0xE0 + (code_point - U'р'));
  if (code_point == U'Ё') return static_cast<char>(0xF0);
  if (code_point == U'ё') return static_cast<char>(0xF1);
  return kMissing;
}

}  // namespace

std::string toCp866(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size());
  while (!utf8.empty()) {
    const Decoded decoded = decodeOne(utf8);
    result += decoded.valid ? toCodePage(decoded.code_point) : kMissing;
    utf8.remove_prefix(decoded.length);
  }
  return result;
}

}  // namespace console
