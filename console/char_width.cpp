#include "char_width.h"

#include <algorithm>
#include <iterator>

namespace console::detail {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Combining marks of the scripts in common use, and the zero-width format
// characters (joiners, direction marks, variation selectors). Sorted.
constexpr Range kCombining[] = {
    {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},
    {0x05C1, 0x05C2},   {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},
    {0x064B, 0x065F},   {0x0670, 0x0670},   {0x06D6, 0x06DC},   {0x06DF, 0x06E4},
    {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0900, 0x0902},   {0x093A, 0x093A},
    {0x093C, 0x093C},   {0x0941, 0x0948},   {0x094D, 0x094D},   {0x0951, 0x0957},
    {0x0962, 0x0963},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},
    {0x1160, 0x11FF},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200B, 0x200F},
    {0x202A, 0x202E},   {0x2060, 0x2064},   {0x20D0, 0x20FF},   {0x302A, 0x302D},
    {0x3099, 0x309A},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},
    {0xE0001, 0xE007F}, {0xE0100, 0xE01EF},
};

// East Asian wide and fullwidth: Hangul, the CJK ideographs, kana and their
// punctuation, Yi, the fullwidth forms. Sorted.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x17000, 0x18AFF}, {0x1B000, 0x1B2FF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// Symbols that terminals draw in one column or two, pictographs and emoji
// (mostly two), and the private-use areas. Sorted.
constexpr Range kUnknownNarrow[] = {
    {0x2300, 0x23FF}, {0x2600, 0x27BF}, {0x2B00, 0x2BFF}, {0xE000, 0xF8FF}, {0xF0000, 0x10FFFF},
};
constexpr Range kUnknownWide[] = {{0x1F000, 0x1FAFF}};

template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t code_point) {
  const Range* after = std::upper_bound(
      std::begin(ranges), std::end(ranges), code_point,
      [](char32_t value, const Range& range) { return value < range.first; });
  return after != std::begin(ranges) && code_point <= std::prev(after)->last;
}

}  // namespace

CharWidth charWidth(char32_t code_point) {
  if (code_point < 0x300) return {1, true};
  if (within(kCombining, code_point)) return {0, true};
  if (within(kWide, code_point)) return {2, true};
  if (within(kUnknownWide, code_point)) return {2, false};
  if (within(kUnknownNarrow, code_point)) return {1, false};
  return {1, true};
}

}  // namespace console::detail
