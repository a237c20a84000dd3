// How many columns of a terminal a character takes.
#pragma once

namespace console::detail {

struct CharWidth {
  int columns;  // 0 for a mark that combines with the character before
  bool known;   // false where terminals differ; columns is then a guess
};

// The width of a code point as terminals draw it: two columns for the East
// Asian wide and fullwidth characters, none for combining marks and the
// invisible format characters, one for the rest. Emoji, pictographs and
// private-use characters are drawn one way by some terminals and the other
// way by others: their width is not known.
CharWidth charWidth(char32_t code_point);

}  // namespace console::detail
