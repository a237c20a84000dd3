#include <cstddef>
#include <string>
#include <string_view>

#include "console.h"
#include "utf8.h"

namespace console {

namespace {

constexpr char kMissing = '?';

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

std::string toCp866(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const DecodedUtf8 decoded = decodeUtf8(text);
    result += decoded.valid ? toCodePage(decoded.code_point) : kMissing;
    text.remove_prefix(decoded.length);
  }
  return result;
}

}  // namespace console
