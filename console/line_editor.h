// A small line editor: collects one typed line from the keys of a
// KeyDecoder, echoing it, for the prompts that read text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "key_decoder.h"

namespace console::detail {

// How an edited line ended.
enum class LineEnd {
  kEnter,      // Enter: the line is complete
  kEndKey,     // Ctrl+D on an empty line: no line, the read ends here
  kEndOfInput  // the input is gone: the text typed so far, if any, and no more
};

struct EditedLine {
  std::string text;  // the line without its end
  LineEnd end;
};

// Printable text (UTF-8 characters whole, a Tab as a blank) is added and
// echoed; Backspace (DEL or Ctrl+H) and the Delete key erase the last
// character, Ctrl+U the whole line; Enter (CR or LF) ends the line and
// echoes the line end; Ctrl+D ends the read on an empty line and is ignored
// inside one. Esc, other escape sequences, broken UTF-8 and other control
// keys are ignored and show nothing. Keys after the line's end stay in the
// decoder's byte source for whoever reads next.
class LineEditor {
 public:
  using Echo = std::function<void(std::string_view)>;

  LineEditor(KeyDecoder& keys, Echo echo) : keys_(keys), echo_(std::move(echo)) {}

  EditedLine readLine();

 private:
  void add(const std::string& character);
  void eraseLast();
  void eraseAll();

  KeyDecoder& keys_;
  Echo echo_;
  std::string text_;
  // The byte length of each character of text_, so that an erase takes a
  // whole character.
  std::vector<std::size_t> lengths_;
};

}  // namespace console::detail
