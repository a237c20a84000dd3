// Character widths at the edges of the ranges, and where one range lies
// inside another.
#include "char_width.h"

#include <gtest/gtest.h>

namespace {

using console::detail::charWidth;
using console::detail::CharWidth;

// Looks up each code point of a table with charWidth and compares both the column count and the
// known flag. Many entries sit on the two sides of a border, as with 0x10FF at one column and
// 0x1100 at two, so a range that is off by one fails.
TEST(CharWidth, EdgesOfTheRanges) {
  struct Case {
    char32_t code_point;
    int columns;
    bool known;
  };
  const Case cases[] = {
      {U'a', 1, true},      {U'я', 1, true},      {0x02FF, 1, true},    {0x0300, 0, true},
      {0x036F, 0, true},    {0x0370, 1, true},    {0x10FF, 1, true},    {0x1100, 2, true},
      {0x115F, 2, true},    {0x1160, 0, true},    {0x11FF, 0, true},    {0x200D, 0, true},
      {0x2E7F, 1, true},    {0x3000, 2, true},    {0x302A, 0, true},    {0x303F, 1, true},
      {0x3099, 0, true},    {0x4E00, 2, true},    {0xD7A3, 2, true},    {0xD7A4, 1, true},
      {0xFE0F, 0, true},    {0xFF21, 2, true},    {0xFF60, 2, true},    {0xFF61, 1, true},
      {0x2600, 1, false},   {0xE000, 1, false},   {0x1F600, 2, false},  {0x20000, 2, true},
      {0xE0100, 0, true},   {0x10FFFD, 1, false},
  };
  for (const Case& c : cases) {
    // The trace shows the code point in decimal, so 0x1100 appears as 4352.
    SCOPED_TRACE(static_cast<unsigned>(c.code_point));
    const CharWidth width = charWidth(c.code_point);
    EXPECT_EQ(width.columns, c.columns);
    EXPECT_EQ(width.known, c.known);
  }
}

}  // namespace
