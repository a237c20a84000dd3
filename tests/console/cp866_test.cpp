// The conversion of UTF-8 text to code page 866, the bytes result.txt is
// written in: the whole Russian alphabet, ASCII unchanged, and one '?' for
// each character the code page lacks or piece of broken UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "console.h"

namespace {

using console::toCp866;

TEST(ToCp866, KnownTitle) {
  EXPECT_EQ(toCp866("Решение СЛАУ"), "\x90\xA5\xE8\xA5\xAD\xA8\xA5\x20\x91\x8B\x80\x93");
}

TEST(ToCp866, WholeRussianAlphabet) {
  EXPECT_EQ(toCp866("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
            "\x80\x81\x82\x83\x84\x85\xF0\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
            "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F");
  EXPECT_EQ(toCp866("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
            "\xA0\xA1\xA2\xA3\xA4\xA5\xF1\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF"
            "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF");
}

TEST(ToCp866, AsciiIsUnchanged) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(toCp866(ascii), ascii);
}

// Each character the code page lacks, and each malformed piece of UTF-8,
// becomes one '?'; the text around it converts as usual.
TEST(ToCp866, WhatCannotBeShownBecomesAQuestionMark) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"Latin letter with accent", "caf\xC3\xA9", "caf?"},
      {"Ukrainian letter", "\xD1\x97", "?"},
      {"numero sign", "\xE2\x84\x96", "?"},
      {"letter outside the basic plane", "\xF0\x9F\x98\x80", "?"},
      {"truncated at the end", "\xD0", "?"},
      {"truncated by an ASCII byte", "\xD0" "A", "?A"},
      {"lone continuation byte", "\x80\xD1\x8F", "?\xEF"},
      {"byte that starts nothing", "\xFF", "?"},
      {"overlong two-byte form of NUL", "\xC0\x80", "??"},
      {"overlong three-byte form", "\xE0\x81\x90", "?"},
      {"surrogate", "\xED\xA0\x80", "?"},
      {"beyond the last code point", "\xF4\x90\x80\x80", "?"},
      {"between letters", "\xD1\x8F\xE2\x82\xAC\xD0\x90", "\xEF?\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toCp866(c.utf8), c.expected);
  }
}

}  // namespace
